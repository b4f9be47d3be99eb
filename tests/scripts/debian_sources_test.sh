#!/usr/bin/env bash
# scripts/debian-sources.sh on a small source package of its own (made with dpkg-source, with one Debian
# patch), with apt's signed index and its downloads played by stand-ins: a source file is used only when
# it matches (the .dsc the index, the other files the .dsc), a cached one as a downloaded one; a file
# that does not match is fetched again; what cannot be had sound fails with the package's name; a
# Debian part left out is neither fetched nor asked for; unpacking applies Debian's patch and takes
# the changelog's date. Then the cache: a cached result's record of parts matches only the sources
# checked now; the encoder's and the media library's builds (the real scripts, on packages of the test's
# own) key their results by all that decides them, wherever the clone lies, and use a cached one only as
# its record matches; the runtime's sources are those of the installed MinGW packages and what they were
# built with, a file the mirror does not serve is named as lacking, a version the index lacks stops them.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
. "$top/tests/scripts/check.sh"

# The package "demo" 1.0-1: an upstream tarball and a Debian part with one patch.
mkdir -p "$t/pkg/demo-1.0/debian/source" "$t/pkg/demo-1.0/debian/patches"
echo "upstream text" > "$t/pkg/demo-1.0/text"
tar -C "$t/pkg" -czf "$t/pkg/demo_1.0.orig.tar.gz" demo-1.0
cat > "$t/pkg/demo-1.0/debian/changelog" <<'CL'
demo (1.0-1) unstable; urgency=medium

  * A package for the test.

 -- Tester <tester@example.org>  Tue, 03 Jan 2023 10:00:00 +0000
CL
printf 'Source: demo\nMaintainer: Tester <tester@example.org>\n\nPackage: demo\nArchitecture: all\nDescription: d\n d\n' \
  > "$t/pkg/demo-1.0/debian/control"
echo "3.0 (quilt)" > "$t/pkg/demo-1.0/debian/source/format"
printf -- '--- a/text\n+++ b/text\n@@ -1 +1 @@\n-upstream text\n+patched by Debian\n' > "$t/pkg/demo-1.0/debian/patches/fix.patch"
echo fix.patch > "$t/pkg/demo-1.0/debian/patches/series"
( cd "$t/pkg" && dpkg-source -b demo-1.0 >/dev/null 2>&1 )
mkdir -p "$t/mirror"
cp "$t/pkg"/demo_1.0* "$t/mirror/"

# apt-cache showsrc: the signed index's record of each package in the mirror (the .dsc's hash as it was
# made, unless $t/index-sum says another, and the files it names). apt-get: says that source lists are given (indextargets);
# source: copies the asked package's files from the mirror (a 404 for those in $t/not-served), noting
# each call in $t/apt-calls. dpkg-query -W: a build tool's version from $t/tools (else 1.0), and the
# installed packages of $t/installed.
mkdir -p "$t/bin"
cat > "$t/bin/apt-cache" <<'STANDIN'
#!/bin/sh
for last; do :; done
for dsc in "$T"/mirror/"$last"_*.dsc; do
  [ -f "$dsc" ] || continue
  sum=$(cat "$T/index-sum" 2>/dev/null || sha256sum < "$dsc" | cut -d' ' -f1)
  printf 'Package: %s\nVersion: %s\nChecksums-Sha256:\n %s 100 %s\n' \
    "$last" "$(sed -n 's/^Version: //p' "$dsc")" "$sum" "$(basename "$dsc")"
  awk '/^[^ ]/ { sums = /^Checksums-Sha256:/; next } sums' "$dsc"
  printf 'Directory: pool/main/%s\n\n' "$last"
done
STANDIN
cat > "$t/bin/apt-get" <<'STANDIN'
#!/bin/sh
echo "$*" >> "$T/apt-calls"
case "$1" in
  indextargets) echo Sources; exit 0 ;;
  update) exit 0 ;;
esac
for last; do :; done
status=0
for f in "$T"/mirror/"${last%%=*}"_*; do
  name=$(basename "$f")
  case "$* $name" in
    *--dsc-only*.dsc|*--tar-only*.orig.tar.gz) ;;
    *--dsc-only*|*--tar-only*) continue ;;
  esac
  if grep -qx "$name" "$T/not-served" 2>/dev/null; then echo "E: Failed to fetch $name  404  Not Found"; status=100; continue; fi
  cp "$f" .
done
exit $status
STANDIN
cat > "$t/bin/dpkg-query" <<'STANDIN'
#!/bin/sh
case "$2" in -f=\${db:Status-Abbrev}*) cat "$T/installed"; exit 0 ;; esac
if [ "$1" = -W ] && [ "$2" = '-f=${Version}' ]; then
  v=$(awk -v p="$3" '$1 == p { print $2 }' "$T/tools" 2>/dev/null)
  printf '%s' "${v:-1.0}"
  exit 0
fi
exec /usr/bin/dpkg-query "$@"
STANDIN
sed -i "s|\"\$T|\"$t|g" "$t/bin/apt-cache" "$t/bin/apt-get" "$t/bin/dpkg-query"
chmod +x "$t/bin/dpkg-query"
chmod +x "$t/bin/apt-cache" "$t/bin/apt-get"
export PATH="$t/bin:$PATH" ORV_CACHE="$t/cache"

# make_package NAME [CODE]: the package NAME 1.0-1 (its upstream tarball holding CODE) in the mirror.
make_package() {
  local d="$t/pkg/$1-1.0"
  rm -rf "$d" "$t/pkg/$1_"* "$t/mirror/$1_"*
  mkdir -p "$d"
  echo "${2:-code of $1}" > "$d/code"
  tar -C "$t/pkg" -czf "$t/pkg/$1_1.0.orig.tar.gz" "$1-1.0"
  mkdir -p "$d/debian/source"
  sed "s/^demo /$1 /" "$t/pkg/demo-1.0/debian/changelog" > "$d/debian/changelog"
  sed "s/demo/$1/" "$t/pkg/demo-1.0/debian/control" > "$d/debian/control"
  echo "3.0 (quilt)" > "$d/debian/source/format"
  ( cd "$t/pkg" && dpkg-source -b "$1-1.0" >/dev/null 2>&1 )
  cp "$t/pkg/$1_1.0"* "$t/mirror/"
}

tool=test
source "$top/scripts/debian-sources.sh" ""
trap 'rm -rf "$t" "$work"' EXIT
src_ver[demo]=1.0-1
fetch_tries=1
calls() { [ -f "$t/apt-calls" ] && wc -l < "$t/apt-calls" || echo 0; }
fetched() { rm -f "$t/apt-calls"; fetch_sources demo 2>"$t/said"; }
refused() { ! fetched; }
said() { grep -q "$1" "$t/said"; }

check "an empty cache is filled from the mirror" fetched
check "  through apt" [ "$(calls)" = 1 ]
check "  and the three files are the package's" [ "$(wc -l <<<"${src_sums[demo]}")" = 3 ]
check "sound cached files are used as they are" fetched
check "  without asking apt" [ "$(calls)" = 0 ]
echo "changed" >> "$srcdir/demo_1.0.orig.tar.gz"
check "a cached file that does not match is fetched again" fetched
check "  and then matches" cmp -s "$srcdir/demo_1.0.orig.tar.gz" "$t/mirror/demo_1.0.orig.tar.gz"
echo "changed" >> "$t/mirror/demo_1.0-1.debian.tar.xz"
rm "$srcdir/demo_1.0-1.debian.tar.xz"
check "a download that does not match its .dsc is refused" refused
check "  naming the package and the file" said "the source of demo 1.0-1 cannot be had: demo_1.0-1.debian.tar.xz does not match its hash in demo_1.0-1.dsc"
check "  and is not kept" [ ! -e "$srcdir/demo_1.0-1.debian.tar.xz" ]
cp "$t/pkg/demo_1.0-1.debian.tar.xz" "$t/mirror/"
echo 0000000000000000000000000000000000000000000000000000000000000000 > "$t/index-sum"
check "a .dsc that does not match the index is refused" refused
check "  as such" said "demo_1.0-1.dsc does not match apt's Sources index"
rm "$t/index-sum"
rm "$srcdir"/demo_*
echo demo_1.0-1.debian.tar.xz > "$t/not-served"
check "a file the mirror does not serve stops the package" refused
check "  and apt's failure is said" said "404"
check "  with the package's name" said "the source of demo 1.0-1 cannot be had: demo_1.0-1.debian.tar.xz is missing"
debian_part_left_out[demo]="the mirror does not serve it"
rm -f "$srcdir"/demo_*
check "a Debian part left out is not asked for" fetched
check "  (the .dsc and the tarball only)" grep -q -- "--tar-only" "$t/apt-calls"
check "  nor listed as built" [ "$(awk '{ print $2 }' <<<"${src_sums[demo]}" | paste -sd' ')" = "demo_1.0-1.dsc demo_1.0.orig.tar.gz" ]
unpack_source demo "$work/upstream"
check "  and it is built from the upstream tarball alone" grep -qx "upstream text" "$work/upstream/text"
unset "debian_part_left_out[demo]"
rm "$t/not-served"
fetched
unset SOURCE_DATE_EPOCH
unpack_source demo "$work/demo"
check "unpacking applies Debian's patches" grep -qx "patched by Debian" "$work/demo/text"
check "  and takes the date of the changelog's last entry" [ "${SOURCE_DATE_EPOCH:-}" = 1672740000 ]

# ---- a cached result's record of parts -----------------------------------------------------------
# (made by record_part and record_left_out, as the builds make it)
src_ver[lib]=1.0-1
make_package lib
fetched_all() { fetch_sources "${!src_ver[@]}" 2>"$t/said"; }
fetched_all
recorded() { # recorded [LEFT_OUT_WHY]: the record of demo built (or left out for LEFT_OUT_WHY) and lib built
  rm -f "$parts/parts.txt"
  record_part Lib lib "$work/demo" Zlib "" "" liblib.a ""
  if [ -n "${1:-}" ]; then record_left_out libdemo Demo "demo 1.0-1" "$1"; else record_part Demo demo "$work/demo" GPL "" demo.dll "" ""; fi
  cp "$parts/parts.txt" "$t/parts.txt"
}
matches_now() { record_matches "$t/parts.txt"; }
recorded
check "a record of the sources checked now matches" matches_now
sums=${src_sums[demo]}
src_sums[demo]=$(sed '1s/^[0-9a-f]*/0000/' <<<"$sums")
check "one whose source file's hash is another does not" eval '! matches_now'
src_sums[demo]=$sums
recorded "the mirror did not serve it"
check "a part recorded as left out that this run builds does not" eval '! matches_now'
recorded "$(not_built_why demo 1.0-1)"
check "  but for one whose source did not build (the same inputs give the same result)" matches_now
unset "src_ver[demo]"
left_out_why[demo]="the mirror did not serve it"
left_out_ver[demo]=1.0-1
recorded "the mirror did not serve it"
check "a part left out for the reason this run leaves it out for matches" matches_now
recorded "another reason"
check "  and not for another reason" eval '! matches_now'
src_ver[demo]=1.0-1
recorded
unset "src_ver[demo]"
check "  nor when it was built" eval '! matches_now'
rm "$t/parts.txt"
check "no record matches nothing" eval '! matches_now'
unset "left_out_why[demo]" "left_out_ver[demo]"

# ---- the cache keys of the two builds ------------------------------------------------------------
# The real scripts, in clones of their own (the folder's name differs in length), from packages of the
# test's own: a change to any input of a build gives it another key, an unchanged one the same.
for p in ffmpeg x264 xvidcore lame opencore-amr vo-amrwbenc libmediainfo libzen zlib; do make_package "$p"; done
clone() { # clone DIR: the build scripts in DIR/scripts
  mkdir -p "$1/scripts"
  cp -r "$top"/scripts/{build-encoder.sh,build-mediainfo.sh,runtime-sources.sh,debian-sources.sh,mediainfo-patches} "$1/scripts/"
  mkdir -p "$1/tools/parts"
  cp "$top/tools/parts/parts_list.py" "$1/tools/parts/"
}
key() { # key CLONE SCRIPT: the cache folder's name that the build would use
  ORV_SHOW_CACHE_KEY=1 "$1/scripts/$2" 2>>"$t/said"
}
clone "$t/a"
clone "$t/a-clone-in-a-longer-folder"
encoder=$(key "$t/a" build-encoder.sh)
videoinfo=$(key "$t/a" build-mediainfo.sh)
like() { [[ "$1" == $2 ]]; }
check "the encoder's key names the versions of its sources" like "$encoder" "encoder-ffmpeg_1.0-1-lame_1.0-1-*-xvidcore_1.0-1-zlib_1.0-1-*"
check "the media library's key names the versions of its sources" like "$videoinfo" "videoinfo-libmediainfo_1.0-1-libzen_1.0-1-zlib_1.0-1-*"
check "an unchanged build keeps its key" [ "$(key "$t/a" build-encoder.sh)" = "$encoder" ]
check "  in a clone anywhere else" [ "$(key "$t/a-clone-in-a-longer-folder" build-encoder.sh)/$(key "$t/a-clone-in-a-longer-folder" build-mediainfo.sh)" = "$encoder/$videoinfo" ]
changed_key() { # changed_key SCRIPT KEY CHANGE...: whether the build's key differs from KEY after CHANGE (in a new clone)
  local script=$1 before=$2 after
  shift 2
  rm -rf "$t/b"
  clone "$t/b"
  ( cd "$t/b/scripts" && "$@" )
  after=$(key "$t/b" "$script")
  rm -rf "$t/b"
  [ -n "$after" ] && [ "$after" != "$before" ]
}
check "one more encoder in the encoder build's list changes its key" \
  changed_key build-encoder.sh "$encoder" sed -i 's/^  mpeg4 msmpeg4v3 /  mpeg4 a64multi msmpeg4v3 /' build-encoder.sh
check "another reason for a library left out changes it" \
  changed_key build-encoder.sh "$encoder" sed -i 's/did not serve its source when/did not serve its source as/' build-encoder.sh
check "a change of the shared script changes it" \
  changed_key build-encoder.sh "$encoder" sed -i 's/-O2 -DNDEBUG/-O3 -DNDEBUG/; $a\# another line' debian-sources.sh
check "  and the media library's" \
  changed_key build-mediainfo.sh "$videoinfo" sed -i '$a\# another line' debian-sources.sh
check "a changed patch changes the media library's key" \
  changed_key build-mediainfo.sh "$videoinfo" sed -i '$a\ ' mediainfo-patches/01-reader-buffer-limit.patch
check "  and one more patch" changed_key build-mediainfo.sh "$videoinfo" cp mediainfo-patches/01-reader-buffer-limit.patch mediainfo-patches/99-more.patch
check "  but not the encoder's" [ "$(key "$t/a" build-encoder.sh)" = "$encoder" ]
echo "nasm 2.16" > "$t/tools"
check "another assembler changes the encoder's key" [ "$(key "$t/a" build-encoder.sh)" != "$encoder" ]
echo "gcc-mingw-w64-i686-posix 12.3" > "$t/tools"
check "another compiler changes both keys" \
  [ "$(key "$t/a" build-encoder.sh)" != "$encoder" -a "$(key "$t/a" build-mediainfo.sh)" != "$videoinfo" ]
rm "$t/tools"
cp -a "$t/mirror" "$t/mirror-as-made"
make_package x264 "other code of x264"
check "another source file of the same version changes the encoder's key" [ "$(key "$t/a" build-encoder.sh)" != "$encoder" ]
check "  (as fetched and checked again)" eval 'tar -xzOf "$srcdir/x264_1.0.orig.tar.gz" | grep -q "other code of x264"'
rm -r "$t/mirror"
cp -a "$t/mirror-as-made" "$t/mirror"
echo xvidcore_1.0.orig.tar.gz > "$t/not-served"
rm "$srcdir"/xvidcore_*
check "a library left out changes it" like "$(key "$t/a" build-encoder.sh)" "encoder-*-without-xvidcore-*"
rm "$t/not-served"
check "the sources as they were give the key as it was" [ "$(key "$t/a" build-encoder.sh)" = "$encoder" ]

# ---- a cached result is used only as its record matches ------------------------------------------
result="$t/cache/$videoinfo/videoinfo"
src_ver=([libmediainfo]=1.0-1 [libzen]=1.0-1 [zlib]=1.0-1)
fetched_all
rm -f "$parts/parts.txt"
record_part ZenLib libzen "$work/demo" Zlib "" "" libzen.a ""
record_part MediaInfoLib libmediainfo "$work/demo" BSD-2-Clause "" videoinfo.Dll "" ""
record_part zlib zlib "$work/demo" Zlib "" "" libz.a ""
mkdir -p "$result/parts"
echo "the built library" > "$result/videoinfo.Dll"
cp "$parts/parts.txt" "$result/parts/"
check "a cached result whose record matches is used" "$t/a/scripts/build-mediainfo.sh" "$t/dest"
check "  and copied" grep -q "the built library" "$t/dest/videoinfo.Dll"
sed -i '0,/^Sources: sha256 [0-9a-f]*/s//Sources: sha256 0000/' "$result/parts/parts.txt"
rm -r "$t/dest"
"$t/a/scripts/build-mediainfo.sh" "$t/dest" >/dev/null 2>"$t/said" || true
check "one whose record does not match the sources is built again" said "does not match the sources checked now: building it again"
check "  and not copied" [ ! -e "$t/dest/videoinfo.Dll" ]

# ---- the sources of the MinGW runtime -------------------------------------------------------------
# Of the installed binary packages of the runtime's source packages, and what their Built-Using names.
for p in mingw-w64 gcc-mingw-w64 gcc-12; do make_package "$p"; done
printf 'ii \tmingw-w64\t1.0-1\t\nii \tgcc-mingw-w64\t1.0-1\tgcc-12 (= 1.0-1)\nii \tgcc-mingw-w64\t1.0-1\tgcc-12 (= 1.0-1)\nii \tother\t1.0-1\t\n' \
  > "$t/installed"
runtime() { "$t/a/scripts/runtime-sources.sh" "$t/record" >/dev/null 2>"$t/said"; }
have() { # have PACKAGE NAME: the record names the file as checked, at a path that holds it with that hash
  local sum path
  read -r sum path < <(awk -v p="$1" -v n="$2" '$1 == "have" && $2 == p && $5 ~ "/" n "$" { print $4, $5 }' "$t/record")
  [ -n "$path" ] && [ "$(file_sum "$path")" = "$sum" ]
}
check "the runtime's sources are fetched" runtime
have_all() {
  local p f
  for p in mingw-w64 gcc-mingw-w64 gcc-12; do
    for f in "${p}_1.0-1.dsc" "${p}_1.0.orig.tar.gz" "${p}_1.0-1.debian.tar.xz"; do have "$p" "$f" || return 1; done
  done
}
check "  each file of each package, and of the sources its Built-Using names" have_all
check "  nine in all" [ "$(wc -l < "$t/record")" = 9 ]
check "  as the list of parts reads them" eval 'python3 -c "import sys; sys.path.insert(0, \"$top/tools/parts\"); import parts_list
held, lacking = parts_list.Debian(\"$t/record\").source_files(\"gcc-12\", \"1.0-1\")
sys.exit(0 if len(held) == 3 and not lacking else 1)"'
rm "$srcdir"/gcc-mingw-w64_*
echo gcc-mingw-w64_1.0.orig.tar.gz > "$t/not-served"
check "a file the mirror does not serve does not stop them" runtime
check "  it is named as lacking, with its hash from the index" \
  grep -q "^lack gcc-mingw-w64 1.0-1 $(file_sum "$t/mirror/gcc-mingw-w64_1.0.orig.tar.gz") gcc-mingw-w64_1.0.orig.tar.gz$" "$t/record"
check "  and said" said "did not serve gcc-mingw-w64_1.0.orig.tar.gz of gcc-mingw-w64 1.0-1"
check "  and the rest is had" eval 'have gcc-mingw-w64 gcc-mingw-w64_1.0-1.debian.tar.xz && have gcc-12 gcc-12_1.0.orig.tar.gz'
rm "$t/not-served"
sed -i 's/\tmingw-w64\t1.0-1/\tmingw-w64\t2.0-1/' "$t/installed"
check "a version the index does not list stops them" eval '! runtime'
check "  with the package's name" said "apt's Sources index lists no source of mingw-w64 2.0-1"

checks_passed
