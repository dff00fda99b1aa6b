# Sourced by the benchmark scripts: makes a scratch folder, $work, and starts a private
# Xvfb server for the programs measured (DISPLAY and QT_QPA_PLATFORM=xcb exported); both
# go when the script exits. Skipped (77) when Xvfb is not installed.
. "$here/../tests/support/require_tools.sh"
vq_require_tools Xvfb
work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# Without -noreset the server resets whenever its last client leaves, and refuses the
# next program's connection while it does.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
i=0
while [ ! -s "$work/display" ]; do
  i=$((i + 1))
  [ $i -le 100 ] || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
DISPLAY=":$(cat "$work/display")"
QT_QPA_PLATFORM=xcb
export DISPLAY QT_QPA_PLATFORM

# median FIELD FILE...: the median of the values FIELD=<number> on the files' lines.
median() {
  field=$1
  shift
  sed -n "s/.*$field=\([0-9.]*\).*/\1/p" "$@" | sort -n |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# make_worst_font FILE: the font that asks most of a redraw: maximum width 16, height 16,
# every width 16, every pixel lit; $build/velloquin-font lays it out and lights it.
make_worst_font() {
  "$build/velloquin-font" new "$1.blank" --max-width 16 --height 16 &&
    "$build/velloquin-font" show "$1.blank" | tr . '#' | "$build/velloquin-font" from-text - "$1" &&
    rm "$1.blank"
}
