#!/bin/bash
# clang-tidy, with the checks of the tree's .clang-tidy, over every source file of ours
# in BUILD_DIR/compile_commands.json (not the build's generated files); fails on any
# finding, which .clang-tidy makes an error.
# Usage: clang_tidy.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$(cd "$1" && pwd) build=$2
. "$src/tests/support/require_tools.sh"
vq_require_tools clang-tidy run-clang-tidy "$build/compile_commands.json"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
run-clang-tidy -quiet -p "$build" -j "$(nproc)" \
  "^$src/(app|bench|font|platform|tests|tools|velloquin-font|views)/" >"$log" 2>&1 || status=$?
files=$(grep -c '^clang-tidy' "$log" || true)
if [ "$status" != 0 ]; then
  # The findings and what clang says with them, without the commands run.
  grep -v '^clang-tidy' "$log" | grep -v '^[0-9]* warnings\? generated\.$' >&2
  echo "FAIL: clang-tidy has findings in the $files files it read" >&2
  exit 1
fi
[ "$files" -gt 0 ] || { echo "FAIL: clang-tidy read no file" >&2; exit 1; }
echo "PASS: $files files"
