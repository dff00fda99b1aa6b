# Sourced by the benchmark scripts: makes a scratch folder, $work, and starts a private
# Xvfb server for the programs measured (DISPLAY and QT_QPA_PLATFORM=xcb exported); both
# go when the script exits. Exits 77 when Xvfb is not installed.
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 77; }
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
# every width 16, every pixel lit.
make_worst_font() {
  python3 - "$1" <<'PYTHON'
import struct, sys
font = bytearray(968 + 32 * 241)
struct.pack_into("<HH", font, 0, 16, 16)
for i in range(241):
    struct.pack_into("<HH", font, 4 + 4 * i, 968 + 32 * i, 16)
    struct.pack_into("<16H", font, 968 + 32 * i, *[0xFFFF] * 16)
open(sys.argv[1], "wb").write(font)
PYTHON
}
