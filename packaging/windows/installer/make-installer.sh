#!/usr/bin/env bash
# Builds Ombrix's setup program with NSIS from a Windows build folder made by
# scripts/build-windows (Ombrix.exe, WebView2Loader.dll and the configured identity).
# Usage: make-installer.sh WINDOWS-BUILD-DIR OUTPUT-DIR [makensis options, such as
#        -DBOOTSTRAPPER_URL=... -DBOOTSTRAPPER_SHA256=...]
# Prints the setup program's path.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "$1")
out=$(realpath -m "$2")
shift 2
identity="$build/packaging/installer-identity.nsh"
for f in "$identity" "$build/Ombrix.exe" "$build/WebView2Loader.dll"; do
  [ -f "$f" ] || { echo "make-installer: $f is missing; build with scripts/build-windows first" >&2; exit 2; }
done
mkdir -p "$out"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Its output only when it fails.
if ! makensis -V2 -WX -INPUTCHARSET UTF8 -DIDENTITY="$identity" -DPROGRAM_DIR="$build" -DOUTDIR="$out" "$@" \
    "$here/ombrix.nsi" >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
define() { sed -n "s/^!define $1 \"\(.*\)\"\$/\1/p" "$identity"; }
echo "$out/$(define PRODUCT)-$(define VERSION)-setup.exe"
