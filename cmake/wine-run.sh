#!/bin/sh
# Runs a Windows program under Wine with a prefix of its own inside the build folder.
# The build folder is the folder of the program (every binary lands there).
dir=$(cd "$(dirname "$1")" && pwd)
export WINEPREFIX="${WINEPREFIX:-$dir/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec wine "$@"
