# What the scripts that build Windows parts from Debian's source packages share (sourced by
# build-mediainfo.sh and build-encoder.sh): the source list, the versions, the upstream tarballs, the
# cache key, running a build step into a log, and publishing a result.
#
# The sourcing script sets `tool`, its name for messages ("build-encoder"), and passes its own arguments:
#   source debian-sources.sh "$@"
# which gives it
#   cache  the cache folder (/var/cache/orvane, or ORV_CACHE)
#   dest   the folder that also gets the result (its first argument; may be empty)
#   work   a scratch folder, removed at the end (kept for debugging with ORV_KEEP_WORK=1)

cache="${ORV_CACHE:-/var/cache/orvane}"
dest="${1:-}"
mkdir -p "$cache"
work=$(mktemp -d "/tmp/orvane-${tool#build-}.XXXXXX")
[ -n "${ORV_KEEP_WORK:-}" ] || trap 'rm -rf "$work"' EXIT

src_list=/etc/apt/sources.list.d/orvane-src.sources
declare -A src_ver=()      # package -> newest source version apt knows
declare -A src_tarball=()  # package -> path of its upstream tarball in $cache/src

fail() { echo "$tool: $*" >&2; exit 1; }

has_deb_src() {
  grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null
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

# cache_key NAME RECIPE [EXTRA]: the cache folder's name for a result built by recipe RECIPE from the
# versions in src_ver (in name order), with EXTRA (such as a checksum of patches) at the end.
cache_key() {
  local key=$1 p
  for p in $(printf '%s\n' "${!src_ver[@]}" | sort); do key+="-${p}_${src_ver[$p]}"; done
  key+="-r$2${3:+-$3}"
  echo "${key//[:~+]/_}"
}

# fetch_upstream PACKAGE...: the upstream tarballs of the packages' versions in src_ver, downloaded
# into $cache/src unless already there, with a few tries (fetch_tries, default 3); fills src_tarball.
# Only the upstream tarballs are used: apt may fail on a Debian patch file that is gone from the
# mirror, so its exit code alone does not decide. Returns 1 (with apt's log on standard error) when a
# tarball is still missing.
fetch_upstream() {
  local srcdir="$cache/src" try p wanted
  mkdir -p "$srcdir"
  for ((try = 1; ; ++try)); do
    wanted=()
    for p in "$@"; do
      src_tarball[$p]=$(ls "$srcdir/${p}_$(upstream_version "${src_ver[$p]}").orig.tar."* 2>/dev/null | grep -v '\.asc$' | head -n1 || true)
      [ -n "${src_tarball[$p]}" ] || wanted+=("$p")
    done
    [ ${#wanted[@]} -gt 0 ] || return 0
    if [ "$try" -gt "${fetch_tries:-3}" ]; then
      cat "$work/apt.log" >&2
      return 1
    fi
    if [ "$try" -gt 1 ]; then
      # Lists fetched long ago may name files the mirror no longer has.
      sleep $((try * 5))
      apt-get update -q >/dev/null 2>&1 || true
    fi
    ( cd "$srcdir" && apt-get source --download-only "${wanted[@]}" >"$work/apt.log" 2>&1 ) || true
  done
}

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
