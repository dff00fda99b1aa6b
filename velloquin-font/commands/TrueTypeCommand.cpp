/*
 * Renders an outline font at a given pixel size into a new font file. RunFromTtf checks the one
 * option that has no sensible default, the size, adds it to the import settings shared with other
 * formats, and leaves loading, drawing and writing to RunImport under the format name "TrueType".
 */
#include <string>

#include "CommandOptions.h"
#include "Commands.h"
#include "Conversions.h"
#include "Exception.h"
#include "TrueType.h"

namespace {

int RunFromTtf(const Arguments& arguments) {
  arguments.ExpectPositional(2, 2, "FONT.ttf FILE");
  // Checked apart from the range so that leaving the option out gets a message that names it and
  // says what it means.
  if (!arguments.Has("--size")) throw UsageError("--size PX is needed: the pixels to the em");
  // The last argument is the value for a missing option. It lies outside the range of 1 to
  // MaxPixelSize, but the check above has already ended any run without --size, so it is never
  // used.
  const int pixelSize = arguments.Number("--size", 1, MaxPixelSize, 0);
  // Covers the options that imports have in common; the size is not among the things it is relied
  // on for, so it is set by hand on the next line. That is why this value is a plain variable and
  // not passed straight on.
  ImportOptions options = ReadImportOptions(arguments);
  options.pixelSize = pixelSize;
  return RunImport(arguments, FormatNamed("TrueType"), options);
}

}  // namespace

Command FromTtfCommand() {
  // An example of the vertical rules below: if the highest lit pixel lies 11 rows above the
  // baseline, the ascent is 11, that pixel is in row 0, and the baseline runs under row 10. If the
  // lowest lit pixel is 3 rows below the baseline, the default height is 11 + 3 = 14. With
  // --height 20 the last usable row is still min(20, 16) - 1 = 15, so a taller glyph needs --crop
  // or a smaller size. For --shift, a glyph whose lit pixels start 2 columns left of its origin
  // moves right by 2.
  return {"from-ttf",
          "from-ttf FONT.ttf FILE --size PX [--max-width W] [--height H] [--first-code C] "
          "[--codes LIST] [--shift] [--crop] [--quiet] [--force]",
          "render a TrueType or OpenType font into a new font file",
          R"(Renders the outline font FONT.ttf (TrueType, OpenType or the first font of a
collection, as FreeType reads them; at most @TTF_SIZE@; - for the standard input) at PX
pixels to the em, and writes its glyphs as a new font file FILE (- for the standard
output), which must not exist yet, laid out as "new" lays out a font. Each glyph is
loaded with the font's hinting and drawn by FreeType's monochrome rasterizer, the
same glyphs as "otf2bdf -r 72 -p PX" makes (a monochrome bitmap the font holds for
the size is taken as it is). Character i takes the glyph that the font's Unicode
character map gives the code i + C (or the i-th code of --codes); without either
option, the font's own codes from U+0020 up, in order, the first @CHAR_COUNT@ of them. A
code without a glyph leaves its character blank with width 0, with a warning.

A character's width is its glyph's advance, in whole pixels. Row 0 is the top of the
highest lit pixel of the glyphs taken, so they stand on a baseline under row
ascent - 1, the ascent being the rows above the baseline that they reach.

  --size PX       the pixels to the em (the point size at 72 dpi), 1 to 128
  --max-width W   MaxCharWidth, 1 to @USUAL_LIMIT@ (default: the widest advance of the glyphs
                  taken, up to @USUAL_LIMIT@, or @FORCED_LIMIT@ with --force)
  --height H      CharHeight, 1 to @USUAL_LIMIT@ (default: the rows from the top of the highest
                  lit pixel to the bottom of the lowest, up to @USUAL_LIMIT@, or @FORCED_LIMIT@ with
                  --force)
)" + ImportCodesHelp +
              R"(  --shift         move a glyph whose lit pixels start left of its origin (the
                  hook of J, italics) right by that much, and widen a glyph to its
                  lit pixels, as far as MaxCharWidth allows
  --crop          cut glyphs that do not fit instead of refusing them
  --quiet         no warnings about codes without a glyph or glyphs cropped
  --force         allow W and H (given or found) up to @FORCED_LIMIT@

A glyph does not fit when its advance is above MaxCharWidth, or when it has a lit
pixel outside its character: left of column 0, at or past the column of its width,
or below row min(H, 16) - 1 (a character has at most 16 x 16 pixels). Without --crop
such glyphs are refused, the first 20 named with their codes, and nothing is written.
The refusal names first what makes every glyph fit at PX (--shift, a larger
--max-width or --height), when that does, then the largest smaller --size at which
every glyph fits with the options given. A
file that is no font FreeType reads, a font without a Unicode character map or
without a glyph for any of the codes, one with a glyph more than 1024 pixels across
at PX, and one that needs more than @TTF_MEMORY@ of memory at PX are refused.
FILE is written to a temporary file and renamed into place when whole.

FILE.props beside FILE keeps the codes, the ascent, the font's family name and its
style as BDF's readers read it: weight Bold for a bold face, else Medium, and slant I
for an italic or oblique one, else R; for the commands that read FILE (see "props").
It must not exist yet either, unless it is left over without its font (then it is
replaced, with a warning), and a failure leaves neither file.
)",
          {"--size", "--max-width", "--height", "--first-code", "--codes"},
          {"--shift", "--crop", "--quiet", "--force"},
          RunFromTtf};
}
