#!/usr/bin/env bash
# Makes the samples the Windows signature tests check, in a folder of their own: a code-signing
# certificate made for this test run alone (trusted only inside the test, which adds it to wine's
# store and takes it out again), a small program signed with it by osslsigncode, a copy with one
# byte of its code changed after signing, and an unsigned copy.
# Usage: make-signed-samples.sh PROGRAM.exe OUTPUT-FOLDER
set -euo pipefail
program=$(realpath "$1")
out=$(realpath -m "$2")
rm -rf "$out"
mkdir -p "$out"
cd "$out"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -sha256 -keyout key.pem -out cert.pem \
  -subj "/C=DE/O=Hushwarden Tests/CN=Wembrix Test Publisher" \
  -addext "basicConstraints=critical,CA:FALSE" -addext "keyUsage=critical,digitalSignature" \
  -addext "extendedKeyUsage=codeSigning" 2>/dev/null
openssl x509 -in cert.pem -outform DER -out cert.der
cp "$program" unsigned.exe
osslsigncode sign -certs cert.pem -key key.pem -h sha256 -n "Hushwarden test sample" \
  -in unsigned.exe -out signed.exe >/dev/null
# One byte in the middle of the program, well inside what the signature's digest covers.
cp signed.exe tampered.exe
python3 - tampered.exe "$(stat -c %s unsigned.exe)" <<'PY'
import sys
path, size = sys.argv[1], int(sys.argv[2])
with open(path, "r+b") as f:
    f.seek(size // 2)
    byte = f.read(1)
    f.seek(size // 2)
    f.write(bytes([byte[0] ^ 0x5a]))
PY
