/*
 * Turns the text form of a font back into a font file by passing the "text" format and the import
 * options to the shared RunImport. No parsing or writing is done here, so a change to how the text
 * is read belongs with the format, and only the command's name, options and help belong here.
 */
#include "Commands.h"
#include "Conversions.h"

namespace {

// Insists on exactly two arguments before RunImport is called. The result of RunImport is returned
// as it is and becomes the command's status.
int Run(const Arguments& arguments) {
  arguments.ExpectPositional(2, 2, "TEXT FILE");
  return RunImport(arguments, FormatNamed("text"), ReadImportOptions(arguments));
}

}  // namespace

// --force is the only option, and it takes no value. First code and code list are not offered, as
// the codes come from the header of the text; the help has to be kept in step with what the format
// accepts.
Command FromTextCommand() {
  return {"from-text",
          "from-text TEXT FILE [--force]",
          "convert the text that show prints into a new font file",
          R"(Reads TEXT (- for the standard input), a font as "show" prints it, and writes it as a
new font file FILE (- for the standard output), which must not exist yet. So a font
kept as text under version control, or edited as text, becomes a font again:

  velloquin-font show my.font > my.txt
  velloquin-font from-text my.txt copy.font

TEXT is the line "MaxCharWidth W CharHeight H", the font's properties as "props"
names them (written to FILE.props, which must not exist yet either, unless it is
left over without its font: then it is replaced, with a warning), then every
character 0 to @LAST_CHAR@ once, in any order, as the line
"char INDEX [U+CODE] offset OFFSET width WIDTH" followed by its rows
0 to min(H, 16) - 1, each min(WIDTH, 16) characters of '#' (lit) and '.' (dark); a
character of width 0 has no rows. Blank lines may stand between characters, words
may be separated by more than one space, and lines may end in CR LF.

FILE is laid out as "new" lays out a font: character i at byte @TABLE_END@ + @BITMAP_BYTES@ i. The
OFFSET of the text is not used (it must be a number from 0 to @FORCED_LIMIT@), and pixels
that show does not print (past a character's width or the font's height) are dark.
So show of FILE gives TEXT back when TEXT names those offsets, and a font laid out
as "new" lays it out, with no pixels hidden, comes back byte for byte.

U+CODE, when given, must be the code that the codes of the header (or the default
run from 32) give the character: codes are changed in the header.

A malformed TEXT is refused as "TEXT:LINE: problem" and nothing is written.

  --force   allow W, H and widths up to @FORCED_LIMIT@ (and W and H of 0) instead of W and H
            from 1 to @USUAL_LIMIT@ and widths from 0 to W
)",
          {},
          {"--force"},
          Run};
}
