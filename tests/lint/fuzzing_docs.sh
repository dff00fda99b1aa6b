#!/bin/bash
# docs/development.md against the fuzz targets as they are: every target that
# tests/fuzz/CMakeLists.txt builds has its paragraph in the Fuzzing section and its
# regression run named there, the section counts them right, the sentences that name
# targets name the ones test.sh fuzzes for 30 seconds and for 15 and the ones fuzz.sh
# gives a small quarantine, and the table of their speeds has a row for each target
# or names it as not in the table yet.
# Usage: fuzzing_docs.sh SOURCE_DIR
set -euo pipefail
src=$1
docs="$src/docs/development.md"
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
# The words of "$1", sorted one a line, for comparing lists.
words() { tr -s ' ,|' '\n' <<<"$1" | sed '/^$/d' | sort; }
# The `quoted` names in "$1", sorted one a line.
quoted() { grep -o '`[a-z]*`' <<<"$1" | tr -d '`' | sort || true; }
same() {
  [ "$(words "$2")" = "$(words "$3")" ] ||
    fail "$1: '$(words "$2" | xargs)', where the build has '$(words "$3" | xargs)'"
}

# The targets, as the first foreach of the fuzz build lists them.
targets=$(sed -n 's/^foreach(target \([a-z ]*\))$/\1/p' "$src/tests/fuzz/CMakeLists.txt" | head -n 1)
[ -n "$targets" ] || { echo "FAIL: no fuzz targets found in tests/fuzz/CMakeLists.txt" >&2; exit 1; }
# test.sh's two loops: the long runs ("$seconds"), then the quick ones ("$quick").
long=$(awk '/^for target in/ { list = $0 } /fuzz\.sh "\$target" "\$seconds"/ { print list }' "$src/test.sh" |
  sed 's/^for target in \(.*\); do$/\1/')
quick=$(awk '/^for target in/ { list = $0 } /fuzz\.sh "\$target" "\$quick"/ { print list }' "$src/test.sh" |
  sed 's/^for target in \(.*\); do$/\1/')
same "test.sh fuzzes" "$long $quick" "$targets"
# fuzz.sh's small quarantine.
small=$(sed -n 's/^ *\([a-z |]*\)) export ASAN_OPTIONS=.*quarantine_size_mb=32.*/\1/p' "$src/tests/fuzz/fuzz.sh")
[ -n "$small" ] || fail "no small quarantine found in tests/fuzz/fuzz.sh"

# The Fuzzing section, and each paragraph of the file on one line.
section=$(sed -n '/^## Fuzzing$/,/^## [^F]/p' "$docs")
[ -n "$section" ] || { echo "FAIL: docs/development.md has no Fuzzing section" >&2; exit 1; }
paragraphs=$(awk 'BEGIN { RS = ""; ORS = "\n" } { gsub(/\n */, " "); print }' "$docs")

count=$(wc -w <<<"$targets")
numbers=(Zero One Two Three Four Five Six Seven Eight Nine Ten Eleven Twelve)
grep -q "^${numbers[$count]} libFuzzer targets" <<<"$section" ||
  fail "the Fuzzing section does not start with '${numbers[$count]} libFuzzer targets'"
for target in $targets; do
  grep -q "^- \`${target}_fuzzer\`: " <<<"$section" || fail "no paragraph for ${target}_fuzzer"
  grep -q "\`${target}_fuzz_regressions\`" <<<"$(tr '\n' ' ' <<<"$section")" ||
    fail "${target}_fuzz_regressions is not named among the regression runs"
done

# "3. runs the fuzz targets `font`, ... for 30 seconds each and `text`, ... for 15"
step=$(grep -o '3\. runs the fuzz targets.*' <<<"$paragraphs" || true)
[ -n "$step" ] || fail "no step '3. runs the fuzz targets' in Building and testing"
same "the 30-second targets in Building and testing" "$(quoted "${step%%for 30 seconds*}")" "$long"
rest=${step#*for 30 seconds}
same "the 15-second targets in Building and testing" "$(quoted "${rest%%for 15*}")" "$quick"

# "For `text`, ... `fuzz.sh` keeps AddressSanitizer's quarantine ... `font`, ... keep the default."
paragraph=$(grep 'quarantine_size_mb=32' <<<"$paragraphs" || true)
sentence=${paragraph#*For }
same "the targets with a small quarantine" "$(quoted "${sentence%%\`fuzz.sh\` keeps*}")" "$small"
rest=${paragraph##*every allocation fresh pages. }
same "the targets that keep the default quarantine" "$(quoted "${rest%%free whole rasters*}")" \
  "$(comm -23 <(words "$targets") <(words "$small"))"

# "How fast the targets run": a row for each target, or the target named among those
# "not in the table yet"; and no row for a target there is not.
speed=$(sed -n '/^### How fast the targets run$/,/^##/p' "$docs")
[ -n "$speed" ] || fail "the Fuzzing section has no 'How fast the targets run'"
rows=$(sed -n 's/^| `\([a-z]*\)_fuzzer` |.*/\1/p' <<<"$speed")
later=$(grep -o '.*not in the table' <<<"$(awk 'BEGIN { RS = ""; ORS = "\n" } { gsub(/\n */, " "); print }' <<<"$speed")" |
  grep -o '`[a-z]*_fuzzer`' | sed 's/`\(.*\)_fuzzer`/\1/' || true)
same "the targets of the speed table and those not in it yet" "$rows $later" "$targets"

[ "$failed" = 0 ] && echo PASS
exit "$failed"
