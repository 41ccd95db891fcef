#!/bin/sh
# Builds for both platforms, or for those named (sh scripts/build.sh linux): build/linux
# (native .so, LV2 bundle, tools, tests, benchmarks) and build/windows (the .dll and its test
# programs, cross-built with MinGW-w64), each configured by its preset in CMakePresets.json.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
cd "$top"
for preset in ${*:-linux windows}; do
    case $preset in
    linux | windows) ;;
    *)
        echo "usage: sh scripts/build.sh [linux] [windows]" >&2
        exit 2
        ;;
    esac
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
done
