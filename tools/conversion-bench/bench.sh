#!/usr/bin/env bash
# bench.sh BUILD_DIR [FILES] [ROUNDS]: makes FILES short clips (default 10) with Debian's ffmpeg, then
# under Wine converts them ROUNDS times (default 3) through the program's Convert action and, with the
# same command lines, in a plain loop that starts them as the program's runner does (source/platform/
# PipedProcess.h) and waits for each, both through the program folder's encoder bridge.
# Prints every run, the wall-time ratio, hand-over times and how long the encoders take to start. The
# loop's encoders write to NUL; ORV_BENCH_LOOP_OUTPUT=pipe makes the loop read their output through a
# pipe, as the program does. ORV_BENCH_FOLDER=Orvane-Windows runs the program folder for Windows, whose
# bridge runs the Windows encoder (the loop runs the same bridge).
# Needs a running Wine session (scripts/wine-session.sh start BUILD_DIR).
set -euo pipefail
build=$(cd "$1" && pwd)
count=${2:-10}
rounds=${3:-3}
work=$(mktemp -d /tmp/orv-conversion-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/files"
ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=160x120:rate=25 -f lavfi -i sine=frequency=440 -t 2 \
  -c:v mpeg4 -b:v 200k -c:a libmp3lame -b:a 64k "$work/clip.avi"
for i in $(seq -w 1 "$count"); do cp "$work/clip.avi" "$work/files/clip$i.avi"; done
source "$build/session.env"
# Xvfb runs no window manager, and Wine waits up to 2 s for one whenever a managed window is hidden or
# destroyed (the progress window at the end of each batch). That wait is no time of the program, so the
# run uses unmanaged windows (ORV_BENCH_MANAGED=1 keeps the prefix's setting); the setting is restored.
x11key='HKCU\Software\Wine\X11 Driver'
if [ "${ORV_BENCH_MANAGED:-0}" != 1 ]; then
  old_managed=$(wine reg query "$x11key" /v Managed 2>/dev/null | tr -d '\r' | awk '$1 == "Managed" { print $3 }' || true)
  wine reg add "$x11key" /v Managed /d N /f >/dev/null 2>&1
  restore_managed() {
    if [ -n "$old_managed" ]; then
      wine reg add "$x11key" /v Managed /d "$old_managed" /f >/dev/null 2>&1
    else
      wine reg delete "$x11key" /v Managed /f >/dev/null 2>&1
    fi
    rm -rf "$work"
  }
  trap restore_managed EXIT
fi
winpath() { echo "Z:$(echo "$1" | sed 's|/|\\|g')"; }
# The wineserver of this prefix, whose processor time each run reports.
export ORV_BENCH_WINESERVER_PID=
for pid in $(pgrep -f wineserver || true); do
  if tr '\0' '\n' 2>/dev/null < "/proc/$pid/environ" | grep -qx "WINEPREFIX=$WINEPREFIX"; then ORV_BENCH_WINESERVER_PID=$pid; fi
done
# The encoder bridge notes when it enters and leaves main: its start-up and its own run, apart.
export ORV_BRIDGE_MOMENTS
ORV_BRIDGE_MOMENTS=$(winpath "$work/moments.txt")
wine "$build/tools/conversion-bench.exe" "$(winpath "$build/${ORV_BENCH_FOLDER:-Orvane}")" "$(winpath "$work/files")" "$rounds"
tr -d '\r' < "$work/files/bench.txt" | tee "$build/conversion-bench.txt"
tr -d '\r' < "$work/files/bench.txt" | awk '
  $2 == "driver" { dw[$1] = $4; ds[$1] = $5; dh += $6; dm = ($7 > dm ? $7 : dm); dg += $8; df += $9; du[$1] = $10; do_ += $11; dc += $12; dsv += $13; n++ }
  $2 == "loop"   { lw[$1] = $4; ls[$1] = $5; lh += $6; lm = ($7 > lm ? $7 : lm); lg += $8; lf += $9; lu[$1] = $10; lo += $11; lc += $12; lsv += $13 }
  function median(a, k,   i, j, t) {  # a[1..k]
    for (i = 2; i <= k; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
    return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
  }
  END {
    if (n == 0) { print "no complete round"; exit 1 }
    for (r in dw) { k++; wr[k] = dw[r] / lw[r]; sr[k] = ds[r] / ls[r]; tdw += dw[r]; tlw += lw[r]; tds += ds[r]; tls += ls[r]; su[k] = du[r]; sl[k] = lu[r] }
    printf "rounds: %d, failed files: driver %d, loop %d\n", n, df, lf
    printf "wall time, mean ms:        driver %.0f, loop %.0f; ratio of sums %.3f, median of round ratios %.3f\n", tdw / n, tlw / n, tdw / tlw, median(wr, k)
    printf "encoder span, mean ms:     driver %.0f, loop %.0f; ratio of sums %.3f, median of round ratios %.3f\n", tds / n, tls / n, tds / tls, median(sr, k)
    printf "hand-over, mean ms:        driver %.1f (worst %.1f), loop %.1f (worst %.1f)\n", dh / n, dm, lh / n, lm
    printf "exit to next creation, ms: driver %.1f, loop %.1f\n", dg / n, lg / n
    printf "encoder start-up, ms:      driver %.1f, loop %.1f (median of the rounds'"'"' medians, creation to main)\n", median(su, k), median(sl, k)
    printf "encoder own run, mean ms:  driver %.1f, loop %.1f (main to return)\n", do_ / n, lo / n
    printf "processor time, mean ms:   program driver %.0f, loop %.0f; wineserver driver %.0f, loop %.0f\n", dc / n, lc / n, dsv / n, lsv / n
  }'
