#!/bin/sh
# Measures the editor's start-up on the sample font against a bare Qt Widgets window of
# the same size, both on a private Xvfb server, in one run: the time from the exec until
# the window is mapped, until the sheet's region shows the drawn sheet (the bare window:
# its white image in the same region), and the peak resident memory (VmHWM). A third
# program, the bare window with one text label like the editor's, shows what the first
# text costs. Prints the medians of RUNS runs of each, taken in turn, with the ratios and
# differences to the bare window.
# Usage: bench/startup.sh [-n RUNS] [BUILD_DIR]    (RUNS 9, BUILD_DIR build)
# Exits 77 when Xvfb or the probe is missing, 1 on any other failure.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
runs=9
if [ "${1:-}" = "-n" ]; then
  runs=$2
  shift 2
fi
build=$(cd "${1:-$here/../build}" && pwd)
editor=$build/velloquin
bare=$build/bench/bare_window
probe=$build/bench/startup_probe
sample=$here/../samples/sample.font

# The probe is built where Xlib is installed.
. "$here/../tests/support/require_tools.sh"
vq_require_tools "$probe"
for file in "$editor" "$bare"; do
  [ -x "$file" ] || { echo "no $file: build first" >&2; exit 1; }
done
. "$here/common.sh"

# A copy, so that the bundled file is never opened for writing.
cp "$sample" "$work/sample.font"
read -r max_width char_height <<EOF
$(od -An -tu2 -N4 "$work/sample.font")
EOF
region="0,336,$((44 * max_width)),$((22 * char_height))"

# probe NAME MODE PICTURE PROGRAM... : one start, its figures appended to NAME's list.
# With --expect, the peak memory is read 300 ms after the first frame.
probe() {
  name=$1 mode=$2 picture=$3
  shift 3
  line=$("$probe" --region "$region" "$mode" "$picture" --settle 300 -- "$@" 2>>"$work/stderr") ||
    { cat "$work/stderr" >&2; exit 1; }
  echo "$line" >>"$work/$name"
}

# The pictures that mark the first frame, taken once the windows have settled; the
# first starts also warm the caches.
probe editor.ref --capture "$work/editor.pic" "$editor" "$work/sample.font"
read -r width height <<EOF
$(sed -n 's/.*window=\([0-9]*\)x\([0-9]*\).*/\1 \2/p' "$work/editor.ref")
EOF
caption="Zeichen No.: 0dez"
probe bare.ref --capture "$work/bare.pic" "$bare" "$width" "$height"
probe label.ref --capture "$work/label.pic" "$bare" "$width" "$height" "$caption"

i=0
while [ $i -lt "$runs" ]; do
  probe editor --expect "$work/editor.pic" "$editor" "$work/sample.font"
  probe bare --expect "$work/bare.pic" "$bare" "$width" "$height"
  probe label --expect "$work/label.pic" "$bare" "$width" "$height" "$caption"
  i=$((i + 1))
done

{
  for name in editor bare label; do
    echo "$name $(median mapped_ms "$work/$name") $(median drawn_ms "$work/$name")" \
      "$(median peak_kib "$work/$name")"
  done
} | awk -v runs="$runs" -v width="$width" -v height="$height" '
  { mapped[$1] = $2; drawn[$1] = $3; peak[$1] = $4 / 1024 }
  END {
    printf "Start-up on the sample font, window %dx%d, Xvfb; medians of %d runs each\n", width, height, runs
    printf "%-26s %12s %12s %8s %16s %8s\n", "", "mapped (ms)", "drawn (ms)", "x bare", \
      "peak RSS (MiB)", "- bare"
    row("velloquin", "editor"); row("bare Qt Widgets window", "bare")
    row("bare window + one label", "label")
    printf "targets: velloquin drawn <= 1.2 x bare (now %.2f), peak <= bare + 8 MiB (now %+.1f)\n", \
      drawn["editor"] / drawn["bare"], peak["editor"] - peak["bare"]
  }
  function row(title, name) {
    printf "%-26s %12.1f %12.1f %8.2f %16.1f %+8.1f\n", title, mapped[name], drawn[name], \
      drawn[name] / drawn["bare"], peak[name], peak[name] - peak["bare"]
  }'
