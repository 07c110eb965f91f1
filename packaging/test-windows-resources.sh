#!/usr/bin/env bash
# Compiles the Windows resource script with the MinGW windres and checks what it holds.
# Usage: packaging/test-windows-resources.sh [cmake-build-dir]
# Without a build folder, the packaging folder is configured on its own, as version 0.1.0.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if [ $# -ge 1 ]; then
  rc="$1/packaging/ombrix.rc"
else
  mkdir "$work/wrapper"
  cat >"$work/wrapper/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(ombrix VERSION 0.1.0 LANGUAGES NONE)
set(CMAKE_INSTALL_LIBDIR lib)
add_subdirectory("$here" packaging)
CMAKE
  cmake -S "$work/wrapper" -B "$work/build" >/dev/null
  rc="$work/build/packaging/ombrix.rc"
fi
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
