#!/bin/bash
# README.md as the user's tour: at most 300 lines (the reference is the help and the
# manual pages, the walk-throughs docs/tutorial.md), and its table of commands has a
# row for each command "velloquin-font --help" lists, and none for another.
# Usage: readme_tour.sh README.md VELLOQUIN_FONT
set -euo pipefail
readme=$1 tool=$2
failed=0
lines=$(wc -l <"$readme")
[ "$lines" -le 300 ] || { echo "FAIL: README.md has $lines lines, more than 300" >&2; failed=1; }
rows=$(sed -n 's/^| `\([a-z][a-z-]*\)` |.*/\1/p' "$readme" | sort)
commands=$("$tool" --help | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p' | sort)
[ "$rows" = "$commands" ] || {
  echo "FAIL: README.md's table of commands differs from velloquin-font --help (- README, + --help):" >&2
  diff <(echo "$rows") <(echo "$commands") >&2 || true
  failed=1
}
[ "$failed" = 0 ] && echo "PASS ($lines lines)"
exit "$failed"
