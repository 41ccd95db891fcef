#!/bin/sh
# Builds everything and runs the main job: the command-line host shows the built plug-in.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
sh "$top/scripts/deps.sh"
sh "$top/scripts/build.sh"
"$top/build/linux/vsthost" info "$top/build/linux/Quellomat.so"
echo
echo "Plug-in libraries: $top/build/linux/Quellomat.so and $top/build/windows/Quellomat.dll"
