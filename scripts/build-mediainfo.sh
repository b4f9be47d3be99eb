#!/usr/bin/env bash
# Builds the media-information library that the program loads as "videoinfo.Dll": Debian's sources of
# ZenLib and MediaInfoLib, cross-compiled with MinGW into one stand-alone 32-bit DLL (C++ runtime, libgcc,
# winpthreads and zlib, also built from Debian's source, linked in, so it imports system DLLs only). The
# patches of mediainfo-patches/ beside this script are applied to the sources first, in name order: they
# mend faults of the 32-bit build (README.md there). The sources are checked against Debian's signed index and unpacked with
# Debian's patches (debian-sources.sh); Debian's mirror does not serve ZenLib's Debian part, so ZenLib is
# built from its upstream tarball alone.
#
#   build-mediainfo.sh [DEST_DIR]
#
# The result is one folder: videoinfo.Dll, and parts/ (the record of its parts: their licences, the
# source files, scripts and patches that built it, and the linker's map). It is kept in
# /var/cache/orvane/<versions and a hash of all that decides the build>/videoinfo (debian-sources.sh,
# cache_key: this script, its patches, debian-sources.sh, the checked source files, the compilers'
# versions) and copied to /var/cache/orvane/videoinfo (and into DEST_DIR when given). A second run with
# all of that unchanged only copies, once the cached record of parts matches the sources checked now.
# ORV_CACHE overrides the cache folder; ORV_KEEP_WORK=1 keeps the work folder in /tmp for debugging.
set -euo pipefail

patches_dir=$(cd "$(dirname "$0")" && pwd)/mediainfo-patches
patches=("$patches_dir"/*.patch)
tool=build-mediainfo
source "$(dirname "$0")/debian-sources.sh" "$@"

source_versions libmediainfo libzen zlib
mi_ver=${src_ver[libmediainfo]}
zen_ver=${src_ver[libzen]}
build_tools+=(cmake ninja-build patch)
fetch_sources libzen libmediainfo zlib || fail "could not get the sources"
out="$cache/$(cache_key videoinfo "$0" "$patches_dir")/videoinfo"
reuse_cached "$out" videoinfo.Dll

echo "build-mediainfo: building videoinfo.Dll from libmediainfo $mi_ver and libzen $zen_ver"
# zlib, which MediaInfoLib reads compressed headers with, from its Debian source.
build_zlib "$work/zlib-prefix"
# The folders that the patches name; MediaInfoLib's build finds ZenLib beside it. (MediaInfoLib's
# date is the build's.)
unpack_source libzen "$work/ZenLib"
unpack_source libmediainfo "$work/MediaInfoLib"
for p in "${patches[@]}"; do
  patch -d "$work" -p1 --forward --quiet < "$p" || fail "$(basename "$p") does not apply"
done

# The stock .def numbers its exports with ordinals that clash ("ordinal used twice"): export by name
# only. JNI_OnLoad exists only in Java builds.
def="$work/MediaInfoLib/Source/MediaInfoDLL/MediaInfoDLL.def"
sed -i -e 's/[[:space:]]*@[0-9]\+//' -e '/JNI_OnLoad/d' "$def"

cat > "$work/toolchain.cmake" <<'EOF'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
EOF

# The stock link line switches back to dynamic linking after zlib (-Wl,-Bdynamic), which would make
# the compiler's own libraries (winpthread) DLL imports again: end the line in static mode.
win_libs="-lkernel32 -luser32 -lgdi32 -lshell32 -lole32 -loleaut32 -luuid -lcomdlg32 -ladvapi32"
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S "$work/MediaInfoLib/Project/CMake" -B "$work/build" "${generator[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG $alike_cflags" \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG $alike_cflags" \
  -DCMAKE_SHARED_LINKER_FLAGS="-static -static-libgcc -static-libstdc++ -s $alike_ldflags -Wl,-Map=$parts/maps/videoinfo.Dll.map" \
  -DCMAKE_CXX_STANDARD_LIBRARIES="$win_libs -Wl,-Bstatic" \
  -DBUILD_SHARED_LIBS=ON -DBUILD_ZENLIB=ON -DBUILD_ZLIB=OFF \
  -DZLIB_INCLUDE_DIR="$work/zlib-prefix/include" \
  -DZLIB_LIBRARY="$work/zlib-prefix/lib/libz.a" \
  -DCMAKE_DISABLE_FIND_PACKAGE_CURL=ON -DCMAKE_DISABLE_FIND_PACKAGE_TinyXML=ON \
  >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; exit 1; }
run_logged "$work/build.log" cmake --build "$work/build" --target mediainfo -j "$(nproc)"

dll=$(find "$work/build" -maxdepth 1 -iname '*mediainfo*.dll' | head -n1)
[ -n "$dll" ] || fail "no DLL was produced"

# The DLL must stand alone in the program folder: only system DLLs may be imported, and the ANSI
# interface must be exported.
check_imports "$dll"
exports=$(i686-w64-mingw32-objdump -p "$dll")
for fn in MediaInfoA_New MediaInfoA_Open MediaInfoA_Get MediaInfoA_Inform MediaInfoA_Option MediaInfoA_Close MediaInfoA_Delete; do
  grep -qw "$fn" <<<"$exports" || fail "$fn is not exported"
done

stage="$work/videoinfo"
mkdir -p "$stage"
cp "$dll" "$stage/videoinfo.Dll"
# ZenLib is linked in as the static library that MediaInfoLib's build makes of it.
record_part ZenLib libzen "$work/ZenLib" Zlib License.txt "" libzen.a ""
record_part MediaInfoLib libmediainfo "$work/MediaInfoLib" BSD-2-Clause "LICENSE debian/copyright" videoinfo.Dll "" \
  "$work/MediaInfoLib"$'\n'"$work/build"
record_scripts "$0" "$patches_dir"
cp -a "$parts" "$stage/"

mkdir -p "$(dirname "$out")"
rm -rf "$out.tmp"
cp -a "$stage" "$out.tmp" && mv "$out.tmp" "$out"
publish "$out"
echo "build-mediainfo: $out/videoinfo.Dll"
