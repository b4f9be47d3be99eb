#!/usr/bin/env bash
# Builds the encoder that the program folder carries for Windows: ffmpeg.exe and ffprobe.exe with
# ffmpeg's libraries as DLLs beside them, cross-compiled with MinGW from Debian 12's source packages of
# ffmpeg (the version the Linux route runs), x264, xvidcore and lame (linked into the codec library),
# and the static libraries and headers of opencore-amr and vo-amrwbenc, for the AMR encoder that the
# build compiles itself (tools/amr-encoder). Every source file is checked against Debian's signed index
# and unpacked with Debian's patches (debian-sources.sh). Every decoder, demuxer, parser and bitstream
# filter is built, so any source opens; of the rest only what the encoder bridge's command lines use.
#
#   build-encoder.sh [DEST_DIR]
#
# The result is one folder: bin/ (what goes beside the program: the programs and their DLLs, which
# import system DLLs only), include/ and lib/ (the AMR libraries, and zlib, which the program links too),
# and parts/ (the record of its parts:
# their licences, the source files and scripts that built them, the linker's maps, and what the build
# could not include: a library whose source the mirror did not serve, and the encoder it would have
# given). It is kept in /var/cache/orvane/<versions and a hash of all that decides the build>/encoder
# (debian-sources.sh, cache_key: this script, debian-sources.sh, the checked source files, what is left
# out, the compilers' versions), copied to /var/cache/orvane/encoder and, when given, into DEST_DIR. A
# second run with all of that unchanged only copies, once the cached record of parts matches the sources
# checked now. ORV_CACHE overrides the cache folder; ORV_KEEP_WORK=1 keeps the work folder in /tmp.
set -euo pipefail

tool=build-encoder
source "$(dirname "$0")/debian-sources.sh" "$@"

# What the bridge's command lines name (tools/ffmpeg-bridge/BridgeCommand.cpp's tables and the
# profile editors' option strings, which tests/tools/windows_encoder_test.cpp holds against this build),
# and what ffmpeg inserts by itself (scaling, resampling, format conversion, trimming, rotation, -vol).
# These are configure's names, which are not always the names on the command line: msmpeg4v3 is
# "msmpeg4"; the muxers tgp and tg2 are "3gp" and "3g2", mpeg1system "mpeg", mpeg1vcd "vcd",
# mpeg2svcd "svcd", mpeg2dvd "dvd", mpeg2vob "vob", pcm_s16le "s16le".
encoders=(
  mpeg4 msmpeg4v3 msmpeg4v2 libx264 libxvid h263 h263p flv mpeg1video mpeg2video wmv1 wmv2 rv10 rv20 svq1
  mjpeg png ffvhuff huffyuv rawvideo
  aac ac3 mp2 libmp3lame adpcm_swf wmav1 wmav2
  pcm_u8 pcm_s8 pcm_alaw pcm_mulaw pcm_s16le pcm_s16be pcm_s24le pcm_s32le pcm_f32le pcm_s64le pcm_f64le
)
# framemd5: the checksums of decoded frames, by which the tests hold its decoding against Debian's.
muxers=(
  avi mp4 mov tgp tg2 psp ipod mpeg1system mpeg2vob mpeg1vcd mpeg2svcd mpeg2dvd asf rm swf adts ac3 mp2 mp3
  amr wav pcm_s16le framemd5
)
# (The sources and sinks that ffmpeg's filter graphs begin and end with are always built.)
filters=(null anull scale format aformat aresample trim atrim transpose hflip vflip rotate volume apad)
# External libraries, one a line: source package | the static library that ffmpeg or the AMR encoder
# links | the ffmpeg encoder it gives ("-" for the AMR encoder's) | the part's name | its licence | its
# licence texts in its source.
libraries=(
  "x264|libx264.a|libx264|x264|GPL-2.0-or-later|COPYING debian/copyright"
  "xvidcore|libxvidcore.a|libxvid|Xvid|GPL-2.0-or-later|LICENSE debian/copyright"
  "lame|libmp3lame.a|libmp3lame|LAME|LGPL-2.0-or-later|COPYING LICENSE debian/copyright"
  "opencore-amr|libopencore-amrnb.a|-|opencore-amr|Apache-2.0|LICENSE opencore/NOTICE debian/copyright"
  "vo-amrwbenc|libvo-amrwbenc.a|-|vo-amrwbenc|Apache-2.0|COPYING NOTICE debian/copyright"
)
# Sources the program can do without when the mirror does not serve them: the profiles' Xvid choice
# needs libxvid, every other format converts.
optional_sources=" xvidcore "

packages=(ffmpeg zlib)
for l in "${libraries[@]}"; do packages+=("${l%%|*}"); done
source_versions "${packages[@]}"
# The assembler of ffmpeg's and x264's optimised code, and what makes LAME's build system again.
build_tools+=(nasm autoconf automake libtool)
for p in "${packages[@]}"; do
  # A file the mirror does not serve is a quick "404": one try is enough.
  if [[ "$optional_sources" == *" $p "* ]] && ! fetch_tries=1 fetch_sources "$p" 2>"$work/$p-fetch.log"; then
    left_out_why[$p]="Debian's mirror did not serve its source when this encoder was built ($(sed -n 's/.*cannot be had: //p' "$work/$p-fetch.log"))"
  fi
done
for p in $(printf '%s\n' "${!left_out_why[@]}" | sort); do
  echo "$tool: building without $p ${src_ver[$p]}: ${left_out_why[$p]}" >&2
  left_out_ver[$p]=${src_ver[$p]}
  unset "src_ver[$p]"
done
fetch_sources "${!src_ver[@]}" || fail "could not get the sources"
out="$cache/$(cache_key encoder "$0")/encoder"
reuse_cached "$out" bin/ffmpeg.exe

echo "$tool: building the encoder from ffmpeg ${src_ver[ffmpeg]} (logs in $work)"

jobs=$(nproc)
host=i686-w64-mingw32
export CC=$host-gcc-posix CXX=$host-g++-posix AR=$host-ar RANLIB=$host-ranlib STRIP=$host-strip
# Compiler flags of the autotools builds (CPPFLAGS: CFLAGS would replace their own).
export CPPFLAGS="$alike_cflags"
prefix="$work/prefix"
mkdir -p "$prefix/lib" "$prefix/include"
# MinGW's winpthread (which the posix compilers link to every program) only as a static library, found
# before its import library: nothing of MinGW's runtime goes beside the encoder. (The record of ffmpeg's
# part names it as the copy of Debian's file that it is.)
static_copies=()
for f in libpthread.a; do
  cp "/usr/$host/lib/$f" "$prefix/lib/"
  static_copies+=("$prefix/lib/$f /usr/$host/lib/$f")
done
# zlib (PNG and other decoders) from its Debian source.
build_zlib "$prefix"
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH=

autotools_build() { # autotools_build PACKAGE PART [CONFIGURE OPTIONS...]: a static library into $prefix,
  # from the source's folder PART ("." for all of it)
  local p=$1 part=$2 dir="$work/$1"
  shift 2
  ( cd "$dir" && run_logged "$work/$p-configure.log" ./configure --host=$host --prefix="$prefix" \
      --enable-static --disable-shared "$@" \
    && run_logged "$work/$p-build.log" make -C "$part" -j "$jobs" \
    && run_logged "$work/$p-install.log" make -C "$part" install )
}

build_x264() {
  local dir="$work/x264"
  # 8-bit only: the bridge gives every video codec an 8-bit picture. Windows' own threads.
  ( cd "$dir" && run_logged "$work/x264-configure.log" ./configure --host=$host --cross-prefix=$host- \
      --prefix="$prefix" --enable-static --disable-cli --disable-opencl --bit-depth=8 --enable-strip \
      --disable-lavf --disable-swscale --disable-ffms --disable-gpac --disable-lsmash \
      --extra-cflags="$alike_cflags" \
    && run_logged "$work/x264-build.log" make -j "$jobs" \
    && run_logged "$work/x264-install.log" make install-lib-static )
}
build_xvidcore() {
  local dir="$work/xvidcore"
  # Its makefile names the static library as MinGW's own libraries are named; ffmpeg asks for
  # -lxvidcore.
  ( cd "$dir/build/generic" && run_logged "$work/xvidcore-configure.log" ./configure --host=$host --prefix="$prefix" \
    && run_logged "$work/xvidcore-build.log" make -j "$jobs" libxvidcore.a \
    && cp "$dir/build/generic/=build/xvidcore.a" "$prefix/lib/libxvidcore.a" && cp "$dir/src/xvid.h" "$prefix/include/" )
}
build_lame() {
  # Debian's patches change configure.in and the Makefile.am files (the SSE code's flag): its build
  # system is made again from them, as Debian's build does.
  run_logged "$work/lame-autoreconf.log" autoreconf -fi "$work/lame"
  autotools_build lame . --disable-frontend --disable-decoder --disable-gtktest --disable-analyzer-hooks
}
# Of opencore-amr only the narrow-band part, which holds its encoder (its wide-band part decodes only).
build_opencore-amr() { autotools_build opencore-amr amrnb --disable-amrnb-decoder --disable-examples; }
build_vo-amrwbenc() { autotools_build vo-amrwbenc .; }

ffmpeg_options=()
linked_libraries=()
for l in "${libraries[@]}"; do
  IFS='|' read -r p lib gives part licence licence_files <<<"$l"
  drop_encoder() {
    local e kept=()
    for e in "${encoders[@]}"; do [ "$e" = "$gives" ] || kept+=("$e"); done
    encoders=("${kept[@]}")
  }
  if [ -n "${left_out_why[$p]:-}" ]; then
    drop_encoder
    record_left_out "$gives" "$part" "$p ${left_out_ver[$p]}" "${left_out_why[$p]}"
    continue
  fi
  echo "$tool: $p ${src_ver[$p]}"
  unpack_source "$p" "$work/$p"
  # The program does without an optional library whose build fails too (the bridge stands in for it):
  # the setup goes on and says so.
  if [[ "$optional_sources" != *" $p "* ]]; then
    "build_$p"
  elif ! "build_$p"; then
    why=$(not_built_why "$p" "${src_ver[$p]}")
    echo "$tool: building without $p: $why (its logs: $work/$p-*.log)" >&2
    drop_encoder
    record_left_out "$gives" "$part" "$p ${src_ver[$p]}" "$why"
    continue
  fi
  [ -f "$prefix/lib/$lib" ] || fail "$p gave no $lib"
  [ "$gives" = - ] || ffmpeg_options+=("--enable-$gives")
  record_part "$part" "$p" "$work/$p" "$licence" "$licence_files" "" "$lib" ""
done

echo "$tool: ffmpeg ${src_ver[ffmpeg]}"
dir="$work/ffmpeg"
unpack_source ffmpeg "$dir"
list() { local IFS=,; echo "$*"; }
# Every encoder, muxer and filter asked for is configured: configure passes over a name it does not
# know, and leaves out one whose needs are missing.
check_configured() {
  local kind name
  for kind in encoder muxer filter; do
    local -n names="${kind}s"
    for name in "${names[@]}"; do
      grep -q "^#define CONFIG_${name^^}_${kind^^} 1" config_components.h || fail "ffmpeg's configuration has no $kind $name"
    done
  done
}
# Shared libraries: the two programs share one copy of the codecs. Nothing is taken from the build
# machine by itself (--disable-autodetect); Windows' threads and zlib (PNG and other decoders) are
# named. libgcc is linked into each DLL. configure's line is kept in the libraries (and shown by
# "ffmpeg -buildconf"), and the prefix names the folder of ffmpeg's data in ffmpeg.exe: neither may name
# the work folder. So the headers and libraries built above are given to configure in CPPFLAGS and
# LDFLAGS, which it takes from the environment and does not record, and the files are installed under
# a fixed prefix (DESTDIR). ffmpeg is built in its own folder, so it names its sources by relative paths.
( cd "$dir" && CPPFLAGS="$alike_cflags -I$prefix/include" LDFLAGS="-L$prefix/lib" \
    run_logged "$work/ffmpeg-configure.log" ./configure --prefix=/ffmpeg \
    --arch=x86 --target-os=mingw32 --cross-prefix=$host- --cc="$CC" --cxx="$CXX" \
    --pkg-config=pkg-config --pkg-config-flags=--static \
    --extra-ldflags="-static-libgcc $alike_ldflags" \
    --enable-gpl --enable-shared --disable-static --disable-debug --disable-doc --disable-ffplay \
    --disable-network --disable-devices --disable-avdevice --disable-postproc \
    --disable-autodetect --enable-w32threads --enable-zlib \
    --disable-everything --enable-decoders --enable-demuxers --enable-parsers --enable-bsfs \
    --enable-protocol=file,pipe \
    --enable-encoder="$(list "${encoders[@]}")" --enable-muxer="$(list "${muxers[@]}")" \
    --enable-filter="$(list "${filters[@]}")" "${ffmpeg_options[@]}" \
  && check_configured \
  && run_logged "$work/ffmpeg-build.log" make -j "$jobs" LD="$(map_linker) $CC" \
  && run_logged "$work/ffmpeg-install.log" make install DESTDIR="$prefix" )

stage="$work/encoder"
mkdir -p "$stage/bin" "$stage/lib" "$stage/include"
cp "$prefix"/ffmpeg/bin/*.exe "$prefix"/ffmpeg/bin/*.dll "$stage/bin/"
$STRIP "$stage"/bin/*
own_dlls=$(cd "$stage/bin" && ls *.dll | tr '[:upper:]' '[:lower:]' | tr '\n' ' ')
for f in "$stage"/bin/*; do check_imports "$f" $own_dlls; done
for f in ffmpeg.exe ffprobe.exe; do [ -f "$stage/bin/$f" ] || fail "no $f was produced"; done
cp "$prefix"/lib/libopencore-amrnb.a "$prefix"/lib/libvo-amrwbenc.a "$prefix"/lib/libz.a "$stage/lib/"
cp -r "$prefix"/include/opencore-amrnb "$prefix"/include/vo-amrwbenc "$prefix"/include/z{lib,conf}.h "$stage/include/"

# FFmpeg's licence as configured (--enable-gpl with GPL libraries linked in): the texts below are of
# that licence.
ffmpeg_licence=$(sed -n 's/^#define FFMPEG_LICENSE "\(.*\)"$/\1/p' "$dir/config.h")
[ "$ffmpeg_licence" = "GPL version 2 or later" ] ||
  fail "ffmpeg is configured under \"$ffmpeg_licence\": its licence texts in this script are of the GPL version 2"
for f in "$stage"/bin/*; do [ -f "$parts/maps/$(basename "$f").map" ] || fail "no linker's map of $(basename "$f")"; done
record_part FFmpeg ffmpeg "$dir" "GPL-2.0-or-later (configured as \"$ffmpeg_licence\")" \
  "LICENSE.md COPYING.GPLv2 COPYING.LGPLv2.1 debian/copyright" "$(cd "$stage/bin" && ls | paste -sd' ')" \
  "" "$dir" "$(printf '%s\n' "${static_copies[@]}")"
record_scripts "$0"
cp -a "$parts" "$stage/"

mkdir -p "$(dirname "$out")"
rm -rf "$out.tmp"
cp -a "$stage" "$out.tmp" && mv "$out.tmp" "$out"
publish "$out"
echo "$tool: $out ($(du -sh "$out/bin" | cut -f1) for the program folder)"
