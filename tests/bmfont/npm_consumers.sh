#!/bin/sh
# to-bmfont's output read by the npm readers (consumers.js), as installed into
# node_modules here by ./test.sh (npm ci); skipped (77) when node or they are missing.
#   npm_consumers.sh VELLOQUIN_FONT SAMPLE_FONT
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/require_tools.sh"
dejavu=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
vq_require_tools node "$here/node_modules/load-bmfont" "$here/node_modules/layout-bmfont-text" \
  "$here/node_modules/pngjs" "$dejavu"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
node "$here/consumers.js" "$1" "$2" "$dejavu" "$work"
