#!/bin/bash
# velloquin(1) against the editor's messages as they are: every text of three words or
# more that the editor's sources (app/, font/, platform/, views/) put into a message is
# in the page's ERRORS, word for word (letters and digits compared, whatever the
# layout), so a new refusal cannot go without its entry. The texts that are no
# message of the editor are listed below, each with why.
# Usage: editor_messages.sh SOURCE_DIR
set -euo pipefail
src=$1
. "$src/tests/support/require_tools.sh"
vq_require_tools groff
page="$src/share/man/man1/velloquin.1"
failed=0

# Texts of those sources that the editor never shows as a message.
not_messages=(
  "MS Sans Serif"                                 # the window's font
  "Velloquin bitmap font editor"                  # the context menu
  "Version 1.0, October 23rd 2011"                # the context menu
  "Zeichen No.: %1dez" "Zeichen No.: 0dez"        # the label
  "qt_msgbox_informativelabel"                    # the error box's widget name
  ", written by velloquin-font to-c "             # a header's mark, looked for
  # FontFile::Oddity, for velloquin-font: the editor opens such a file as it is.
  " (--force reads it anyway)" " does not look like a font file: "
  " of the header and table" ", fewer than the "
)

# The page as man shows it, from ERRORS to the next section.
errors=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -P-cbou "$page" | sed -n '/^ERRORS$/,/^[A-Z][A-Z ]*$/p')
[ -n "$errors" ] || { echo "FAIL: velloquin.1 has no ERRORS section" >&2; exit 1; }
text=$(LC_ALL=C tr -cd '[:alnum:]' <<<"$errors")

# The string literals outside comments, those of three words or more, without escapes.
literals=$(find "$src/app" "$src/font" "$src/platform" "$src/views" -name '*.cpp' -print0 |
  xargs -0 perl -ne 'next if m{^\s*//}; while (/"((?:[^"\\]|\\.)*)"/g) { print "$1\n" }' |
  grep -v '\\' | grep -E '[A-Za-z]+[^A-Za-z]+[A-Za-z]+[^A-Za-z]+[A-Za-z]+' | sort -u || true)
[ -n "$literals" ] || { echo "FAIL: no texts found in the editor's sources" >&2; exit 1; }
count=0
while IFS= read -r literal; do
  for skip in "${not_messages[@]}"; do [ "$literal" = "$skip" ] && continue 2; done
  count=$((count + 1))
  words=$(LC_ALL=C tr -cd '[:alnum:]' <<<"$literal")
  grep -qF -- "$words" <<<"$text" || { echo "FAIL: velloquin(1)'s ERRORS lack \"$literal\"" >&2; failed=1; }
done <<<"$literals"
[ "$count" -gt 20 ] || { echo "FAIL: only $count message texts found in the editor's sources" >&2; failed=1; }

[ "$failed" = 0 ] && echo PASS
exit "$failed"
