#!/bin/sh
# Builds everything and runs all tests: the Linux ones natively, the Windows ones under Wine.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
sh "$top/scripts/deps.sh"
sh "$top/scripts/build.sh"
# A fresh Wine prefix takes a while to create: make it once, before the tests run in parallel.
WINEPREFIX="$top/build/windows/wineprefix" WINEDEBUG=-all wineboot -i >/dev/null 2>&1 || true
WINEPREFIX="$top/build/windows/wineprefix" wineserver -w || true
# Window tests need a display: every test runs inside one virtual X server.
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$top/build/linux" --output-on-failure -j "$(nproc)" || status=1
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$top/build/windows" --output-on-failure -j "$(nproc)" || status=1
exit $status
