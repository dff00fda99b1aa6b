#!/bin/sh
# Sets up a fresh Debian 12 machine, builds everything and runs every test, with the
# presets of CMakePresets.json:
#   build/       dev: the normal build: unit, window, end-to-end, install and package
#                tests, clang-tidy, benchmark smoke runs
#   build-asan/  asan: clang with AddressSanitizer and UndefinedBehaviorSanitizer: the
#                same tests again, then each fuzz target for a bounded time
# Both build with warnings as errors. Every outside program the tests use is installed
# here, so a test that finds one missing fails rather than skips
# (VELLOQUIN_REQUIRE_TOOLS=1). Exits non-zero on any failure.
set -eu
cd "$(dirname "$0")"
. tools/setup.sh

# The end-to-end test drives the real program on Xvfb with xdotool; the benchmarks'
# probes talk to Xvfb with Xlib, XTEST, DAMAGE and XFIXES; the install test validates the
# desktop entry and the manual pages; the tool's tests take real X11 fonts (xfonts-base,
# through pcf2bdf; bdftopcf of xfonts-utils) in and out, feed its BDF to bdf2psf and
# through FontForge and back, read and write console fonts beside kbd's tools and
# Unifont's hex beside unifont.hex and unifont-bin's tools, and render outline fonts as
# otf2bdf does (fontforge, not fontforge-nox, which unifont-bin's dependency on fontforge
# would remove), fontconfig listing our BDF's style, and make a WOFF2 font (woff2) for
# the files the tool and the editor name; the OpenType fonts the tool writes are read by
# fontconfig, drawn by Pango (pango1.0-tools' pango-view) and by a headless Chromium
# from a web page, shaped by HarfBuzz (libharfbuzz-bin's hb-shape) and checked by the
# OpenType Sanitizer (opentype-sanitizer), the WOFF2 made with libwoff-dev; mke2fs and mount make the small file systems
# of the safety and end-to-end tests; clang brings the sanitizers and libFuzzer;
# clang-tidy and clang-format check the tree, lintian the Debian package; Node.js and npm bring the
# BMFont readers of tests/bmfont (npm ci, from its package-lock.json), LÖVE draws our
# BMFont on Xvfb.
vq_install_packages $VQ_BUILD_PACKAGES xvfb xauth xdotool imagemagick python3 util-linux strace e2fsprogs mount \
  libx11-dev libxtst-dev libxdamage-dev libxfixes-dev desktop-file-utils groff-base shared-mime-info \
  xfonts-base xfonts-utils pcf2bdf bdf2psf fontforge kbd console-setup-linux unifont unifont-bin \
  otf2bdf fontconfig woff2 libwoff-dev opentype-sanitizer libharfbuzz-bin pango1.0-tools chromium \
  zlib1g-dev clang libclang-rt-14-dev clang-tidy clang-format lintian file git nodejs love
# Debian's npm, unless a Node.js of another source brings its own (and conflicts with it).
command -v npm >/dev/null || vq_install_packages npm
(cd tests/bmfont && npm ci --no-audit --no-fund)
export VELLOQUIN_REQUIRE_TOOLS=1

cmake --preset dev && cmake --build --preset dev -j "$(nproc)"
ctest --preset dev -j "$(nproc)"

if ! command -v clang++ >/dev/null; then
  echo "clang++ is missing: skipping the sanitizer build and the fuzz run"
  exit 0
fi
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cmake --preset asan && cmake --build --preset asan -j "$(nproc)"
ctest --preset asan -j "$(nproc)"

# The editor, BDF and TrueType fuzz targets for VELLOQUIN_FUZZ_SECONDS (default 30) each,
# the text, code-list, properties, console font and hex readers, thousands of inputs a
# second, for half of that.
seconds="${VELLOQUIN_FUZZ_SECONDS:-30}"
quick=$((seconds / 2 > 0 ? seconds / 2 : 1))
for target in font bdf ttf; do
  tests/fuzz/fuzz.sh "$target" "$seconds"
done
for target in text codes props psf hex; do
  tests/fuzz/fuzz.sh "$target" "$quick"
done
