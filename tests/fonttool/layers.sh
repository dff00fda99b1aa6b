#!/bin/sh
# The tool's layers as linked: velloquin-font holds none of the editor's open-font code
# (FontDocument, LastKnownFile) nor its file streams (TFileStream), and the formats'
# objects call nothing of the command line (Arguments, UsageError).
# Usage: layers.sh VELLOQUIN_FONT OBJECT... (the tool library's objects; those under
# formats/ are checked)
set -eu
tool=$1
shift
failed=0
symbols=$(nm -C "$tool")
for name in 'FontDocument::' 'LastKnownFile' 'TFileStream'; do
  found=$(printf '%s\n' "$symbols" | grep -F -- "$name" || true)
  if [ -n "$found" ]; then
    printf '%s links %s:\n%s\n' "$tool" "$name" "$(printf '%s\n' "$found" | head -n 5)"
    failed=1
  fi
done
checked=0
for object in "$@"; do
  case $object in
    */formats/*) ;;
    *) continue ;;
  esac
  checked=$((checked + 1))
  found=$(nm -C --undefined-only "$object" | grep -E 'Arguments::|UsageError' || true)
  if [ -n "$found" ]; then
    printf '%s calls the command line:\n%s\n' "$object" "$found"
    failed=1
  fi
done
if [ "$checked" -eq 0 ]; then
  echo "no objects of formats/ given"
  failed=1
fi
exit $failed
