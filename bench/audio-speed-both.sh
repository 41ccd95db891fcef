#!/bin/sh
# Runs audio_speed of a Linux build and of a Windows build (under Wine) with the same options and
# prints their figures side by side: real-time factors (median of the repetitions) and cycles per
# oversampled step (per sample for the silent cases), and the .dll's speed as a share of the .so's.
#
#     bench/audio-speed-both.sh [LINUX_BUILD [WINDOWS_BUILD]] [audio_speed options...]
#
# The builds default to build/linux and build/windows.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
linux="$top/build/linux"
windows="$top/build/windows"
case "$1" in -*|"") ;; *) linux=$(cd "$1" && pwd); shift ;; esac
case "$1" in -*|"") ;; *) windows=$(cd "$1" && pwd); shift ;; esac

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$linux/audio_speed" "$@" > "$out/linux"
"$top/cmake/wine-run.sh" "$windows/audio_speed.exe" "$@" 2>/dev/null | tr -d '\r' > "$out/windows"
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"
head -1 "$out/linux"
head -1 "$out/windows"
# Case names are the text before the figures: everything but the last three fields (the unit
# "per sample" makes two more).
awk '
    function key(line,   n, f, i, k) {
        n = split(line, f, " ")
        last = (f[n] == "sample") ? n - 5 : n - 3
        k = f[1]
        for (i = 2; i <= last; i++) k = k " " f[i]
        return k
    }
    FNR == 1 || FNR == 2 { next }
    FILENAME ~ /linux$/ { n = split($0, f, " "); l = (f[n] == "sample") ? n - 2 : n
                          k = key($0); order[++count] = k; lx[k] = f[l - 2]; lc[k] = f[l] }
    FILENAME ~ /windows$/ { n = split($0, f, " "); l = (f[n] == "sample") ? n - 2 : n
                            k = key($0); wx[k] = f[l - 2]; wc[k] = f[l] }
    END {
        printf "%-44s %10s %10s %10s %10s %8s\n", "case", ".so x rt", ".dll x rt", ".so cyc", ".dll cyc", ".dll/.so"
        for (i = 1; i <= count; i++) {
            k = order[i]
            printf "%-44s %10s %10s %10s %10s %8.2f\n", k, lx[k], wx[k], lc[k], wc[k], (lx[k] > 0 ? wx[k] / lx[k] : 0)
        }
    }' "$out/linux" "$out/windows"
