#!/usr/bin/env bash
# repeat-build-check.sh [WORK]: builds the program folder for Windows twice, one build after the other,
# each from a fresh clone of the committed tree in a folder of its own (of another length) with an empty
# cache of its own (ORV_CACHE: the sources are fetched and checked, the media library and the encoder
# built anew), and compares every file of the two folders and the two source archives. Says what
# differs, with the first differing bytes, and exits 1 then. Takes two builds from nothing (some 25 min
# each on 8 cores); needs the setup's packages (scripts/setup.sh --no-library). Not part of CI. WORK
# (default a new folder in /tmp) keeps the clones, caches and logs; ORV_KEEP_CLONE=1 keeps a new one.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-}
if [ -z "$work" ]; then
  work=$(mktemp -d /tmp/orvane-repeat.XXXXXX)
  [ -n "${ORV_KEEP_CLONE:-}" ] || trap 'rm -rf "$work"' EXIT
fi
runs=(one the-second-build)
for run in "${runs[@]}"; do
  clone="$work/$run/orvane"
  rm -rf "$work/$run"
  git clone -q "$top" "$clone"
  echo "== build in $clone ($(date -u +%H:%M:%S), $(git -C "$clone" log -1 --format='%h %s'))"
  start=$SECONDS
  ORV_CACHE="$work/$run/cache" "$clone/scripts/build.sh" "$clone/build" windows_program_folder >"$work/$run/build.log" 2>&1 ||
    { tail -n 40 "$work/$run/build.log"; echo "repeat-build-check: the build in $clone failed (log: $work/$run/build.log)"; exit 1; }
  echo "   $((SECONDS - start)) s"
done

first="$work/${runs[0]}/orvane/build" second="$work/${runs[1]}/orvane/build"
differ=0
compare() { # compare NAME: the file NAME (relative to both build folders)
  if ! cmp -s "$first/$1" "$second/$1"; then
    echo "differs: $1 ($(cmp -l "$first/$1" "$second/$1" 2>/dev/null | wc -l) bytes; first at: $(cmp "$first/$1" "$second/$1" 2>&1 | head -n1 | sed 's/.*differ: //'))"
    differ=1
  fi
}
mapfile -t files < <(cd "$first" && find Orvane-Windows -type f | sort)
mapfile -t others < <(cd "$second" && find Orvane-Windows -type f | sort)
if [ "${files[*]}" != "${others[*]}" ]; then
  echo "the two folders hold different files:"
  diff <(printf '%s\n' "${files[@]}") <(printf '%s\n' "${others[@]}") || true
  differ=1
fi
for f in "${files[@]}" Orvane-Windows-source.tar; do
  if [ -f "$second/$f" ]; then compare "$f"; fi
done
echo "repeat-build-check: $((${#files[@]} + 1)) files compared: $([ "$differ" = 0 ] && echo "all the same" || echo "some differ")"
exit "$differ"
