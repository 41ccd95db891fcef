#!/bin/sh
# Builds everything for both platforms: build/linux (native .so, tools, tests, benchmarks)
# and build/windows (the .dll and its test programs, cross-built with MinGW-w64).
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
cmake -S "$top" -B "$top/build/linux" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$top/build/linux" -j "$jobs"
cmake -S "$top" -B "$top/build/windows" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$top/build/windows" -j "$jobs"
