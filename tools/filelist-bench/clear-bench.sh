#!/usr/bin/env bash
# clear-bench.sh BUILD_DIR [COUNT] [ROUNDS]: under Wine, ROUNDS times (default 5), fills a new main
# window's list with COUNT entries (default 5000) and times Clear List from the last entry and from the
# first, Select All, and Delete of every entry, beside the list control's own clear (LVM_DELETEALLITEMS)
# of the same entries in the same window; prints the medians and their ratios to the control's own.
# Needs a running Wine session (scripts/wine-session.sh).
set -euo pipefail
build=$(cd "$1" && pwd)
count=${2:-5000}
rounds=${3:-5}
work=$(mktemp -d /tmp/orv-clear-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
source "$build/session.env"
winpath() { echo "Z:$(echo "$1" | sed 's|/|\\|g')"; }
wine "$build/tools/filelist-clear-bench.exe" "$(winpath "$build/Orvane")" "$count" "$rounds" "$(winpath "$work/bench.txt")"
tr -d '\r' < "$work/bench.txt" | awk '
  NR == 1 { printf "%d entries, medians of %d rounds (ms, and the ratio to the list control'"'"'s own clear)\n", $2, $4; next }
  { printf "  %-13s %9.1f ms  %7.1fx\n", $1, $2, $3 }'
