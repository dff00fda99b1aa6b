#!/bin/sh
# Counts the system calls a click on the editor makes: runs the editor under
# `strace -c -f` on a private Xvfb server twice, once with 1 click and once with 1 + N
# clicks (bench/click_probe, the editor's pixel (2, 0) of character 0), and prints the
# difference divided by N for each system call, with the calls that stand for the event
# loop's passes (poll), the file reads (pread64) and the talk to the X server (writev,
# sendmsg, recvmsg, read). Font: a copy of samples/sample.font.
# Usage: bench/click_syscalls.sh [-n CLICKS] [BUILD_DIR]    (CLICKS 100)
# Exits 77 when strace, Xvfb or the probe is missing, 1 on any other failure.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
clicks=100
if [ "${1:-}" = -n ]; then clicks=$2; shift 2; fi
build=$(cd "${1:-$here/../build}" && pwd)
probe=$build/bench/click_probe
[ -x "$probe" ] || { echo "SKIP: $probe was not built"; exit 77; }
command -v strace >/dev/null || { echo "SKIP: strace is not installed"; exit 77; }
. "$here/common.sh"
cp "$here/../samples/sample.font" "$work/sample.font"

# count N OUT: strace's summary of a run with N clicks, as "name calls" lines.
count() {
  "$probe" -n "$1" --warmup 0 --click 43,77 -- \
    strace -f -c -o "$work/summary" "$build/velloquin" "$work/sample.font" >/dev/null ||
    { echo "the probe failed" >&2; exit 1; }
  # strace writes its summary as it detaches, after the probe has ended it.
  i=0
  while ! grep -q '^100.00' "$work/summary" 2>/dev/null; do
    i=$((i + 1))
    [ $i -le 100 ] || { echo "strace wrote no summary" >&2; exit 1; }
    sleep 0.1
  done
  awk 'NF >= 5 && $1 ~ /^[0-9.]+$/ && $NF != "total" { print $NF, $4 }' "$work/summary" >"$2"
}
count 1 "$work/one"
count $((clicks + 1)) "$work/many"
echo "System calls per click ($clicks clicks, sample font)"
awk -v n="$clicks" 'NR == FNR { one[$1] = $2; next }
  { per = ($2 - one[$1]) / n; if (per >= 0.05) printf "%-16s %8.2f\n", $1, per }' \
  "$work/one" "$work/many" | sort -k2 -nr
