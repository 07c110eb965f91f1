# Sourced by the scripts that run Windows programs under Wine: one headless
# prefix of the caller's own, made before anything runs in it.
# Usage: wine_prefix <folder>   (the prefix is <folder>; the environment is exported)

wine_prefix() {
  export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$(dirname "$WINEPREFIX")"
  # Made once, not by two tests racing for it. Its log is shown only on
  # failure: a 64-bit-only Wine always reports the missing 32-bit rundll32.
  if ! env -u DISPLAY -u WAYLAND_DISPLAY wineboot --init >"$WINEPREFIX.wineboot.log" 2>&1; then
    cat "$WINEPREFIX.wineboot.log" >&2
    return 1
  fi
}
