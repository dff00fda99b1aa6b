#!/bin/sh
# The tool's layers as linked.
# - velloquin-font holds none of the editor's open-font code (FontDocument,
#   LastKnownFile) nor its file streams (TFileStream).
# - The formats library calls nothing of ours but the font format: no symbol it needs
#   is defined by the tool (the command line, the files), the editor, its document or
#   streams, the drawing or the platform layer.
# Usage: layers.sh VELLOQUIN_FONT FORMATS_LIBRARY OTHER_LIBRARY... (the archives of
# every library of ours but the font format's)
set -eu
tool=$1
formats=$2
shift 2
failed=0
symbols=$(nm -C "$tool")
for name in 'FontDocument::' 'LastKnownFile' 'TFileStream'; do
  found=$(printf '%s\n' "$symbols" | grep -F -- "$name" || true)
  if [ -n "$found" ]; then
    printf '%s links %s:\n%s\n' "$tool" "$name" "$(printf '%s\n' "$found" | head -n 5)"
    failed=1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
nm --undefined-only "$formats" | awk 'NF == 2 && $1 == "U" { print $2 }' | sort -u >"$work/needed"
if [ ! -s "$work/needed" ]; then
  echo "$formats needs no symbol at all: not the formats library?"
  exit 1
fi
for library in "$@"; do
  nm --defined-only "$library" 2>/dev/null |
    awk 'NF == 3 && $2 ~ /^[TDBRVW]$/ { print $3 }' | sort -u >"$work/defined"
  found=$(comm -12 "$work/needed" "$work/defined" | c++filt | head -n 5)
  if [ -n "$found" ]; then
    printf '%s calls %s:\n%s\n' "$formats" "$(basename "$library")" "$found"
    failed=1
  fi
done
exit $failed
