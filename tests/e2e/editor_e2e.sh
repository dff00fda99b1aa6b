#!/bin/bash
# Drives the real editor on a private Xvfb server with the real mouse and keyboard
# (xdotool): picks a character, flips pixels, moves the slider by key, checks the file's
# bytes, the title and the screen, holds a second instance off with the error box,
# closes the window. Also leaves a screenshot of the editor on the sample font.
# Usage: editor_e2e.sh VELLOQUIN SAMPLE_FONT OUTPUT_DIR FAIL_READ_LIBRARY
set -euo pipefail
exe=$1 sample=$2 out=$3 fail_read=$4
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/require_tools.sh"
vq_require_tools Xvfb xdotool convert import python3 flock
mkdir -p "$out"
work=$(mktemp -d)
pids=()
mounted=""
cleanup() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  if [ -n "$mounted" ]; then
    # The programs killed hold files on it until they are gone.
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    umount "$mounted" || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

# The first visible window named by the pattern $1, once there is one (up to 60 s).
# xdotool's list is taken whole before the first line is cut: under pipefail, head
# leaving early would fail xdotool still writing. A search that ends in an X error (a
# window gone while it was looked at) is made again.
first_window() {
  local ids="" end=$((SECONDS + 60))
  while [ -z "$ids" ] && [ "$SECONDS" -lt "$end" ]; do
    ids=$(timeout $((end - SECONDS)) xdotool search --sync --onlyvisible --name "$1") || true
  done
  [ -n "$ids" ] || fail "no window named '$1' after 60 s"
  printf '%s\n' "${ids%%$'\n'*}"
}

# The word at byte position $2 of file $1.
word() { python3 -c 'import sys; b = open(sys.argv[1], "rb").read(); p = int(sys.argv[2]); print(b[p] | b[p + 1] << 8)' "$1" "$2"; }

# Waits until the window $1's title is $2.
await_title() {
  for _ in $(seq 100); do [ "$(xdotool getwindowname "$1")" = "$2" ] && return 0; sleep 0.05; done
  fail "title is '$(xdotool getwindowname "$1")', expected '$2'"
}

# The screen region (x y w h) sampled down to (cols rows): '#' black, '.' white.
picture() {
  import -window root "$work/shot.png"
  convert "$work/shot.png" -crop "$3x$4+$1+$2" +repage -sample "$5x$6!" -threshold 50% \
    -compress none pbm:- | tail -n +3 | tr -d ' \n' | tr 01 '.#' | fold -w "$5"
  echo
}

# Waits up to 5 s for the screen region to show the expected rows.
expect_picture() {  # expected-rows... -- x y w h cols rows
  local expected=() got
  while [ "$1" != "--" ]; do expected+=("$1"); shift; done
  shift
  for _ in $(seq 25); do
    got=$(picture "$@")
    [ "$got" = "$(printf '%s\n' "${expected[@]}")" ] && return 0
    sleep 0.2
  done
  fail "screen region $* shows
$got
expected
$(printf '%s\n' "${expected[@]}")"
}

# Waits up to 5 s for the word at byte $2 of file $1 to be $3.
await_word() {
  for _ in $(seq 100); do [ "$(word "$1" "$2")" = "$3" ] && return 0; sleep 0.05; done
  fail "word at $2 of $1 is $(word "$1" "$2"), expected $3 ($4)"
}

# Waits until window $1 has the size $2 x $3, which it takes once the font is loaded;
# leaves its position in X and Y.
await_size() {
  for _ in $(seq 100); do
    eval "$(xdotool getwindowgeometry --shell "$1")"
    [ "$WIDTH x $HEIGHT" = "$2 x $3" ] && return 0
    sleep 0.05
  done
  fail "window is $WIDTH x $HEIGHT, expected $2 x $3"
}

# A font of 8 x 10: every character 8 wide, character 23 5 wide with column 0 of row 1 lit.
font="$work/test.font"
python3 - "$font" <<'PY'
import struct, sys
b = bytearray(968 + 32 * 241)
struct.pack_into("<HH", b, 0, 8, 10)
for i in range(241):
    struct.pack_into("<HH", b, 4 + 4 * i, 968 + 32 * i, 8)
struct.pack_into("<H", b, 6 + 4 * 23, 5)
struct.pack_into("<H", b, 968 + 32 * 23 + 2, 0x8000)
open(sys.argv[1], "wb").write(b)
PY

echo "no argument: the program ends at once with status 0"
timeout 20 "$exe" || fail "exit status $? without an argument"

echo "start on the test font"
"$exe" "$font" 2>"$work/first.err" &
first=$!
pids+=($first)
win=$(first_window '^Velloquin 1.0$')
await_size "$win" 352 556
X0=$X Y0=$Y
[ "$X0,$Y0" = "497,227" ] || fail "window placed at $X0,$Y0, expected 497,227"
sheet_y=$((Y0 + 336))

echo "pick character 23 on the sheet"
xdotool mousemove --sync $((X0 + 17)) $((sheet_y + 21)) click 1
await_title "$win" 23
expect_picture "....." "#...." -- $((X0 + 8)) $((Y0 + 72)) 80 32 5 2

echo "flip row 0, column 2 in the editor"
xdotool mousemove --sync $((X0 + 8 + 35)) $((Y0 + 72 + 5)) click 1
await_word "$font" $((968 + 32 * 23)) $((0x2000)) "row 0 of character 23"

echo "widen it by one with the Right key, then flip row 1, column 5"
xdotool windowfocus --sync "$win" key Right
await_size "$win" 352 556
expect_picture "..#..." "#....." -- $((X0 + 8)) $((Y0 + 72)) 96 32 6 2  # now 6 wide
xdotool mousemove --sync $((X0 + 8 + 16 * 5 + 3)) $((Y0 + 72 + 16 + 3)) click 1
await_word "$font" $((968 + 32 * 23 + 2)) $((0x8400)) "row 1 of character 23"
await_word "$font" $((6 + 4 * 23)) 6 "width of character 23"
expect_picture "..#..." "#....#" -- $((X0 + 8)) $((Y0 + 72)) 96 32 6 2
expect_picture "..#....." "#....#.." -- $((X0 + 16)) $((sheet_y + 20)) 16 4 8 2

echo "resized from outside, the window takes its size back"
xdotool windowsize "$win" 300 300
await_size "$win" 352 556

echo "a second instance on the same file gets the error box"
"$exe" "$font" 2>"$work/second.err" &
second=$!
pids+=($second)
box=$(first_window '^velloquin$')
grep -q "Cannot open file $font" "$work/second.err" || fail "no message on stderr: $(cat "$work/second.err")"
grep -q "locked by another process" "$work/second.err" || fail "no reason on stderr"
xdotool windowfocus --sync "$box" key Return
second_win=$(first_window '^Velloquin 1.0$')
python3 "$here/close_window.py" "$second_win"
wait "$second" || fail "second instance ended with status $?"

echo "close the window: the program ends and releases the file"
python3 "$here/close_window.py" "$win"
wait "$first" || fail "the editor ended with status $?"
flock -n "$font" true || fail "the file is still locked"

echo "killed at once after three flips: all three are in the file, the lock is gone"
cp "$work/test.font" "$work/kill.font"
"$exe" "$work/kill.font" &
victim=$!
pids+=($victim)
win=$(first_window '^Velloquin 1.0$')
await_size "$win" 352 556
for column in 0 3 7; do
  xdotool mousemove --sync $((X + 8 + 16 * column + 8)) $((Y + 72 + 8)) click 1
done
# Events are handled in order: once the sheet click shows in the title, the flips
# before it have been handled.
xdotool mousemove --sync $((X + 1)) $((Y + 336 + 1)) click 1
await_title "$win" 0
kill -9 "$victim"
wait "$victim" 2>/dev/null || true
[ "$(word "$work/kill.font" 968)" = $((0x8000 | 0x1000 | 0x0100)) ] || fail "flips lost at SIGKILL"
flock -n "$work/kill.font" true || fail "the lock outlived the process"

# Starts the editor with the arguments given (from $work), waits for its window to take
# the test font's size; leaves the process in $editor, the window in $win, its place in
# X and Y.
start_editor() {
  (cd "$work" && exec "$exe" "$@") 2>>"$work/editor.err" &
  editor=$!
  pids+=($editor)
  win=$(first_window '^Velloquin 1.0$')
  await_size "$win" 352 556
}

# Clicks pixel (row $2, column $3) of the editor of window $1 at X, Y.
click_pixel() { xdotool mousemove --sync $((X + 8 + 16 * $3 + 8)) $((Y + 72 + 16 * $2 + 8)) click 1; }

# Waits until the sheet click at the top left shows in the title: every event before it
# has been handled. Then closes the window.
settle_and_close() {
  xdotool mousemove --sync $((X + 1)) $((Y + 336 + 1)) click 1
  await_title "$win" 0
  python3 "$here/close_window.py" "$win"
  wait "$editor" || fail "the editor ended with status $?"
}

echo "a name that is not UTF-8 is opened as it is, never its look-alike"
raw=$(printf '\xff.font')
lookalike=$(printf '\xef\xbf\xbd.font')  # what decoding would make of it
cp "$font" "$work/$raw"
cp "$work/test.font" "$work/$lookalike"
cp "$work/$lookalike" "$work/lookalike.before"
start_editor "$raw"
click_pixel "$win" 0 1
settle_and_close
[ "$(word "$work/$raw" 968)" = $((0x4000 ^ $(word "$font" 968))) ] || fail "the named file was not edited"
cmp -s "$work/$lookalike" "$work/lookalike.before" || fail "the look-alike file was changed"

echo "an argument that looks like a Qt option is the font"
cp "$font" "$work/-reverse"
start_editor -reverse
[ "$X,$Y" = "497,227" ] || fail "window placed at $X,$Y"
click_pixel "$win" 0 0
settle_and_close
[ "$(word "$work/-reverse" 968)" = $((0x8000 ^ $(word "$font" 968))) ] || fail "-reverse was not edited"

# Character 0's row 0 straddles the end of the file: a flip must lengthen it by one byte,
# which the file size limit forbids.
python3 - "$work/limit.font" <<'PY2'
import struct, sys
size = 968 + 32 * 241
b = bytearray(size)
struct.pack_into("<HH", b, 0, 8, 10)
for i in range(241):
    struct.pack_into("<HH", b, 4 + 4 * i, 968 + 32 * i, 8)
struct.pack_into("<H", b, 4, size - 1)
open(sys.argv[1], "wb").write(b)
PY2
cp "$work/limit.font" "$work/limit.before"
size=$(stat -c %s "$work/limit.font")
for slider in "" Left; do
  echo "a file size limit inside a row word: the click is refused whole${slider:+ (width changed first)}"
  : >"$work/editor.err"
  (cd "$work" && exec prlimit --fsize="$size" "$exe" limit.font) 2>"$work/editor.err" &
  editor=$!
  pids+=($editor)
  win=$(first_window '^Velloquin 1.0$')
  await_size "$win" 352 556
  [ -z "$slider" ] || xdotool windowfocus --sync "$win" key "$slider"
  [ -z "$slider" ] || await_size "$win" 352 556
  click_pixel "$win" 0 1
  box=$(first_window '^velloquin$')
  grep -q "Cannot write file limit.font (File too large)" "$work/editor.err" ||
    fail "no reason given: $(cat "$work/editor.err")"
  kill -0 "$editor" 2>/dev/null || fail "the editor died"
  xdotool windowfocus --sync "$box" key Return
  cmp -s "$work/limit.font" "$work/limit.before" || fail "the file changed: $(cmp "$work/limit.font" "$work/limit.before")"
  # The editor shows the file, not the refused flip.
  expect_picture "........" -- $((X + 8)) $((Y + 72)) 128 16 8 1
  settle_and_close
  cmp -s "$work/limit.font" "$work/limit.before" || fail "the file changed at close"
done

# Waits for the error box; leaves it in $box.
await_box() {
  box=$(first_window '^velloquin$') || fail "no error box: $(cat "$work/editor.err")"
}

# The test font but for character 0: 3 wide, row 0 lit on the right.
python3 - "$font" "$work/backup.font" <<'PY3'
import struct, sys
b = bytearray(open(sys.argv[1], "rb").read())
struct.pack_into("<H", b, 6, 3)
struct.pack_into("<H", b, 968, 0x00FF)
open(sys.argv[2], "wb").write(b)
PY3
# Copied over, the file is the same one (the lock does not hold cp off), with other bytes.
for how in "renamed over" removed "copied over"; do
  echo "the file $how under the open editor: a click writes nothing and says why"
  cp "$font" "$work/moved.font"
  cp "$work/backup.font" "$work/other.font"
  : >"$work/editor.err"
  start_editor moved.font
  case $how in
    removed) rm "$work/moved.font"; says="Cannot write file moved.font (replaced or removed since it was opened)" ;;
    "renamed over") mv "$work/other.font" "$work/moved.font"; says="Cannot write file moved.font (replaced or removed since it was opened)" ;;
    "copied over") cp "$work/other.font" "$work/moved.font"; says="moved.font was changed by another program since it was opened" ;;
  esac
  click_pixel "$win" 0 0
  await_box
  grep -qF "$says" "$work/editor.err" || fail "no reason given: $(cat "$work/editor.err")"
  xdotool windowfocus --sync "$box" key Return
  settle_and_close
  if [ "$how" != removed ]; then cmp -s "$work/moved.font" "$work/backup.font" || fail "the file put in its place was written"; fi
done

# A file system that keeps change times in whole seconds (ext2 with 128-byte inodes): the
# editor tells another program's write from its own by the file's bytes.
coarse="$work/coarse"
mkdir "$coarse"
truncate -s 4M "$work/ext2.img"
if ! why=$(mkfs.ext2 -q -F -I 128 "$work/ext2.img" 2>&1 >/dev/null && mount -o loop "$work/ext2.img" "$coarse" 2>&1); then
  echo "SKIP (changes on a file system of whole seconds): cannot mount an ext2 image here: $why"
else
  mounted=$coarse
  # The test font with character 0's row 0 lit on the right: what another program copies
  # over the font, of the same length and table.
  python3 - "$font" "$work/other.font" <<'PY5'
import struct, sys
b = bytearray(open(sys.argv[1], "rb").read())
struct.pack_into("<H", b, 968, 0x00FF)
open(sys.argv[2], "wb").write(b)
PY5
  cp "$font" "$coarse/c.font"
  [ "$(stat -c %.9Z "$coarse/c.font" | cut -d. -f2)" = 000000000 ] || fail "the file system keeps fractions of seconds"

  echo "metadata changed under the open editor: clicks go on"
  : >"$work/editor.err"
  start_editor coarse/c.font
  expected=$(word "$font" 968)
  column=0
  for how in chmod ln xattr touch; do
    case $how in
      chmod) chmod 640 "$coarse/c.font" ;;
      ln) ln "$coarse/c.font" "$coarse/c.link" ;;
      xattr) python3 -c 'import os, sys; os.setxattr(sys.argv[1], "user.note", b"x")' "$coarse/c.font" ;;
      touch) touch "$coarse/c.font" ;;
    esac
    click_pixel "$win" 0 $column
    expected=$((expected ^ (0x8000 >> column)))
    await_word "$coarse/c.font" 968 $expected "the click after $how"
    column=$((column + 1))
  done
  settle_and_close
  if grep -q '^velloquin:' "$work/editor.err"; then fail "the editor said: $(cat "$work/editor.err")"; fi

  # Another program's cp lands in the same second as the editor's own write, so the
  # change time is the one the editor's write left. A trial whose cp fell into the next
  # second is made again.
  echo "copied over in the same second as a click: the next click writes nothing and says why"
  python3 - "$font" "$work/clicked.font" <<'PY6'
import struct, sys
b = bytearray(open(sys.argv[1], "rb").read())
struct.pack_into("<H", b, 970, struct.unpack_from("<H", b, 970)[0] ^ 0x8000)
open(sys.argv[2], "wb").write(b)
PY6
  for trial in 1 2 3 4 5; do
    cp "$font" "$coarse/c.font"
    : >"$work/editor.err"
    start_editor coarse/c.font
    # From the start of a second on, a click and a cp take a small part of it.
    while [ "$(date +%N)" -gt 100000000 ]; do sleep 0.01; done
    click_pixel "$win" 1 0
    # Row 1 of character 0 flipped: the file is then the one made for it above.
    for _ in $(seq 500); do cmp -s "$coarse/c.font" "$work/clicked.font" && break; sleep 0.01; done
    cmp -s "$coarse/c.font" "$work/clicked.font" || fail "the editor's own click did not land"
    own=$(stat -c %.9Z "$coarse/c.font")
    cp "$work/other.font" "$coarse/c.font"
    copied=$(stat -c %.9Z "$coarse/c.font")
    [ "$copied" = "$own" ] && break
    echo "  (trial $trial: the click's change time $own, the cp's $copied; again)"
    kill -9 "$editor"
    wait "$editor" 2>/dev/null || true
    [ "$trial" -lt 5 ] || fail "no cp in the same second as the click in 5 trials"
  done
  cp "$coarse/c.font" "$work/copied.before"
  click_pixel "$win" 0 0
  await_box
  grep -qF "c.font was changed by another program since it was opened" "$work/editor.err" ||
    fail "no reason given: $(cat "$work/editor.err")"
  xdotool windowfocus --sync "$box" key Return
  settle_and_close
  cmp -s "$coarse/c.font" "$work/copied.before" || fail "the click wrote into the copied file"
  umount "$coarse"
  mounted=""
fi

echo "files of other formats given by mistake: the box says what they are"
printf 'STARTFONT 2.1\nFONT -misc-x\nSIZE 8 75 75\n' >"$work/s.bdf"
python3 - "$work" <<'PY4'
import gzip, struct, sys
psf = bytes([0x36, 0x04, 0x02, 0x10]) + bytes(256 * 16)
open(sys.argv[1] + "/s.psf", "wb").write(psf)
open(sys.argv[1] + "/s.psf.gz", "wb").write(gzip.compress(psf))
PY4
convert -size 8x8 xc:white "$work/s.png"
cp /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf "$work/s.ttf"
printf '0041:0000000018242442427E424242420000\n' >"$work/s.hex"
for name in s.bdf s.psf s.psf.gz s.png s.ttf s.hex; do
  case $name in
    s.bdf) says="s.bdf is a BDF font, not a font of this editor: \`velloquin-font from-bdf s.bdf FONT\` converts it" ;;
    s.psf) says="s.psf is a PSF 1 console font, not a font of this editor: \`velloquin-font from-psf s.psf FONT\` converts it" ;;
    s.psf.gz) says="s.psf.gz is a gzip-compressed file, not a font of this editor: if it holds a console font (PSF), \`velloquin-font from-psf s.psf.gz FONT\` converts it" ;;
    s.png) says="s.png is a PNG picture, not a font of this editor" ;;
    s.ttf) says="s.ttf is a TrueType font, not a font of this editor: \`velloquin-font from-ttf s.ttf FONT --size PX\` converts it" ;;
    s.hex) says="s.hex is a hex font (GNU Unifont's format), not a font of this editor: \`velloquin-font from-hex s.hex FONT\` converts it" ;;
  esac
  echo "  $name"
  cp "$work/$name" "$work/$name.before"
  : >"$work/editor.err"
  (cd "$work" && exec "$exe" "$name") 2>"$work/editor.err" &
  editor=$!
  pids+=($editor)
  await_box
  grep -qxF "velloquin: $says" "$work/editor.err" || fail "$name: the message is $(cat "$work/editor.err")"
  xdotool windowfocus --sync "$box" key Return
  win=$(first_window '^Velloquin 1.0$')
  python3 "$here/close_window.py" "$win"
  wait "$editor" || fail "the editor ended with status $?"
  cmp -s "$work/$name" "$work/$name.before" || fail "$name was changed"
done

echo "started with standard error closed, it still shows its error box and goes on"
cp "$font" "$work/held.font"
flock -o "$work/held.font" sleep 60 &
pids+=($!)
for _ in $(seq 100); do flock -n "$work/held.font" true || break; sleep 0.05; done
(cd "$work" && exec "$exe" held.font 2>&-) &
editor=$!
pids+=($editor)
: >"$work/editor.err"
await_box
xdotool windowfocus --sync "$box" key Return
win=$(first_window '^Velloquin 1.0$') || fail "no window after the box"
python3 "$here/close_window.py" "$win"
wait "$editor" || fail "the editor ended with status $?"

echo "a read error while redrawing after a flip: the editor shows the flip, the box says the views may not"
cp "$font" "$work/eio.font"
: >"$work/editor.err"
[ -f "$fail_read" ] || fail "$fail_read is missing"
# The sheet reads the span of every bitmap (968 + 32 i for i = 0..240) in one read: the
# first such read after the flip has written the file fails.
(cd "$work" && VQ_FAIL_READ_FILE="$work/eio.font" VQ_FAIL_READ_OFFSET=968 VQ_FAIL_READ_LENGTH=$((32 * 241)) \
  LD_PRELOAD="$fail_read" exec "$exe" "$work/eio.font") 2>>"$work/editor.err" &
editor=$!
pids+=($editor)
win=$(first_window '^Velloquin 1.0$')
await_size "$win" 352 556
click_pixel "$win" 0 0
await_box
grep -qF "Cannot read file $work/eio.font (Input/output error; the views could not be redrawn" "$work/editor.err" ||
  fail "the box does not say the views could not be redrawn: $(cat "$work/editor.err")"
[ "$(word "$work/eio.font" 968)" = $((0x8000)) ] || fail "the flip is not in the file"
expect_picture "#......." -- $((X + 8)) $((Y + 72)) 128 16 8 1
xdotool windowfocus --sync "$box" key Return
python3 "$here/close_window.py" "$win"
wait "$editor" || fail "the editor ended with status $?"

echo "screenshot of the editor on the sample font"
cp "$sample" "$work/sample.font"
"$exe" "$work/sample.font" &
pids+=($!)
win=$(first_window '^Velloquin 1.0$')
await_size "$win" 352 688
xdotool mousemove --sync $((X + 11 * 16 + 8)) $((Y + 336 + 32 + 16)) click 1  # 'A'
await_title "$win" 33
xdotool mousemove 0 0
sleep 0.5
import -window "$win" "$out/screenshot.png"
python3 "$here/close_window.py" "$win"
echo "PASS"
