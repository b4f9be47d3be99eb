#!/usr/bin/env bash
# build.sh BUILD_DIR [TARGET...]: configures and builds the program folder, the tools and the tests (or
# only the targets named, such as windows_program_folder: the folder for Windows and what it needs).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="${1:-build}"
shift || true
cmake -S "$top" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" ${1:+--target "$@"}
