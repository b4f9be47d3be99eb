#!/usr/bin/env bash
# Fetches and checks the sources of the runtime that the Windows programs link in statically from Debian's
# prebuilt MinGW packages (GCC's runtime, winpthreads, the MinGW-w64 runtime, zlib: tools/parts/parts_list.py,
# DEBIAN_PARTS): the source package of each installed binary package of theirs, at the version that
# binary package was built from, and the sources its Built-Using field names (gcc-12's, from which
# gcc-mingw-w64 builds its compilers and GCC's runtime). They are fetched and checked as the encoder's
# sources are (debian-sources.sh: the .dsc against apt's signed Sources index, each file against the
# .dsc, so against the index) into /var/cache/orvane/src (ORV_CACHE overrides the cache folder). The
# source archive of the folder for Windows takes them (tools/parts).
#
#   runtime-sources.sh [RECORD]
#
# A version that apt's signed index does not list stops it, with the package's name. A file that the
# index lists and Debian's mirror does not serve (the mirror's 404) is named as lacking. Run without
# RECORD (by the setup), it asks the mirror again for each file not yet in the cache; with RECORD (by the
# build of the folder), only for a package of which it has no .dsc yet, and RECORD gets a line for each
# file of each package, as the index lists them:
#   have PACKAGE VERSION SHA256 PATH    a file checked against the index, in the cache
#   lack PACKAGE VERSION SHA256 NAME    a file the mirror did not serve
set -euo pipefail

tool=runtime-sources
source "$(dirname "$0")/debian-sources.sh" ""
record=${1:-}

mapfile -t installed < <(python3 "$(dirname "$scripts_dir")/tools/parts/parts_list.py" --runtime-source-packages)
[ ${#installed[@]} -gt 0 ] || fail "no MinGW package is installed (scripts/setup.sh installs them)"
packages=()
for line in "${installed[@]}"; do packages+=("${line%% *}"); done
# (The source lists, added and fetched where apt knows none of these packages' sources.)
source_versions "${packages[@]}"
declare -A seen=()
for line in "${installed[@]}"; do
  p=${line%% *}
  [ -z "${seen[$p]:-}" ] || fail "binary packages of two versions of $p are installed (${seen[$p]}, ${line#* })"
  seen[$p]=${line#* }
  src_ver[$p]=${line#* }
done

mkdir -p "$srcdir"
dir=$(cd "$srcdir" && pwd)
held() { [ -f "$srcdir/$1" ] && [ "$(file_sum "$srcdir/$1")" = "$2" ]; } # held NAME SHA256: in the cache, sound
lines=()
for p in $(printf '%s\n' "${packages[@]}" | sort); do
  v=${src_ver[$p]}
  listed=$(index_sums "$p" "$v")
  [ -n "$listed" ] || fail "apt's Sources index lists no source of $p $v, the version its installed binary packages were built from"
  dsc=$(dsc_name "$p" "$v")
  # One try (a file the mirror does not serve is a quick 404), then each part that apt fetches on its own.
  if [ -z "$record" ] || ! held "$dsc" "$(awk -v n="$dsc" '$2 == n { print $1 }' <<<"$listed")"; then
    if ! fetch_tries=1 fetch_sources "$p" 2>"$work/$p-fetch.log"; then
      for o in --tar-only --diff-only; do
        ( cd "$srcdir" && apt-get source --only-source --download-only "$o" "$p=$v" ) >>"$work/$p-fetch.log" 2>&1 || true
      done
    fi
  fi
  while read -r sum name; do
    if held "$name" "$sum"; then
      lines+=("have $p $v $sum $dir/$name")
    else
      rm -f "$srcdir/$name"
      echo "$tool: Debian's mirror did not serve $name of $p $v: the source archive goes without it" >&2
      lines+=("lack $p $v $sum $name")
    fi
  done <<<"$listed"
done

if [ -n "$record" ]; then
  printf '%s\n' "${lines[@]}" > "$record.tmp"
  mv -f "$record.tmp" "$record"
fi
