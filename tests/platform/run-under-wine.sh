#!/usr/bin/env bash
# Runs a Windows program under wine in a wine prefix of its own: a fresh copy (hard links, so it is
# quick) of a template prefix that is made once and never run in. So test processes side by side
# never share a user profile, and every run starts from a clean one.
# Usage: run-under-wine.sh TEMPLATE-PREFIX OWN-PREFIX PROGRAM [ARGUMENTS...]
# With HUSH_GTEST_REPORT set, PROGRAM is a GoogleTest program: it writes its report there, and the
# run passes only when that report shows tests run and none failed. A program that crashes writes
# no report, whatever exit status wine then gives (wine's crash handler may leave it at 0).
set -euo pipefail
template=$(realpath -m "$1")
own=$(realpath -m "$2")
shift 2
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=} WINEARCH=win64
# No display: what the programs draw, they draw off screen (wine's null display driver, below).
unset DISPLAY WAYLAND_DISPLAY

mkdir -p "$(dirname "$template")"
(
  flock 9
  if [ ! -f "$template/system.reg" ] || ! grep -qxF '"Graphics"="null"' "$template/user.reg" \
    || ! grep -qxF '"ShowCrashDialog"=dword:00000000' "$template/user.reg"; then
    rm -rf "$template"
    WINEPREFIX=$template wineboot --init >/dev/null 2>&1
    # wine's null display driver. Without any, wine makes no window at all, not even JUCE's hidden
    # message window, and then what other threads post (timer ticks, answers of workers) never
    # reaches the message thread.
    WINEPREFIX=$template wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
    # A program that crashes ends at once, its backtrace on stderr: with a display driver, wine's
    # debugger would otherwise wait on a crash dialog nobody sees.
    WINEPREFIX=$template wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    WINEPREFIX=$template wineserver --wait
    grep -qxF '"Graphics"="null"' "$template/user.reg"
    grep -qxF '"ShowCrashDialog"=dword:00000000' "$template/user.reg"
  fi
) 9>"$template.lock"

rm -rf "$own"
cp -al "$template" "$own"
# The registry files are rewritten while wine runs: each copy gets its own.
for f in "$template"/*.reg; do
  cp --remove-destination "$f" "$own/$(basename "$f")"
done
export WINEPREFIX=$own
report=${HUSH_GTEST_REPORT:+$(realpath -m "$HUSH_GTEST_REPORT")}
if [ -n "$report" ]; then
  rm -f "$report"
  # The Unix path as wine's programs see it, through the drive for the root folder.
  export GTEST_OUTPUT="xml:Z:${report//\//\\}"
fi
status=0
wine "$@" || status=$?
wineserver --wait
if [ -n "$report" ] && [ "$status" -eq 0 ]; then
  python3 - "$report" <<'EOF' || status=1
import sys
import xml.etree.ElementTree as tree
try:
    run = tree.parse(sys.argv[1]).getroot()
except (OSError, tree.ParseError) as error:
    sys.exit("run-under-wine.sh: no test report (the program ended before its tests did): %s" % error)
tests, failures, errors = (int(run.get(k, "0")) for k in ("tests", "failures", "errors"))
print("run-under-wine.sh: %d tests, %d failed, %d errors" % (tests, failures, errors))
sys.exit(0 if tests > 0 and failures == 0 and errors == 0 else 1)
EOF
fi
exit $status
