# The one way the scripts run a build folder's unit tests (CTest, GoogleTest):
# a folder that registers no test fails, and each test case that skipped
# itself is named (scripts/lib/skipped-tests), from the JSON reports the test
# programs write into FOLDER/test-reports.
#
# Sourced:  unit_tests [--wine] FOLDER [ctest options...]
#   --wine  the test programs run under Wine, where this machine's root is drive Z:
#   The exit code is ctest's, or 1 when the reports could not be read.

unit_tests() {
  local wine=false
  if [ "$1" = --wine ]; then
    wine=true
    shift
  fi
  local build reports seen status=0
  # Absolute: each test program runs in its own folder of the build.
  build=$(realpath -m "$1")
  shift
  reports="$build/test-reports"
  seen="$reports/"
  $wine && seen="Z:${reports//\//\\}\\"
  rm -rf "$reports"
  GTEST_OUTPUT="json:$seen" ctest --test-dir "$build" --output-on-failure --no-tests=error -j2 "$@" || status=$?
  scripts/lib/skipped-tests "$reports" || status=1
  return "$status"
}
