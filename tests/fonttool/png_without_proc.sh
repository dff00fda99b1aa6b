#!/bin/sh
# png draws the sheet from the font in memory: it needs neither /proc nor a display.
# Runs it in a mount namespace with an empty /proc and compares its picture with one
# made as usual. Exits 77 (skipped) where the namespace cannot be made.
# Usage: png_without_proc.sh VELLOQUIN_FONT SAMPLE_FONT
set -eu
tool=$1 font=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
if ! unshare -m sh -c 'mount -t tmpfs none /proc' 2>/dev/null; then
  echo "cannot make a mount namespace here: skipped"
  exit 77
fi
"$tool" png "$font" "$dir/usual.png" --scale 2
env -u DISPLAY -u WAYLAND_DISPLAY unshare -m sh -c '
  mount -t tmpfs none /proc
  test ! -e /proc/self || { echo "/proc is still there"; exit 1; }
  exec "$1" png "$2" "$3" --scale 2' sh "$tool" "$font" "$dir/hidden.png"
cmp "$dir/usual.png" "$dir/hidden.png"
echo "png without /proc: the same picture"
