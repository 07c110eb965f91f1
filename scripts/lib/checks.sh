# Checks for the shell test scripts: each says "ok   NAME" or "FAIL NAME" and
# is counted; checks_summary closes with the "N passed, N failed" line that CI
# reads, and fails when any check did.
#
#   check NAME EXPECTED ACTUAL     passes when the two texts are equal
#   check_command NAME COMMAND...  passes when COMMAND succeeds; it says why not
#   check_passed NAME / check_failed NAME [WHY]   for a check made by hand

passed=0
failed=0

check_passed() {
  passed=$((passed + 1))
  echo "ok   $1"
}

check_failed() {
  failed=$((failed + 1))
  echo "FAIL $1${2:+: $2}"
}

check() {
  if [ "$2" = "$3" ]; then
    check_passed "$1"
  else
    check_failed "$1"
    printf '  expected: %s\n  found:    %s\n' "$2" "$3"
  fi
}

check_command() {
  local name=$1
  shift
  if "$@"; then check_passed "$name"; else check_failed "$name"; fi
}

checks_summary() {
  echo "$passed passed, $failed failed"
  ((failed == 0))
}
