#!/bin/sh
# Installs the Debian packages the build, the tools and the tests need, when missing.
set -e
packages="cmake g++ make pkg-config libgtest-dev libgmock-dev googletest libbenchmark-dev
  libcairo2-dev libx11-dev libxext-dev libxtst-dev libsndfile1-dev fonts-liberation fontconfig
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 xvfb xauth
  dpkg-dev file unzip
  dpf-plugins-vst valgrind clang libclang-rt-14-dev
  lv2-dev lilv-utils liblilv-dev lv2file lv2proc ecasound jalv jackd2 sordi xdotool x11-utils x11-xserver-utils
  ardour qtractor imagemagick"
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    # shellcheck disable=SC2086
    apt-get install -y -q $missing
fi
