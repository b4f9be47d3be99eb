#!/bin/bash
# The media library under libFuzzer on this machine: builds Debian's sources of MediaInfoLib and ZenLib
# with the patches of scripts/mediainfo-patches (as "videoinfo.Dll" is built, but natively, with clang's
# fuzzer instrumentation), then searches from the media corpus for SECONDS (default 3600) in JOBS
# processes (default 2). An input that takes over 10 s, crashes, or asks for more than 1 GB at once (a
# 32-bit process has 2 GB) is kept in WORK/artifacts and the search goes on. Then read each finding on
# the 32-bit build: fuzz_media.exe -runs=0 -timeout=60 FILE (README.md).
# Needs the sources the setup fetched (/var/cache/orvane/src); installs clang's fuzzer runtime when missing.
# usage: media_native.sh [SECONDS] [JOBS] [WORK]   (WORK default /tmp/orvane-media-native)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../../.." && pwd)
seconds=${1:-3600}
jobs=${2:-2}
work=${3:-/tmp/orvane-media-native}
src=${ORV_CACHE:-/var/cache/orvane}/src
command -v clang++ >/dev/null && ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 ||
  apt-get install -y -q clang libclang-rt-dev >/dev/null
mkdir -p "$work/artifacts" "$work/corpus"
if [ ! -x "$work/fuzz_media_native" ] || [ -n "$(find "$top/scripts/mediainfo-patches" "$here" -newer "$work/fuzz_media_native")" ]; then
  rm -rf "$work/src" "$work/build"
  mkdir -p "$work/src"
  tar -xf "$(ls "$src"/libzen_*.orig.tar.* | sort -V | tail -n1)" -C "$work/src"
  tar -xf "$(ls "$src"/libmediainfo_*.orig.tar.* | sort -V | tail -n1)" -C "$work/src"
  for p in "$top"/scripts/mediainfo-patches/*.patch; do patch -d "$work/src" -p1 --forward --quiet < "$p"; done
  flags="-O2 -g -fsanitize=fuzzer-no-link"
  CC=clang CXX=clang++ cmake -S "$work/src/MediaInfoLib/Project/CMake" -B "$work/build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DBUILD_SHARED_LIBS=OFF -DBUILD_ZENLIB=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_CURL=ON -DCMAKE_DISABLE_FIND_PACKAGE_TinyXML=ON >"$work/configure.log"
  cmake --build "$work/build" -j "$(nproc)" >"$work/build.log"
  clang++ -O1 -g -fsanitize=fuzzer -DUNICODE -D_UNICODE -I"$work/src/MediaInfoLib/Source" -I"$work/src/ZenLib/Source" \
    "$here/media_native_fuzz.cpp" "$work/build/libmediainfo.a" "$work/build/ZenLib/libzen.a" -lz -lpthread \
    -o "$work/fuzz_media_native"
fi
cp -n "$here/../corpus/media/"* "$work/corpus/"
cd "$work"
exec ./fuzz_media_native -fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -timeout=10 \
  -rss_limit_mb=3000 -malloc_limit_mb=1024 -max_total_time="$seconds" -max_len=65536 \
  -dict="$here/../media.dict" -artifact_prefix="$work/artifacts/" corpus
