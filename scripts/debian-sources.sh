# What the scripts that build Windows parts from Debian's source packages share (sourced by
# build-mediainfo.sh and build-encoder.sh; runtime-sources.sh takes the checked sources of the MinGW
# runtime from it): the source list, the versions, the checked source files,
# unpacking them with Debian's patches, the cache key and the check of a cached result, what keeps two
# builds alike, running a build step into a log, the record of the parts a build made, zlib (which both
# link in), and publishing a result.
#
# The sourcing script sets `tool`, its name for messages ("build-encoder"), and passes its own arguments:
#   source debian-sources.sh "$@"
# which gives it
#   cache   the cache folder (/var/cache/orvane, or ORV_CACHE)
#   srcdir  where the source files are kept ($cache/src)
#   dest    the folder that also gets the result (its first argument; may be empty)
#   work    a scratch folder, removed at the end (kept for debugging with ORV_KEEP_WORK=1)

cache="${ORV_CACHE:-/var/cache/orvane}"
srcdir="$cache/src"
dest="${1:-}"
mkdir -p "$cache"
work=$(mktemp -d "/tmp/orvane-${tool#build-}.XXXXXX")
[ -n "${ORV_KEEP_WORK:-}" ] || trap 'rm -rf "$work"' EXIT
scripts_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

src_list=/etc/apt/sources.list.d/orvane-src.sources
declare -A src_ver=()      # package -> the source version used (source_versions: the newest apt knows)
declare -A src_sums=()     # package -> "SHA256 NAME" lines of its checked source files that the build uses
declare -A left_out_why=() # package -> why the build goes without it (a source it can do without)
declare -A left_out_ver=() # package -> the version it goes without
# The Debian packages whose programs make a build's result (their versions are part of its cache key):
# the cross-compiler, its runtime and binutils, MinGW-w64's headers and libraries, and the tool that
# unpacks Debian's sources. A script adds those of its own build.
build_tools=(gcc-mingw-w64-i686-posix g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix-runtime
  binutils-mingw-w64-i686 mingw-w64-i686-dev dpkg-dev)

# Packages whose Debian part the mirror does not serve: each is built from its upstream tarball alone,
# without Debian's changes, on every machine alike (docs/ARCHITECTURE.md says so). The value is the reason.
declare -A debian_part_left_out=(
  [libzen]="Debian's mirror does not serve it here"
)

fail() { echo "$tool: $*" >&2; exit 1; }

has_deb_src() { # whether apt is given any source list
  apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -qx Sources
}

src_version() { # newest source version apt knows for a package; empty when apt knows none (yet)
  { apt-cache showsrc --only-source "$1" 2>/dev/null || true; } | sed -n 's/^Version: //p' | sort -V | tail -n1
}

# The upstream part of a Debian version: "7:5.1.9-0+deb12u1" -> "5.1.9".
upstream_version() {
  local v=${1#*:}
  echo "${v%-*}"
}

# source_versions PACKAGE...: fills src_ver for each package, adding Debian 12's source list and
# fetching the lists once where apt knows a package's sources not (yet).
source_versions() {
  local p missing=0
  if ! has_deb_src; then
    cat > "$src_list" <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  fi
  for p in "$@"; do
    src_ver[$p]=$(src_version "$p")
    [ -n "${src_ver[$p]}" ] || missing=1
  done
  if [ "$missing" = 1 ]; then
    # The source lists are fetched only by an update; a failing mirror is reported below.
    apt-get update -q >/dev/null || echo "$tool: apt-get update failed" >&2
    for p in "$@"; do src_ver[$p]=$(src_version "$p"); done
  fi
  for p in "$@"; do
    [ -n "${src_ver[$p]}" ] || fail "no source package of $p"
  done
}

# ---- the cache ---------------------------------------------------------------------------------
#
# A result is kept under a name made of all that decides it, so that a change to any of it builds it
# again: the versions, and a hash of build_inputs.

# build_inputs FILE_OR_FOLDER...: what decides a build, as text: the files given (the building script,
# its patches) and this one, each by its path in the repository and its SHA-256 (not by where the clone
# lies); each package's checked source files (src_sums) and each one left out, with why; the versions
# of build_tools.
build_inputs() {
  local top f p
  top=$(dirname "$scripts_dir")
  for f in $(find "$scripts_dir/debian-sources.sh" "$@" -type f | xargs -r realpath | LC_ALL=C sort -u); do
    echo "file $(realpath --relative-to="$top" "$f") $(file_sum "$f")"
  done
  for p in $(printf '%s\n' "${!src_ver[@]}" | sort); do
    echo "source $p ${src_ver[$p]}"
    sed 's/^/ /' <<<"${src_sums[$p]:-}"
  done
  for p in $(printf '%s\n' "${!left_out_why[@]}" | sort); do
    echo "left out $p ${left_out_ver[$p]}: ${left_out_why[$p]}"
  done
  for p in "${build_tools[@]}"; do
    echo "tool $p $(dpkg-query -W -f='${Version}' "$p" 2>/dev/null || true)"
  done
}

# cache_key NAME FILE_OR_FOLDER...: the cache folder's name for a result built from the checked sources
# (src_sums, after fetch_sources) by the files given: NAME, the versions in name order, the packages
# left out, and the start of build_inputs' hash.
cache_key() {
  local key=$1 p
  shift
  for p in $(printf '%s\n' "${!src_ver[@]}" | sort); do key+="-${p}_${src_ver[$p]}"; done
  for p in $(printf '%s\n' "${!left_out_why[@]}" | sort); do key+="-without-$p"; done
  key+="-$(build_inputs "$@" | sha256sum | cut -c1-16)"
  echo "${key//[:~+]/_}"
}

# record_sources PARTS_TXT: what a record of parts says it was built from, sorted: "PACKAGE VERSION
# sha256 SUM NAME" for each source file of a part built, "PACKAGE VERSION left out: WHY" for a library
# left out.
record_sources() {
  awk '
    function flush() {
      if (package != "" && left != "") print package, version, "left out: " why
      else if (package != "") for (i = 1; i <= n; i++) print package, version, sources[i]
      package = left = why = field = ""; n = 0
    }
    /^$/ { flush(); next }
    /^ / { if (field == "Sources") sources[++n] = substr($0, 2); next }
    {
      field = $1; sub(/:$/, "", field); value = substr($0, length($1) + 2)
      if (field == "Left-Out") left = value
      else if (field == "Why") why = value
      else if (field == "Source-Package") { split(value, w, " "); package = w[1]; version = w[2] }
      else if (field == "Sources") sources[++n] = value
    }
    END { flush() }' "$1" | LC_ALL=C sort
}

# not_built_why PACKAGE VERSION: why a build left out a library it can do without whose source did not
# build.
not_built_why() { echo "the source of $1 $2 did not build"; }

# record_matches PARTS_TXT: whether a cached result's record of parts was built from this run's sources:
# each package's source files as checked now (src_sums), and each package left out (left_out_why) for
# the same reason. A package whose source did not build (not_built_why) is taken as left out again: the
# same inputs give the same result.
record_matches() {
  local recorded expected p sum name not_built
  [ -f "$1" ] || return 1
  recorded=$(record_sources "$1")
  expected=$(
    for p in "${!src_ver[@]}"; do
      not_built="$p ${src_ver[$p]} left out: $(not_built_why "$p" "${src_ver[$p]}")"
      if grep -qxF "$not_built" <<<"$recorded"; then
        echo "$not_built"
      else
        while read -r sum name; do echo "$p ${src_ver[$p]} sha256 $sum $name"; done <<<"${src_sums[$p]}"
      fi
    done
    for p in "${!left_out_why[@]}"; do echo "$p ${left_out_ver[$p]} left out: ${left_out_why[$p]}"; done
  )
  [ "$recorded" = "$(LC_ALL=C sort <<<"$expected")" ]
}

# reuse_cached RESULT FILE: when the cached RESULT holds FILE and its record matches this run's sources
# (record_matches), publishes it and ends the script; a result whose record does not match is built
# again. With ORV_SHOW_CACHE_KEY=1 it only prints RESULT's cache folder's name and ends.
reuse_cached() {
  if [ -n "${ORV_SHOW_CACHE_KEY:-}" ]; then
    basename "$(dirname "$1")"
    exit 0
  fi
  [ -f "$1/$2" ] || return 0
  if record_matches "$1/parts/parts.txt"; then
    publish "$1"
    exit 0
  fi
  echo "$tool: the record of parts of $1 does not match the sources checked now: building it again" >&2
  rm -rf "$1"
}

# ---- checked source files ----------------------------------------------------------------------

# The file names of a package's version: its .dsc, and the Debian part (which a .dsc may name).
dsc_name() { echo "${1}_${2#*:}.dsc"; }
is_debian_part() { [[ "$1" =~ \.debian\.tar\.[a-z0-9]+$|\.diff\.gz$ ]]; }

# "SHA256 NAME" of each file of a Checksums-Sha256 field: of apt's signed Sources index for PACKAGE
# VERSION (index_sums), or of a .dsc (dsc_sums; a signed .dsc's signature lines start unindented).
index_sums() {
  { apt-cache showsrc --only-source "$1" 2>/dev/null || true; } | awk -v version="$2" '
    /^Package: / { ours = 0 }
    /^Version: / { ours = ($2 == version) }
    /^[^ ]/ { sums = ours && /^Checksums-Sha256:/; next }
    sums && NF == 3 { print $1, $3 }' | sort -u
}
dsc_sums() { awk '/^[^ ]/ { sums = /^Checksums-Sha256:/; next } sums && NF == 3 { print $1, $3 }' "$1"; }

file_sum() { sha256sum < "$1" | cut -d' ' -f1; }

# matches NAME SUM WHOSE: whether $srcdir/NAME is there with the SHA-256 SUM, which WHOSE gave; else sets
# source_fault, and removes a file that does not match (so that it is fetched again).
matches() {
  if [ ! -f "$srcdir/$1" ]; then
    source_fault="$1 is missing"
  elif [ "$(file_sum "$srcdir/$1")" != "$2" ]; then
    rm -f "$srcdir/$1"
    source_fault="$1 does not match $3"
  else
    return 0
  fi
  return 1
}

# check_source PACKAGE: checks the files of the package's version (src_ver) in $srcdir: its .dsc
# against apt's signed Sources index, then each file the .dsc names (but a Debian part left out) against
# the .dsc. Fills src_sums for a sound package; else sets source_fault to the first fault found
# (matches) and returns 1.
check_source() {
  local p=$1 v=${src_ver[$1]} dsc want sum name sums
  dsc=$(dsc_name "$p" "$v")
  want=$(index_sums "$p" "$v" | awk -v n="$dsc" '$2 == n { print $1 }')
  source_fault="apt's Sources index lists no $dsc"
  [ -n "$want" ] && matches "$dsc" "$want" "apt's Sources index" || return 1
  sums="$want $dsc"
  while read -r sum name; do
    if [ -n "${debian_part_left_out[$p]:-}" ] && is_debian_part "$name"; then continue; fi
    matches "$name" "$sum" "its hash in $dsc" || return 1
    sums+=$'\n'"$sum $name"
  done < <(dsc_sums "$srcdir/$dsc")
  if [ "$(wc -l <<<"$sums")" -lt 2 ]; then
    source_fault="$dsc names no files"
    return 1
  fi
  src_sums[$p]=$sums
}

# fetch_sources PACKAGE...: makes sure each package's source files (of the version in src_ver) are in
# $srcdir and sound (check_source), downloading what is missing or unsound with apt, which checks each
# download against the same index, with a few tries (fetch_tries, default 3). A package whose Debian
# part is left out is fetched without it. Returns 1, saying which package and why on standard error,
# when a package's files cannot be had sound.
fetch_sources() {
  local p v try log o only
  mkdir -p "$srcdir"
  for p in "$@"; do
    v=${src_ver[$p]}
    log="$work/$p-fetch.log"
    only=("")
    [ -z "${debian_part_left_out[$p]:-}" ] || only=(--dsc-only --tar-only)
    for ((try = 1; ; ++try)); do
      ! check_source "$p" || break
      if [ "$try" -gt "${fetch_tries:-3}" ]; then
        [ ! -s "$log" ] || tail -n 20 "$log" >&2
        echo "$tool: the source of $p $v cannot be had: $source_fault" >&2
        return 1
      fi
      if [ "$try" -gt 1 ]; then
        # Lists fetched long ago may name files the mirror no longer has.
        sleep $((try * 5))
        apt-get update -q >/dev/null 2>&1 || true
      fi
      for o in "${only[@]}"; do
        ( cd "$srcdir" && apt-get source --only-source --download-only ${o:+"$o"} "$p=$v" ) >>"$log" 2>&1 ||
          echo "$tool: apt-get source $p=$v failed (try $try)" >>"$log"
      done
    done
  done
}

# unpack_source PACKAGE DIR: the package's checked sources in DIR (which must not exist), with Debian's
# patches applied as Debian builds the package (dpkg-source -x), or from the upstream tarball alone
# where the Debian part is left out. Exports SOURCE_DATE_EPOCH as Debian's build of it sets it (its
# changelog's last entry); one left without its Debian part keeps the date set before.
unpack_source() {
  local p=$1 dir=$2 name
  if [ -n "${debian_part_left_out[$p]:-}" ]; then
    name=$(awk '$2 ~ /\.orig\.tar\.[a-z0-9]+$/ { print $2 }' <<<"${src_sums[$p]}")
    mkdir -p "$dir"
    tar -xf "$srcdir/$name" -C "$dir" --strip-components=1
  else
    run_logged "$work/$p-unpack.log" dpkg-source --no-copy -x "$srcdir/$(dsc_name "$p" "${src_ver[$p]}")" "$dir"
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$dir/debian/changelog" -STimestamp)
    export SOURCE_DATE_EPOCH
  fi
}

# ---- alike builds ------------------------------------------------------------------------------

# Compiler flags that keep the work folder's random name out of what is compiled (the names that
# assertions and debug data record), and the linker's flag that keeps the time out of each PE header.
# With SOURCE_DATE_EPOCH (unpack_source) for __DATE__ and __TIME__, two builds give the same bytes.
alike_cflags="-ffile-prefix-map=$work=."
alike_ldflags="-Wl,--no-insert-timestamp"

# ---- the record of the parts a build made ------------------------------------------------------
#
# A build's result holds parts/ beside what it made (tools/parts/README.md tells how the program
# folder's list is made from it):
#   parts.txt    one record per part it built in ("Part:", "Version:", "Licence:", "Licence-Files:",
#                "Source-Package:", "Makes:", "Linked-As:", "Trees:", "Copies:", "Sources:"), and one per
#                library it left out ("Left-Out:", "Part:", "Source-Package:", "Why:")
#   maps/        the linker's map of each file it made (NAME.map)
#   licences/    the licence texts, one folder per part
#   sources/     the source files built, as checked
#   build/       the scripts and patches that built it

parts="$work/parts"
mkdir -p "$parts/maps" "$parts/licences" "$parts/sources" "$parts/build"

# part_record FIELD VALUE...: a record for parts.txt (a value of several lines is indented).
part_record() {
  while [ $# -ge 2 ]; do
    printf '%s: %s\n' "$1" "$(sed '2,$s/^/ /' <<<"$2")"
    shift 2
  done
  echo
} >>"$parts/parts.txt"

# record_part PART PACKAGE DIR LICENCE LICENCE_FILES MAKES LINKED_AS TREES [COPIES]: the record of a part
# built from PACKAGE's sources unpacked in DIR: copies its licence texts (paths in DIR) and its source
# files. MAKES: the files it made; LINKED_AS: the names of the static libraries by which it is linked
# into others; TREES: the folders of its build, whose files in its maps are its own; COPIES: "COPY
# ORIGINAL" lines of Debian's files that its links took from copies.
record_part() {
  local part=$1 p=$2 dir=$3 licence=$4 files=$5 makes=$6 linked=$7 trees=$8 copies=${9:-} f sum name copied=()
  mkdir -p "$parts/licences/$part"
  for f in $files; do
    [ -f "$dir/$f" ] || fail "$p has no licence file $f"
    # (Debian's copyright file keeps its folder in its name.)
    name=$(basename "$f")
    [[ "$f" != debian/* ]] || name="debian-$name"
    cp "$dir/$f" "$parts/licences/$part/$name"
    copied+=("$part/$name")
  done
  while read -r sum name; do cp "$srcdir/$name" "$parts/sources/"; done <<<"${src_sums[$p]}"
  local changes patches=0
  if [ -n "${debian_part_left_out[$p]:-}" ]; then
    name=$(dsc_sums "$srcdir/$(dsc_name "$p" "${src_ver[$p]}")" | awk '{ print $2 }' | while read -r f; do
      ! is_debian_part "$f" || echo "$f"; done)
    changes="without its Debian part, $name: ${debian_part_left_out[$p]}"
  else
    [ ! -s "$dir/debian/patches/series" ] || patches=$(grep -cv '^[[:space:]]*\(#\|$\)' "$dir/debian/patches/series")
    changes="with Debian's patches ($patches)"
    [ "$patches" != 0 ] || changes="Debian's source package has no patches"
  fi
  part_record Part "$part" Version "$(upstream_version "${src_ver[$p]}")" Licence "$licence" \
    Licence-Files "${copied[*]}" Source-Package "$p ${src_ver[$p]} ($changes)" Makes "$makes" \
    Linked-As "$linked" Trees "$trees" Copies "$copies" Sources "$(sed 's/^/sha256 /' <<<"${src_sums[$p]}")"
}

# build_zlib PREFIX: zlib from Debian's source package "zlib" (which the sourcing script has fetched), as
# the static library PREFIX/lib/libz.a with its headers in PREFIX/include, and its record of parts.
# MinGW's prebuilt zlib is not linked: Debian's mirror does not serve its source, and the source archive
# must hold the source of everything the folder's programs link in.
build_zlib() {
  local prefix=$1 dir="$work/zlib" host=i686-w64-mingw32
  unpack_source zlib "$dir"
  ( cd "$dir" && CHOST=$host CC=$host-gcc-posix AR=$host-ar RANLIB=$host-ranlib CFLAGS="-O2 $alike_cflags" \
      run_logged "$work/zlib-configure.log" ./configure --static --prefix="$prefix" \
    && run_logged "$work/zlib-build.log" make libz.a \
    && run_logged "$work/zlib-install.log" make install )
  [ -f "$prefix/lib/libz.a" ] || fail "zlib gave no libz.a"
  record_part zlib zlib "$dir" Zlib "LICENSE debian/copyright" "" libz.a ""
}

# record_left_out NAME PART PACKAGE WHY: what a build could not include, and why.
record_left_out() {
  part_record Left-Out "$1" Part "$2" Source-Package "$3" Why "$4"
}

# record_scripts FILE_OR_FOLDER...: the scripts and patches that built the result (beside
# debian-sources.sh).
record_scripts() {
  cp -r "$scripts_dir/debian-sources.sh" "$@" "$parts/build/"
}

# map_linker: the path of a command that links as its arguments say and keeps the linker's map of its
# output (-o) as $parts/maps/NAME.map, NAME being the output's name ("_g", the mark of ffmpeg's
# unstripped programs, taken out).
map_linker() {
  local linker="$work/link-with-map"
  cat > "$linker" <<EOF
#!/bin/sh
out= prev=
for a in "\$@"; do [ "\$prev" != -o ] || out=\$a; prev=\$a; done
[ -n "\$out" ] || exec "\$@"
exec "\$@" "-Wl,-Map=$parts/maps/\$(basename "\$out" | sed 's/_g\././').map"
EOF
  chmod +x "$linker"
  echo "$linker"
}

# ---- running and publishing --------------------------------------------------------------------

# run_logged LOG COMMAND...: runs a build step with its output in LOG; on failure shows the log's end
# and ends the script.
run_logged() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 || { tail -n 60 "$log" >&2; fail "failed: $* (log: $log)"; }
}

# publish RESULT: copies a built file or folder from the cache to $cache/<its name> (replacing the
# last one whole) and, when dest is given, into dest (a folder's contents, or the file).
publish() {
  local result=$1 name
  name=$(basename "$result")
  rm -rf "$cache/$name.tmp"
  cp -a "$result" "$cache/$name.tmp"
  rm -rf "$cache/$name.old"
  [ ! -e "$cache/$name" ] || mv -f "$cache/$name" "$cache/$name.old"
  mv -f "$cache/$name.tmp" "$cache/$name"
  rm -rf "$cache/$name.old"
  if [ -n "$dest" ]; then
    mkdir -p "$dest"
    if [ -d "$result" ]; then cp -a "$result/." "$dest/"; else cp -f "$result" "$dest/$name"; fi
  fi
}

# check_imports FILE ALLOWED...: fails when FILE imports a DLL that is neither a system DLL nor one of
# ALLOWED (names in lower case): what lands in the program folder runs with nothing beside it.
check_imports() {
  local file=$1 name
  shift
  for name in $(i686-w64-mingw32-objdump -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
    case "${name,,}" in
      kernel32.dll|user32.dll|advapi32.dll|shell32.dll|ole32.dll|oleaut32.dll|msvcrt.dll|ws2_32.dll|gdi32.dll|shlwapi.dll|version.dll|comdlg32.dll|bcrypt.dll|secur32.dll|psapi.dll) ;;
      api-ms-win-*) ;;
      *) [[ " $* " == *" ${name,,} "* ]] || fail "$(basename "$file") imports $name" ;;
    esac
  done
}
