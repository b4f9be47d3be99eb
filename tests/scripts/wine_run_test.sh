#!/usr/bin/env bash
# scripts/wine-run.sh with Wine played by a stand-in that leaves processes behind, as Wine's console
# host is left when its program is ended while it starts: the run gives the program's output and exit
# code; once the program has ended, what still holds the streams it was given is ended and named, so
# that whoever reads them (ctest) is not kept waiting; a process that ends by itself soon after is left
# to end; the reader, processes beside the run and processes that hold none of the streams are not
# touched; output to a file is nobody's to wait on.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
t=$(mktemp -d)
trap 'kill $(cat "$t"/*.pid 2>/dev/null) 2>/dev/null || true; rm -rf "$t"' EXIT
. "$top/tests/scripts/check.sh"

# The stand-in: prints a line on each stream, starts what its mode says and exits with code 3.
#   left:    a process holding both streams, for good
#   ending:  a process holding both streams that ends two seconds later
#   aside:   a process holding none of the streams, for good
mkdir -p "$t/bin"
cat > "$t/bin/wine" <<'WINE'
#!/bin/sh
echo "out of $1"
echo "error of $1" >&2
case $STAND_IN_MODE in
  left) sleep 300 & echo $! > "$STAND_IN_DIR/left.pid" ;;
  ending) sleep 2 & echo $! > "$STAND_IN_DIR/ending.pid" ;;
  aside) sleep 300 </dev/null >/dev/null 2>&1 & echo $! > "$STAND_IN_DIR/aside.pid" ;;
esac
exit 3
WINE
chmod +x "$t/bin/wine"
export PATH="$t/bin:$PATH" STAND_IN_DIR="$t"
unset ORV_WINDOW_TEST

# run MODE: runs the stand-in through the script as ctest does (both streams on one pipe, read to its
# end); its output goes to $t/said, its exit code to $t/code. The time limit is a guard.
run() {
  STAND_IN_MODE=$1 timeout 120 bash -c '"$1" prog.exe 2>&1; echo $? > "$2/code"' _ "$top/scripts/wine-run.sh" "$t" \
    | cat > "$t/said"
}
# Whether the process whose id the stand-in noted as $1 runs (an ended one may wait as a zombie here).
running() {
  local state
  state=$(sed 's/.*) //' "/proc/$(cat "$t/$1.pid")/stat" 2>/dev/null | cut -d' ' -f1)
  [ -n "$state" ] && [ "$state" != Z ]
}
said() { grep -q "$1" "$t/said"; }
code() { [ "$(cat "$t/code" 2>/dev/null)" = "$1" ]; }

run none
check "the program's exit code is the run's" code 3
check "  and both its streams are read" eval 'said "^out of prog.exe$" && said "^error of prog.exe$"'
check "  with nothing named as left running" eval '! said "left running"'

run left
check "a process left holding the streams is ended once the program has" eval '! running left'
check "  and named" said "^wine-run: ended what prog.exe left running: sleep 300"
check "  the reader has the program's output" said "^out of prog.exe$"
check "  and its exit code is kept" code 3

run ending
check "a process that ends by itself soon after is not named" eval '! said "left running"'
check "  and has ended" eval '! running ending'

run aside
check "a process that holds none of the streams is left alone" running aside
check "  unnamed" eval '! said "left running"'
kill "$(cat "$t/aside.pid")"

# As make runs it for a step of a build: a compiler beside it writes to the same stream.
STAND_IN_MODE=none timeout 120 bash -c 'sleep 300 & beside=$!; "$1" prog.exe; kill -0 $beside && echo running > "$2/beside"
  kill $beside' _ "$top/scripts/wine-run.sh" "$t" 2>&1 | cat > "$t/said"
check "a process beside the run that writes to the same stream is left alone" grep -qx running "$t/beside"
check "  unnamed" eval '! said "left running"'

STAND_IN_MODE=left "$top/scripts/wine-run.sh" prog.exe > "$t/to-a-file" 2>&1 || echo $? > "$t/code"
check "output to a file keeps nothing waiting, and nothing is ended" running left
check "  the exit code is kept there too" code 3
kill "$(cat "$t/left.pid")"

checks_passed
