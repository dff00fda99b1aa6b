#!/bin/bash
# Installs the build into a temporary staging root (DESTDIR) under the default prefix
# and checks what a user's system gets: both programs, the desktop entry (valid by
# desktop-file-validate), the font files' MIME type that the entry handles (through
# update-mime-database in the staging root), the icon and the manual pages (clean under
# groff's warnings); velloquin-font's page must be the one velloquin-font-man makes now
# of TEMPLATE and the command table, and hold every command's help.
# Usage: install_test.sh BUILD_DIR VELLOQUIN_FONT_MAN TEMPLATE
set -euo pipefail
build=$1 generator=$2 template=$3
. "$(dirname "$0")/../support/require_tools.sh"
vq_require_tools desktop-file-validate groff update-mime-database
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$stage" cmake --install "$build" >"$stage.log" 2>&1 || { cat "$stage.log"; fail "cmake --install"; }
rm -f "$stage.log"
root="$stage/usr/local"

for program in velloquin velloquin-font; do
  [ -x "$root/bin/$program" ] || fail "bin/$program is not installed"
done
"$root/bin/velloquin-font" --help >/dev/null || fail "the installed velloquin-font does not run"

entry="$root/share/applications/velloquin.desktop"
[ -f "$entry" ] || fail "no desktop entry"
desktop-file-validate "$entry" || fail "desktop-file-validate refuses the entry"
grep -qx 'Exec=velloquin %f' "$entry" || fail "the entry does not open a file with the editor"
grep -qx 'NoDisplay=true' "$entry" || fail "the entry is listed in menus, where it would do nothing"

# The entry handles the type that the MIME package gives *.font files.
update-mime-database "$root/share/mime" >"$stage/mime.log" 2>&1 ||
  { cat "$stage/mime.log"; fail "update-mime-database refuses the package"; }
types=$(sed -n 's/^MimeType=//p' "$entry")
[ -n "$types" ] || fail "the entry names no MIME type"
font_type=$(sed -n 's/^\([^:]*\):\*\.font$/\1/p' "$root/share/mime/globs")
[ -n "$font_type" ] || fail "the MIME database has no type for *.font"
[ "$types" = "$font_type;" ] || fail "the entry handles '$types', the database gives *.font '$font_type'"
[ -f "$root/share/mime/${font_type}.xml" ] || fail "the MIME database has no ${font_type}.xml"

icon="$root/share/icons/hicolor/scalable/apps/$(sed -n 's/^Icon=//p' "$entry").svg"
[ -s "$icon" ] || fail "no icon at $icon"

for page in "$root"/share/man/man1/velloquin.1 "$root"/share/man/man1/velloquin-font.1 \
  "$root"/share/man/man5/velloquin.5; do
  [ -f "$page" ] || fail "no manual page $page"
  warnings=$(groff -man -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "groff warns about $page: $warnings"
done

# The tool's page is made of the template and the commands' help as they stand.
page="$root/share/man/man1/velloquin-font.1"
"$generator" "$template" "$stage/made.1" || fail "velloquin-font-man cannot make the page"
cmp -s "$page" "$stage/made.1" ||
  fail "the installed velloquin-font.1 is not the page made of $template and the commands' help"
! grep -n '@[A-Z]*@' "$page" || fail "velloquin-font.1 still holds a placeholder of the template"

# It has a section for every command its --help lists, and each command's help but its
# usage (which the synopsis stands for) is in it word for word, letters and digits
# compared, whatever the layout. The page goes to grep as a here-string, not through a
# pipe: under pipefail, grep -q leaving at its first match would fail a writer still
# writing.
text=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -P-cbou "$page")
words=$(LC_ALL=C tr -cd '[:alnum:]' <<<"$text")
for command in $("$root/bin/velloquin-font" --help | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p'); do
  grep -qx "   $command" <<<"$text" || fail "velloquin-font.1 has no section for $command"
  help=$("$root/bin/velloquin-font" "$command" --help | sed '1,/^$/d' | LC_ALL=C tr -cd '[:alnum:]')
  [ -n "$help" ] || fail "velloquin-font $command --help says nothing but its usage"
  grep -qF -- "$help" <<<"$words" || fail "velloquin-font.1 does not hold the help of $command"
done
echo PASS
