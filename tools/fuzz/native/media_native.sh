#!/bin/bash
# The media library under libFuzzer on this machine: builds Debian's sources of MediaInfoLib and ZenLib
# with the patches of scripts/mediainfo-patches (as "videoinfo.Dll" is built, but natively, with clang's
# fuzzer instrumentation), then searches from the media corpus for SECONDS (default 3600) in JOBS
# processes (default 2). An input that takes over 10 s, crashes, or asks for more than 1 GB at once (a
# 32-bit process has 2 GB) is kept in WORK/artifacts and the search goes on. Then read each finding on
# the 32-bit build: fuzz_media.exe -runs=0 -timeout=60 FILE (README.md).
# Takes the sources as the library's build takes them (checked, with Debian's patches:
# scripts/debian-sources.sh, fetched into the cache where missing); installs clang's fuzzer runtime when
# missing.
# usage: media_native.sh [SECONDS] [JOBS] [WORK]   (WORK default /tmp/orvane-media-native)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../../.." && pwd)
seconds=${1:-3600}
jobs=${2:-2}
fuzz_work=${3:-/tmp/orvane-media-native}
tool=media-native
source "$top/scripts/debian-sources.sh" ""
source_versions libmediainfo libzen
command -v clang++ >/dev/null && ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 ||
  apt-get install -y -q clang libclang-rt-dev >/dev/null
mkdir -p "$fuzz_work/artifacts" "$fuzz_work/corpus"
if [ ! -x "$fuzz_work/fuzz_media_native" ] || [ -n "$(find "$top/scripts/mediainfo-patches" "$here" -newer "$fuzz_work/fuzz_media_native")" ]; then
  mkdir -p "$work/src"
  fetch_sources libzen libmediainfo || fail "could not get the sources"
  unpack_source libzen "$work/src/ZenLib"
  unpack_source libmediainfo "$work/src/MediaInfoLib"
  for p in "$top"/scripts/mediainfo-patches/*.patch; do patch -d "$work/src" -p1 --forward --quiet < "$p"; done
  flags="-O2 -g -fsanitize=fuzzer-no-link"
  CC=clang CXX=clang++ cmake -S "$work/src/MediaInfoLib/Project/CMake" -B "$work/build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DBUILD_SHARED_LIBS=OFF -DBUILD_ZENLIB=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_CURL=ON -DCMAKE_DISABLE_FIND_PACKAGE_TinyXML=ON >"$fuzz_work/configure.log"
  cmake --build "$work/build" -j "$(nproc)" >"$fuzz_work/build.log"
  clang++ -O1 -g -fsanitize=fuzzer -DUNICODE -D_UNICODE -I"$work/src/MediaInfoLib/Source" -I"$work/src/ZenLib/Source" \
    "$here/media_native_fuzz.cpp" "$work/build/libmediainfo.a" "$work/build/ZenLib/libzen.a" -lz -lpthread \
    -o "$fuzz_work/fuzz_media_native"
fi
cp -n "$here/../corpus/media/"* "$fuzz_work/corpus/"
# (The scratch folder of the sources goes before the search replaces this script.)
[ -n "${ORV_KEEP_WORK:-}" ] || rm -rf "$work"
cd "$fuzz_work"
exec ./fuzz_media_native -fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -timeout=10 \
  -rss_limit_mb=3000 -malloc_limit_mb=1024 -max_total_time="$seconds" -max_len=65536 \
  -dict="$here/../media.dict" -artifact_prefix="$fuzz_work/artifacts/" corpus
