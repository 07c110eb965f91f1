#!/usr/bin/env bash
# End to end under Wine and Xvfb: Ombrix.exe started with a document on a
# system without the WebView2 runtime (or without a display, or without its
# loader) must end as a start failure: one line on the standard error stream,
# exit code 101, no window mapped, nothing written, no process left behind.
# Usage: e2e/windows/start-failure.sh <folder holding Ombrix.exe> <work folder>
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
program_dir=$(realpath "${1:?folder of Ombrix.exe}")
work=$(realpath -m "${2:?work folder}")

# A display of the test's own for the whole run.
[ -n "${OMBRIX_PRIVATE_DESKTOP:-}" ] || exec "$here/../../scripts/lib/private-desktop" "$0" "$@"
display=$DISPLAY

source "$here/../../scripts/lib/wine-prefix.sh"
source "$here/../../scripts/lib/checks.sh"
mkdir -p "$work"
run_dir=$(mktemp -d "$work/run.XXXXXX")
cleanup() {
  wineserver -k 2>/dev/null
  rm -rf "$run_dir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Every window mapped while the program runs, as the X server reports it: a
# window shown and gone again between two looks is still seen.
cc "$here/../harness/map_watch.c" -o "$run_dir/map_watch" -lX11 || { echo "FAIL cannot build the map watch"; exit 1; }
start_map_watch() {  # start_map_watch DISPLAY
  rm -f "$run_dir/control" "$run_dir/maps"
  mkfifo "$run_dir/control"
  DISPLAY=$1 "$run_dir/map_watch" <"$run_dir/control" >"$run_dir/maps" &
  watch_pid=$!
  exec 4>"$run_dir/control"
  local waited=0
  until grep -qx ready "$run_dir/maps" 2>/dev/null; do
    kill -0 "$watch_pid" 2>/dev/null && ((waited++ < 200)) || return 1
    sleep 0.05
  done
}
stop_map_watch() {  # sets `mapped` to the ids of the windows mapped since the watch began; fails when the watch broke
  exec 4>&-
  wait "$watch_pid" || return 1
  mapped=$(tail -n +2 "$run_dir/maps")
}

# Ombrix.exe processes of this prefix, whatever else runs on the machine.
programs_left() {
  local pid
  for pid in $(pgrep -f 'Ombrix\.exe'); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && ps -o pid=,args= -p "$pid"
  done
}

# The prefix is made once, before anything is measured.
wine_prefix --display "$work/prefix" || { echo "FAIL cannot prepare the Wine prefix"; exit 1; }

document_dir="$run_dir/documents"
mkdir -p "$document_dir"
cp "$here/../fixtures/markup-title.vmd" "$document_dir/rapor.vmd"
document="Z:${document_dir//\//\\}\\rapor.vmd"

# Everything a run could write to: the user folders of the prefix and the
# document's folder. Wine's own registry files are the system's, not the program's.
listing() {
  find "$WINEPREFIX/drive_c/users" "$document_dir" -printf '%p %s %T@\n' 2>/dev/null | sort
}

# Ombrix.exe without the loader beside it.
lone_dir="$run_dir/lone"
mkdir -p "$lone_dir"
cp "$program_dir/Ombrix.exe" "$lone_dir/"

# name | display | program | the description after "Ombrix başlatılamadı: "
cases=(
  "no WebView2 runtime|$display|$program_dir/Ombrix.exe|the web view cannot be created: .+ \(0x8[0-9A-F]{7}\)"
  "no loader beside the program|$display|$lone_dir/Ombrix.exe|the web view cannot be created: WebView2Loader\.dll: .+ \(0x8007007E\)"
  "no display|||cannot create the main window: .+"
)

for row in "${cases[@]}"; do
  IFS='|' read -r name case_display program description <<<"$row"
  program=${program:-$program_dir/Ombrix.exe}
  before=$(listing)
  [ -z "$case_display" ] || start_map_watch "$case_display" || { check_failed "$name" "the map watch did not start"; continue; }
  DISPLAY=$case_display timeout 120 wine "$program" "$document" 2>"$run_dir/stderr" &
  pid=$!
  wait "$pid"
  status=$?
  mapped=""
  [ -z "$case_display" ] || stop_map_watch || { check_failed "$name" "the map watch failed"; continue; }
  # Wine's own processes may take a moment to go; the program's must be gone.
  timeout 30 wineserver -w
  # One line; the C runtime ends it with CR LF, as Windows does.
  errors=$(cat "$run_dir/stderr")
  errors=${errors%$'\r'}
  ok=true
  [ "$status" -eq 101 ] || { check_failed "$name" "exit code $status, expected 101"; ok=false; }
  lines=$(grep -c '' "$run_dir/stderr")
  [ "$lines" -eq 1 ] || { check_failed "$name" "standard error holds $lines lines, expected one"; ok=false; }
  if ! [[ "$errors" =~ ^Ombrix\ başlatılamadı:\ ${description}$ ]]; then
    # Whether the display still answered tells the program's fault from the test machine's.
    answering=no
    [ -n "$case_display" ] && DISPLAY=$case_display xdotool getdisplaygeometry >/dev/null 2>&1 && answering=yes
    check_failed "$name" "standard error was: $errors (display $case_display answering: $answering)"
    ok=false
  fi
  [ -z "$mapped" ] || { check_failed "$name" "windows were mapped: $(echo $mapped)"; ok=false; }
  if [ -n "$case_display" ]; then
    # xdotool search ends with 1 when nothing matches; anything else is the tool failing.
    search=0
    DISPLAY=$case_display xdotool search --name '^Ombrix$' >/dev/null 2>"$run_dir/xdotool" || search=$?
    case $search in
      0) check_failed "$name" "a window is left on the display"; ok=false ;;
      1) ;;
      *) check_failed "$name" "xdotool search failed (exit $search): $(cat "$run_dir/xdotool")"; ok=false ;;
    esac
  fi
  left=$(programs_left)
  [ -z "$left" ] || { check_failed "$name" "a process is left: $left"; ok=false; }
  after=$(listing)
  [ "$before" = "$after" ] || { check_failed "$name" "files changed: $(diff <(echo "$before") <(echo "$after") | head -5)"; ok=false; }
  if $ok; then check_passed "$name: $errors"; fi
done

checks_summary
