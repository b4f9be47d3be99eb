# Sourced by the script tests: check DESCRIPTION COMMAND... counts a case as passed when COMMAND
# succeeds and names it when it fails; checks_passed prints the count and succeeds when none failed.
failures=0 passes=0
check() {
  local what=$1
  shift
  if "$@"; then passes=$((passes + 1)); else echo "FAILED: $what" >&2; failures=$((failures + 1)); fi
}
checks_passed() {
  echo "$passes passed, $failures failed"
  [ "$failures" = 0 ]
}
