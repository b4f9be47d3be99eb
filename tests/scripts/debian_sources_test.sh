#!/usr/bin/env bash
# scripts/debian-sources.sh on a small source package of its own (made with dpkg-source, with one Debian
# patch), with apt's signed index and its downloads played by stand-ins: a source file is used only when
# it matches (the .dsc the index, the other files the .dsc), a cached one as a downloaded one; a file
# that does not match is fetched again; what cannot be had sound fails with the package's name; a
# Debian part left out is neither fetched nor asked for; unpacking applies Debian's patch and takes
# the changelog's date.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
failures=0 passes=0
check() { # check DESCRIPTION COMMAND...: counts the case as passed when COMMAND succeeds
  local what=$1
  shift
  if "$@"; then passes=$((passes + 1)); else echo "FAILED: $what" >&2; failures=$((failures + 1)); fi
}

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
mirror_dsc_sum=$(sha256sum < "$t/mirror/demo_1.0-1.dsc" | cut -d' ' -f1)

# apt-cache: the signed index's record of demo 1.0-1 (the .dsc's hash as it was made, unless
# $t/index-sum says another). apt-get source: copies the asked files from the mirror (a 404 for those in
# $t/not-served), noting each call in $t/apt-calls.
mkdir -p "$t/bin"
cat > "$t/bin/apt-cache" <<STANDIN
#!/bin/sh
sum=\$(cat "$t/index-sum" 2>/dev/null || echo $mirror_dsc_sum)
printf 'Package: demo\nVersion: 1.0-1\nChecksums-Sha256:\n %s 100 demo_1.0-1.dsc\nDirectory: pool/main/d/demo\n\n' "\$sum"
STANDIN
cat > "$t/bin/apt-get" <<STANDIN
#!/bin/sh
echo "\$*" >> "$t/apt-calls"
status=0
for f in "$t"/mirror/*; do
  name=\$(basename "\$f")
  case "\$* \$name" in
    *--dsc-only*.dsc|*--tar-only*.orig.tar.gz) ;;
    *--dsc-only*|*--tar-only*) continue ;;
  esac
  if grep -qx "\$name" "$t/not-served" 2>/dev/null; then echo "E: Failed to fetch \$name  404  Not Found"; status=100; continue; fi
  cp "\$f" .
done
exit \$status
STANDIN
chmod +x "$t/bin/apt-cache" "$t/bin/apt-get"
export PATH="$t/bin:$PATH" ORV_CACHE="$t/cache"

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

echo "$passes passed, $failures failed"
[ "$failures" = 0 ]
