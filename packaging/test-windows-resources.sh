#!/usr/bin/env bash
# Compiles the Windows resource script with the MinGW windres and checks what it holds.
# Usage: packaging/test-windows-resources.sh [cmake-build-dir]   (default: build/test)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

rc="${1:-$here/../build/test}/packaging/ombrix.rc"
if [ ! -f "$rc" ]; then
  echo "cannot find the configured resource script $rc" >&2
  exit 2
fi

# windres preprocesses with the MinGW gcc; the host's cpp does as well when that is missing.
preprocessor=()
command -v x86_64-w64-mingw32-gcc >/dev/null || preprocessor=(--preprocessor=cpp --preprocessor-arg=-DRC_INVOKED)

for format in res coff; do
  if ! x86_64-w64-mingw32-windres "${preprocessor[@]}" -i "$rc" -O "$format" -o "$work/ombrix.$format"; then
    echo "FAIL windres cannot compile $rc to $format"
    echo "0 passed, 1 failed"
    exit 1
  fi
done
node "$here/check-res.mjs" "$work/ombrix.res"
