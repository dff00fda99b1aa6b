#!/bin/sh
# Sets up a fresh Debian 12 machine, builds everything into build/ and runs every test.
# Exits non-zero on any failure.
set -eu
cd "$(dirname "$0")"
. tools/setup.sh

# The end-to-end test drives the real program on Xvfb with xdotool.
vq_install_packages $VQ_BUILD_PACKAGES xvfb xauth xdotool imagemagick python3 util-linux
vq_build build
cd build
ctest --output-on-failure -j "$(nproc)"
