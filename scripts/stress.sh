#!/usr/bin/env bash
# stress.sh [-n RUNS] [-l LOOPS] [-t SECONDS] REGEX: runs the tests that ctest's REGEX picks RUNS times
# (default 10) in a Wine session of their own, with LOOPS busy loops (default one per core) beside
# them, and counts each test's passes. A test that fails only on a busy machine fails here.
# Builds nothing: build first (scripts/build.sh). Each run's output goes to BUILD_DIR/stress/.
# BUILD_DIR as for scripts/test.sh; -t sets ctest's time limit per test (default 1800: the loops slow
# every test down several times). Under scripts/emulate-i386.sh it runs Wine's 32-bit side in qemu.
#   scripts/stress.sh -n 50 '^skin\.ButtonSkinners_gui$'
#   scripts/stress.sh -n 3 '_gui$'
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
runs=10 loops=$(nproc) limit=1800
while getopts n:l:t: opt; do
  case $opt in
    n) runs=$OPTARG ;;
    l) loops=$OPTARG ;;
    t) limit=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -eq 1 ] || { echo "usage: scripts/stress.sh [-n RUNS] [-l LOOPS] [-t SECONDS] REGEX" >&2; exit 2; }
regex=$1
build=$(cd "${BUILD_DIR:-build}" && pwd)
logs="$build/stress"
rm -rf "$logs"
mkdir -p "$logs"

loop_pids=() ctest_pid=
finish() {
  local pid
  [ -n "$ctest_pid" ] && kill "$ctest_pid" 2>/dev/null
  for pid in "${loop_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -n "${session_started:-}" ] && scripts/wine-session.sh stop "$build"
  return 0
}
trap finish EXIT
trap 'exit 130' INT TERM

scripts/wine-session.sh start "$build"
session_started=1
source "$build/session.env"
for ((i = 0; i < loops; i++)); do
  ( while :; do :; done ) &
  loop_pids+=($!)
done

if grep -qx enabled /proc/sys/fs/binfmt_misc/qemu-i386 2>/dev/null; then
  how="32-bit code under qemu-i386"
else
  how="32-bit code natively"
fi
echo "$(uname -m), $(nproc) cores, $how; $loops busy loops; $runs runs of '$regex'"

# Each run's results as lines "NAME RESULT" (RESULT: Passed, Failed, Timeout, ...).
for ((run = 1; run <= runs; run++)); do
  # In the background, so that an interrupt ends the runs at once (and the loops and the session).
  ctest --test-dir "$build" -R "$regex" --output-on-failure --timeout "$limit" -j "$(nproc)" \
    --resource-spec-file "$build/slots/resources.json" > "$logs/run-$run.log" 2>&1 &
  ctest_pid=$!
  wait "$ctest_pid" || true
  ctest_pid=
  sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) \.*[ *]*\([A-Za-z]*\).*/\1 \2/p' "$logs/run-$run.log" \
    > "$logs/run-$run.results"
  [ -s "$logs/run-$run.results" ] || { echo "run $run: no test ran (see $logs/run-$run.log)" >&2; exit 1; }
  failed=$(awk '$2 != "Passed" { printf " %s (%s)", $1, $2 }' "$logs/run-$run.results")
  echo "run $run/$runs:${failed:- all passed}"
done

echo
printf '%-42s %6s %6s\n' test runs passed
cat "$logs"/run-*.results | awk '{ runs[$1]++; passed[$1] += $2 == "Passed" }
  END { for (t in runs) printf "%-42s %6d %6d\n", t, runs[t], passed[t] }' | sort
! cat "$logs"/run-*.results | awk '$2 != "Passed"' | grep -q .
