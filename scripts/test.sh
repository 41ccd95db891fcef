#!/bin/sh
# Builds everything and runs all tests: the Linux ones natively, the Windows ones under Wine;
# then the Linux tests again under AddressSanitizer and UndefinedBehaviorSanitizer (build/asan),
# the concurrency tests under ThreadSanitizer (build/tsan), and every fuzz harness for
# FUZZ_SECONDS seconds each (30 unless set; build/fuzz, clang).
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-30}
sh "$top/scripts/deps.sh"
sh "$top/scripts/build.sh"
# A fresh Wine prefix takes a while to create: make it once, before the tests run in parallel.
WINEPREFIX="$top/build/windows/wineprefix" WINEDEBUG=-all wineboot -i >/dev/null 2>&1 || true
WINEPREFIX="$top/build/windows/wineprefix" wineserver -w || true
# Window tests need a display: every test runs inside one virtual X server, which does not
# reset when its last client leaves (a connection made at that moment would be refused).
display() {
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$@"
}
status=0
display ctest --test-dir "$top/build/linux" --output-on-failure -j "$jobs" || status=1
display ctest --test-dir "$top/build/windows" --output-on-failure -j "$jobs" || status=1

# The sanitizer builds stop a test program at the first report. Crashes are left to the system
# (tests that plant one in a fixture expect the plain signal).
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:handle_segv=0"
export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
sanitized() { # FOLDER SANITIZER
    cmake -S "$top" -B "$top/build/$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DQUELLOMAT_BENCH=OFF "-DQUELLOMAT_SANITIZE=$2" \
        >/dev/null
}
sanitized asan address
cmake --build "$top/build/asan" -j "$jobs"
display ctest --test-dir "$top/build/asan" --output-on-failure -j "$jobs" || status=1
sanitized tsan thread
cmake --build "$top/build/tsan" -j "$jobs" --target Quellomat concurrency_tests
ctest --test-dir "$top/build/tsan" -L concurrency --output-on-failure || status=1

CC=clang CXX=clang++ cmake -S "$top" -B "$top/build/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUELLOMAT_FUZZ=ON -DQUELLOMAT_TESTS=OFF -DQUELLOMAT_TOOLS=OFF -DQUELLOMAT_BENCH=OFF \
    "-DQUELLOMAT_FUZZ_SECONDS=$fuzz_seconds" >/dev/null
cmake --build "$top/build/fuzz" -j "$jobs" --target fuzzers
ctest --test-dir "$top/build/fuzz" -L fuzz --output-on-failure -j "$jobs" || status=1
exit $status
