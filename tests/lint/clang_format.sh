#!/bin/bash
# Every C and C++ file git tracks in SOURCE_DIR is as clang-format (with the tree's
# .clang-format) writes it; fails naming each file that differs and how.
# Usage: clang_format.sh SOURCE_DIR
set -euo pipefail
src=$(cd "$1" && pwd)
. "$src/tests/support/require_tools.sh"
vq_require_tools clang-format git
cd "$src"
# The files are the ones git tracks: a tree without its history has no list to check.
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "SKIP: $src is not a git checkout"
  exit 77
fi
mapfile -t files < <(git ls-files -- '*.c' '*.cpp' '*.h')
[ "${#files[@]}" -gt 0 ] || { echo "FAIL: git lists no C or C++ file" >&2; exit 1; }
differ=()
for file in "${files[@]}"; do
  if ! clang-format --style=file "$file" | cmp -s - "$file"; then
    differ+=("$file")
    clang-format --style=file "$file" | diff -u --label "$file" --label "$file (formatted)" "$file" - | head -n 20 >&2 || true
  fi
done
if [ "${#differ[@]}" -gt 0 ]; then
  echo "FAIL: ${#differ[@]} of ${#files[@]} files differ from clang-format:" "${differ[@]}" >&2
  echo "      (clang-format -i FILE... formats them)" >&2
  exit 1
fi
echo "PASS: ${#files[@]} files"
