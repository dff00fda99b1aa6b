#!/bin/sh
# Fuzzes one target of the sanitizer build (build-asan/, as test.sh makes it) for a
# bounded time, starting from its seeds (tests/fuzz/corpus/TARGET) and every input that
# ever failed (tests/fuzz/crashes/TARGET). New inputs go to CORPUS, a directory kept
# between runs when given, else a temporary one. A failing input is written to
# build-asan/fuzz-findings/TARGET/ and the script exits 1.
# Usage: tests/fuzz/fuzz.sh TARGET SECONDS [CORPUS]     TARGET: font, bdf, text, codes, props, psf, hex or ttf
set -eu
cd "$(dirname "$0")/../.."
target="$1"
seconds="$2"
fuzzer="build-asan/tests/fuzz/${target}_fuzzer"
[ -x "$fuzzer" ] || { echo "$fuzzer is missing: run ./test.sh first"; exit 2; }

# The targets' own files go into a folder of this run's, removed with it even when a
# target dies.
scratch=$(mktemp -d)
export TMPDIR="$scratch"
if [ $# -ge 3 ]; then
  corpus="$3"
  mkdir -p "$corpus"
  trap 'rm -rf "$scratch"' EXIT
else
  corpus=$(mktemp -d)
  trap 'rm -rf "$scratch" "$corpus"' EXIT
fi
findings="build-asan/fuzz-findings/$target"
mkdir -p "$findings"

export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# The text, code-list, properties, console font and hex readers allocate little per input but
# often: AddressSanitizer's quarantine of freed memory, kept small for them, still holds
# many inputs' worth and spares the fresh pages that its default 256 MiB costs on every
# run. The editor and BDF targets free whole rasters and keep the default.
case "$target" in
  text | codes | props | psf | hex) export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=32}" ;;
esac
echo "Fuzzing $target for $seconds seconds"
"$fuzzer" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
  -artifact_prefix="$findings/" "$corpus" "tests/fuzz/corpus/$target" "tests/fuzz/crashes/$target" ||
  { echo "The $target fuzz target found a failure: see $findings/ and add the input to tests/fuzz/crashes/$target/"; exit 1; }
