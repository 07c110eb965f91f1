# The one way the scripts and tests run Windows programs under Wine: a prefix
# of the caller's own, made before anything runs in it.
#
# Options, before <folder>:
#   --display      on the current X DISPLAY (a prefix made without a display
#                  keeps none, and windows could not be shown in it); without
#                  it, headless
#   --wine-errors  Wine's own error lines on standard error, for a test runner
#                  that shows them only when a test failed
#
# Sourced:  wine_environment [options] <folder>
#   exports the environment of the prefix <folder>, and makes nothing.
#           wine_prefix [options] <folder>
#   the same, after making the prefix.
# Run:      bash scripts/lib/wine-prefix.sh [options] <folder> COMMAND...
#   makes the prefix, then COMMAND in it; COMMAND's exit code.
#           bash scripts/lib/wine-prefix.sh --environment-only [options] <folder> COMMAND...
#   COMMAND in the environment of a prefix made before, and nothing else: tests
#   running side by side share it, and no one waits for the others.
#           bash scripts/lib/wine-prefix.sh --print-environment [options] <folder>
#   makes the prefix and prints its environment: NAME=VALUE for a variable set,
#   NAME alone for one removed.

wine_environment() {
  local display=false debug=-all
  while (($#)); do
    case "$1" in
      --display) display=true ;;
      --wine-errors) debug=-all,err+all ;;
      *) break ;;
    esac
    shift
  done
  export WINEPREFIX="$1" WINEDEBUG=$debug WINEDLLOVERRIDES="mscoree,mshtml="
  # Wine draws on X: never on a Wayland compositor, and headless on nothing.
  wine_prefix_removed=(WAYLAND_DISPLAY)
  $display || wine_prefix_removed+=(DISPLAY)
  unset "${wine_prefix_removed[@]}"
}

wine_prefix() {
  wine_environment "$@"
  mkdir -p "$(dirname "$WINEPREFIX")"
  # Made once, not by two tests racing for it. Its log is shown only on
  # failure: a 64-bit-only Wine always reports the missing 32-bit rundll32.
  if ! wineboot --init >"$WINEPREFIX.wineboot.log" 2>&1; then
    cat "$WINEPREFIX.wineboot.log" >&2
    return 1
  fi
  # The prefix's own processes settle before anything is measured in it.
  timeout 60 wineserver -w
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -uo pipefail
  mode=run
  options=()
  while (($#)); do
    case "$1" in
      --environment-only) mode=environment ;;
      --print-environment) mode=print ;;
      --display | --wine-errors) options+=("$1") ;;
      *) break ;;
    esac
    shift
  done
  if { [ "$mode" = print ] && (($# != 1)); } || { [ "$mode" != print ] && (($# < 2)); }; then
    echo "usage: wine-prefix.sh [--environment-only] [--display] [--wine-errors] <folder> COMMAND..." >&2
    echo "       wine-prefix.sh --print-environment [--display] [--wine-errors] <folder>" >&2
    exit 2
  fi
  folder=$1
  shift
  case "$mode" in
    environment)
      wine_environment "${options[@]}" "$folder"
      exec "$@"
      ;;
    print)
      wine_prefix "${options[@]}" "$folder" || exit 1
      for name in WINEPREFIX WINEDEBUG WINEDLLOVERRIDES; do printf '%s=%s\n' "$name" "${!name}"; done
      printf '%s\n' "${wine_prefix_removed[@]}"
      ;;
    run)
      wine_prefix "${options[@]}" "$folder" || exit 1
      "$@"
      status=$?
      # The prefix's own processes end before the display they drew on.
      timeout 30 wineserver -w
      exit "$status"
      ;;
  esac
fi
