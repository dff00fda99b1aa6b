#!/bin/sh
# to-bmfont's text form printed by Debian's LÖVE 11 on a private Xvfb server
# (love_print.js); skipped (77) when LÖVE, Xvfb, node or the npm packages are missing.
#   love_print.sh VELLOQUIN_FONT SAMPLE_FONT
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/require_tools.sh"
dejavu=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
vq_require_tools love Xvfb node "$here/node_modules/pngjs" "$dejavu"
work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
mkdir "$work/fonts"
HOME="$work" node "$here/love_print.js" "$1" "$2" "$dejavu" "$work/fonts"
