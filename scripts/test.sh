#!/bin/sh
# Builds and runs the tests in stages, each in a build folder of its own configured by its
# preset in CMakePresets.json:
#   linux    the Linux tests (build/linux)
#   windows  the Windows tests, under Wine (build/windows)
#   asan     the Linux tests again under AddressSanitizer and UndefinedBehaviorSanitizer
#            (build/asan)
#   tsan     the concurrency tests under ThreadSanitizer (build/tsan)
#   fuzz     every fuzz harness for FUZZ_SECONDS seconds each, 30 unless set (build/fuzz, clang)
# Name the stages to run (sh scripts/test.sh linux asan); with none, all of them run. A stage
# whose tests fail fails the command once the other stages have run.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-30}
stages=${*:-linux windows asan tsan fuzz}
for stage in $stages; do
    case $stage in
    linux | windows | asan | tsan | fuzz) ;;
    *)
        echo "usage: sh scripts/test.sh [linux] [windows] [asan] [tsan] [fuzz]" >&2
        exit 2
        ;;
    esac
done
sh "$top/scripts/deps.sh"
cd "$top"

build() { # PRESET [CMAKE OPTION...]
    preset=$1
    shift
    cmake --preset "$preset" "$@" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
}
# Window tests need a display: every test runs inside one virtual X server, which does not
# reset when its last client leaves (a connection made at that moment would be refused).
display() {
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$@"
}
# The sanitizer builds stop a test program at the first report. Crashes are left to the system
# (tests that plant one in a fixture expect the plain signal).
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:handle_segv=0"
export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

status=0
for stage in $stages; do
    case $stage in
    linux)
        build linux
        display ctest --preset linux -j "$jobs" || status=1
        ;;
    windows)
        build windows
        # A fresh Wine prefix takes a while to create: make it once, before the tests run in
        # parallel.
        WINEPREFIX="$top/build/windows/wineprefix" WINEDEBUG=-all wineboot -i >/dev/null 2>&1 || true
        WINEPREFIX="$top/build/windows/wineprefix" wineserver -w || true
        display ctest --preset windows -j "$jobs" || status=1
        ;;
    asan)
        build asan
        display ctest --preset asan -j "$jobs" || status=1
        ;;
    tsan)
        build tsan
        ctest --preset tsan || status=1
        ;;
    fuzz)
        build fuzz "-DQUELLOMAT_FUZZ_SECONDS=$fuzz_seconds"
        ctest --preset fuzz -j "$jobs" || status=1
        ;;
    esac
done
exit $status
