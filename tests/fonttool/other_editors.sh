#!/bin/sh
# BDF fonts as other editors save them come back in. gbdfed's Save As writes the
# properties it does not know as quoted strings; monobit quotes its numbers too. The
# fixtures below are written the way those programs write them.
# Usage: other_editors.sh VELLOQUIN_FONT
set -eu
tool="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

glyphs='CHARS 1
STARTCHAR A
ENCODING 65
SWIDTH 500 0
DWIDTH 3 0
BBX 3 3 0 -1
BITMAP
40
A0
E0
ENDCHAR
ENDFONT'

# As gbdfed saves it: its own comment, known properties plain, ours quoted.
cat >"$work/gbdfed.bdf" <<BDF
STARTFONT 2.1
COMMENT "Exported by gbdfed"
FONT -Velloquin-Test-Medium-R-Normal--3-30-75-75-P-30-ISO10646-1
SIZE 3 75 75
FONTBOUNDINGBOX 3 3 0 -1
STARTPROPERTIES 5
FONT_ASCENT 2
FONT_DESCENT 1
_VELLOQUIN_MAX_CHAR_WIDTH "5"
DEFAULT_CHAR 32
FAMILY_NAME "Test"
ENDPROPERTIES
$glyphs
BDF

# As monobit saves it: every property value quoted, the numbers as well.
cat >"$work/monobit.bdf" <<BDF
STARTFONT 2.1
FONT "-Velloquin-Test-Medium-R-Normal--3-30-75-75-P-30-ISO10646-1"
SIZE 3 75 75
FONTBOUNDINGBOX 3 3 0 -1
STARTPROPERTIES 4
FONT_ASCENT "2"
FONT_DESCENT "1"
_VELLOQUIN_MAX_CHAR_WIDTH "5"
FAMILY_NAME "Test"
ENDPROPERTIES
$glyphs
BDF

expected='MaxCharWidth 5 CharHeight 3
first-code 32
ascent 2
family Test

char 33 U+0041 offset 2024 width 3
.#.
#.#
###'

for editor in gbdfed monobit; do
  "$tool" from-bdf "$work/$editor.bdf" "$work/$editor.font" --first-code 32 2>"$work/err" ||
    fail "$editor: $(cat "$work/err")"
  [ ! -s "$work/err" ] || fail "$editor: unexpected message: $(cat "$work/err")"
  shown=$("$tool" show "$work/$editor.font" U+41)
  [ "$shown" = "$expected" ] || fail "$editor: read as
$shown"
  echo "$editor: read back"
done

# A hint that is no use is skipped with a warning, and the font still comes in.
sed 's/_VELLOQUIN_MAX_CHAR_WIDTH "5"/_VELLOQUIN_MAX_CHAR_WIDTH "five"/' "$work/monobit.bdf" >"$work/hint.bdf"
"$tool" from-bdf "$work/hint.bdf" "$work/hint.font" --first-code 32 2>"$work/err" ||
  fail "hint: $(cat "$work/err")"
[ "$(cat "$work/err")" = "velloquin-font: warning: $work/hint.bdf:8: 'five' in _VELLOQUIN_MAX_CHAR_WIDTH is not a whole number; the property is skipped" ] ||
  fail "hint: $(cat "$work/err")"
"$tool" show "$work/hint.font" U+41 | head -n 1 >"$work/head"
[ "$(cat "$work/head")" = "MaxCharWidth 3 CharHeight 3" ] || fail "hint: $(cat "$work/head")"
echo "a useless hint: skipped with a warning"
