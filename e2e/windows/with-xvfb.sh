#!/usr/bin/env bash
# Runs a command with DISPLAY set to an Xvfb of its own, which the server
# numbers itself (no race for a free number), and ends the server afterwards.
# Usage: e2e/windows/with-xvfb.sh <command> [arguments...]
set -uo pipefail
fifo_dir=$(mktemp -d)
mkfifo "$fifo_dir/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$fifo_dir/display" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -rf "$fifo_dir"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# The server writes its number once it accepts connections.
if ! read -r -t 30 number <"$fifo_dir/display"; then
  echo "Xvfb did not start" >&2
  exit 1
fi
DISPLAY=":$number" "$@"
