#!/usr/bin/env bash
# Runs a Windows program under wine in a wine prefix of its own: a fresh copy (hard links, so it is
# quick) of a template prefix that is made once and never run in. So test processes side by side
# never share a user profile, and every run starts from a clean one.
# Usage: run-under-wine.sh TEMPLATE-PREFIX OWN-PREFIX PROGRAM [ARGUMENTS...]
set -euo pipefail
template=$(realpath -m "$1")
own=$(realpath -m "$2")
shift 2
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=} WINEARCH=win64
# No display: what the programs draw, they draw off screen.
unset DISPLAY WAYLAND_DISPLAY

mkdir -p "$(dirname "$template")"
(
  flock 9
  if [ ! -f "$template/system.reg" ]; then
    rm -rf "$template"
    WINEPREFIX=$template wineboot --init >/dev/null 2>&1
    WINEPREFIX=$template wineserver --wait
  fi
) 9>"$template.lock"

rm -rf "$own"
cp -al "$template" "$own"
# The registry files are rewritten while wine runs: each copy gets its own.
for f in "$template"/*.reg; do
  cp --remove-destination "$f" "$own/$(basename "$f")"
done
export WINEPREFIX=$own
status=0
wine "$@" || status=$?
wineserver --wait
exit $status
