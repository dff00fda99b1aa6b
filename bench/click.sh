#!/bin/sh
# Measures how long a click on the editor and a step of its slider take to reach the
# screen, against a bare Qt Widgets window that flips one 16 x 16 square of a white image
# on a click and asks Qt to repaint that square only, all on a private Xvfb server in one
# run. bench/click_probe sends each event with XTEST and times it until the window's
# screen area stops changing (DAMAGE), and sums the area repainted. Events:
#   click  a click on the editor's pixel (2, 0), flipping it on and off in turn
#   step   one press and release of the Left or Right key on the slider, in turn: a
#          step of the width and the end of the slider's operation
# on two fonts: worst (maximum width 16, height 16, every width 16, every pixel lit)
# and a copy of samples/sample.font (8 x 16), character 0 selected. The bare window is
# measured as well with a repaint of the whole window, for scale. Prints the medians of
# ROUNDS x EVENTS events of each kind, the kinds taken in turn within each round, and
# each kind's ratio to the bare window's square as the median of the rounds' ratios: the
# machine's pace drifts by a fifth and more from one minute to the next (the bare
# window's own median, in one run after another), and a round's kinds share its pace.
# Usage: bench/click.sh [-n EVENTS] [-r ROUNDS] [BUILD_DIR]    (EVENTS 12, ROUNDS 9)
# Exits 77 when Xvfb or the probe is missing, 1 on any other failure.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
events=12
rounds=9
while [ $# -gt 0 ]; do
  case $1 in
    -n) events=$2; shift 2 ;;
    -r) rounds=$2; shift 2 ;;
    *) break ;;
  esac
done
build=$(cd "${1:-$here/../build}" && pwd)
editor=$build/velloquin
bare=$build/bench/bare_window
probe=$build/bench/click_probe

# The probe is built where Xlib, XTEST, DAMAGE and XFIXES are installed.
. "$here/../tests/support/require_tools.sh"
vq_require_tools "$probe"
for file in "$editor" "$bare" "$build/velloquin-font"; do
  [ -x "$file" ] || { echo "no $file: build first" >&2; exit 1; }
done
. "$here/common.sh"

# The editor shows 16 x 16 squares from (8, 72) in its window: (43, 77) is pixel (2, 0).
at=43,77
cp "$here/../samples/sample.font" "$work/sample.font"
make_worst_font "$work/worst.font"

# measure NAME PROBE_OPTIONS... -- PROGRAM...: one run of the probe, its lines appended
# to NAME's list and kept as NAME's list for round $i.
measure() {
  name=$1
  shift
  "$probe" -n "$events" "$@" >"$work/$name.round$i" 2>>"$work/stderr" ||
    { cat "$work/stderr" >&2; exit 1; }
  cat "$work/$name.round$i" >>"$work/$name"
}

# The bare window has the size of the editor's window on the sample font.
i=0
measure sample_click --click $at -- "$editor" "$work/sample.font"
read -r width height <<EOF
$(sed -n 's/^window=\([0-9]*\)x\([0-9]*\)$/\1 \2/p' "$work/sample_click" | head -1)
EOF
: >"$work/sample_click"

i=0
while [ $i -lt "$rounds" ]; do
  measure bare --click $at -- "$bare" --flip "$width" "$height"
  measure whole --click $at -- "$bare" --flip-whole "$width" "$height"
  measure worst_click --click $at -- "$editor" "$work/worst.font"
  measure worst_step --keys Left,Right -- "$editor" "$work/worst.font"
  measure sample_click --click $at -- "$editor" "$work/sample.font"
  measure sample_step --keys Left,Right -- "$editor" "$work/sample.font"
  i=$((i + 1))
done

# ratios NAME: NAME's median over the bare window's, round by round, one a line.
ratios() {
  r=0
  while [ $r -lt "$rounds" ]; do
    echo "$(median ms "$work/$1.round$r") $(median ms "$work/bare.round$r")"
    r=$((r + 1))
  done | awk '{ print ($2 > 0) ? $1 / $2 : 0 }'
}

for name in bare whole worst_click worst_step sample_click sample_step; do
  ratios "$name" >"$work/$name.ratios"
  sed 's/^/ratio=/' "$work/$name.ratios" >"$work/$name.ratios.lines"
  echo "$name $(median ms "$work/$name") $(median bytes "$work/$name")" \
    "$(median rects "$work/$name") $(median ratio "$work/$name.ratios.lines")" \
    "$(sort -n "$work/$name.ratios" | head -1) $(sort -n "$work/$name.ratios" | tail -1)"
done | awk -v n=$((events * rounds)) -v rounds="$rounds" -v width="$width" -v height="$height" '
  { ms[$1] = $2; bytes[$1] = $3; rects[$1] = $4; ratio[$1] = $5; low[$1] = $6; high[$1] = $7 }
  END {
    printf "Click to screen on Xvfb, bare window %dx%d; medians of %d events each, in %d rounds\n", \
      width, height, n, rounds
    printf "%-30s %8s %8s %13s %12s %6s\n", "", "ms", "x bare", "range", "bytes/event", "rects"
    row("bare window, 16 x 16 square", "bare"); row("bare window, whole window", "whole")
    row("editor click, worst", "worst_click"); row("editor slider step, worst", "worst_step")
    row("editor click, sample", "sample_click"); row("editor slider step, sample", "sample_step")
    printf "x bare: the median of the rounds\047 ratios; range: the lowest and highest of them\n"
    printf "targets: the editor\047s click at most 1.3 x the bare window with its square, a step 1.5 x\n"
  }
  function row(title, name) {
    printf "%-30s %8.2f %8.2f %6.2f-%-6.2f %12d %6d\n", title, ms[name], ratio[name], low[name], \
      high[name], bytes[name], rects[name]
  }'
