#!/bin/sh
# Sets up a fresh Debian 12 machine, builds the editor into build/ and starts it on FONT.
# Without FONT it opens build/sample.font, a working copy of samples/sample.font made
# once, so the bundled file stays untouched.
# Usage: ./run.sh [FONT]
set -eu
cd "$(dirname "$0")"
. tools/setup.sh

vq_install_packages $VQ_BUILD_PACKAGES
echo "Building the editor into build/ ..."
vq_build_targets build velloquin velloquin-font >/dev/null

if [ $# -ge 1 ]; then
  font="$1"
else
  font=build/sample.font
  [ -e "$font" ] || cp samples/sample.font "$font"
fi
exec build/velloquin "$font"
