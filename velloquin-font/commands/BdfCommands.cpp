/*
 * Defines to-bdf and from-bdf, which convert between a font file and BDF. The two functions at the
 * end of each half return a table entry: the texts, the option lists for the parser and the run
 * function. An export goes through RunExport, which is handed BdfOptions to check the font once it
 * is read and to settle its ascent and names. An import collects its options first, through
 * ReadImportOptions with ReadAscent as the extra step, and then calls RunImport. Both directions
 * ask for the same format, "BDF", and leave the conversion to those shared functions.
 */
#include <filesystem>
#include <optional>
#include <string>

#include "CommandOptions.h"
#include "Commands.h"
#include "Conversions.h"
#include "Exception.h"
#include "FontProperties.h"
#include "PropertiesFiles.h"

namespace {

// to-bdf's own checks and options, once the font is read: a font with a glyph to
// write, the ascent and the names.
void BdfOptions(const Arguments& arguments, const std::string& path, const FontFile::Font& font,
                FontProperties& properties, ExportOptions&) {
  // Tested ahead of the search for a glyph: without rows no character has anything to write,
  // whatever its width.
  if (font.charHeight == 0)
    throw Exception(Shown(path) + " has CharHeight 0: it has no rows to write");
  // A BDF font of no glyph is one that the font compilers refuse.
  bool anyGlyph = false;
  // properties.codes must be set by now, as it is used without a test. A negative code means that
  // the character has none, which leaves it out just as width 0 does. Under --codes 0x20-0x7E, for
  // example, the 95 codes serve characters 0 to 94; if character 100 is the only one with a width,
  // anyGlyph stays false and the export is refused.
  for (int i = 0; i < FontFormat::CharCount; ++i)
    anyGlyph = anyGlyph || (font.widths[i] > 0 && properties.codes->Code(i) >= 0);
  // The message mentions --codes when it was given, because a list that misses the characters with
  // a width leads here too.
  if (!anyGlyph) {
    throw Exception(Shown(path) + " has no character of width above 0" +
                    (arguments.Has("--codes") ? " with a code in --codes" : "") +
                    ": a BDF font needs at least one glyph");
  }
  // properties is the caller's own object, so what is settled here reaches the export.
  SetExportAscentAndNames(arguments, path, font, properties);
}

int RunToBdf(const Arguments& arguments) {
  arguments.ExpectPositional(2, 2, "FILE OUT.bdf");
  // BdfOptions is passed as a function because it needs the font, which is not read yet at this
  // point.
  return RunExport(arguments, FormatNamed("BDF"), BdfOptions);
}

// from-bdf's own option, read between the codes and the sizes.
void ReadAscent(const Arguments& arguments, ImportOptions& options) {
  // Without the option the ascent stays unset, and the BDF's own is used. A default number could
  // not say this, since 0 is an ascent that may be given.
  if (arguments.Has("--ascent"))
    options.ascent = arguments.Number("--ascent", 0, FontFile::ForcedLimit, 0);
}

int RunFromBdf(const Arguments& arguments) {
  arguments.ExpectPositional(2, 2, "IN.bdf FILE");
  // The options are read as an argument of the call, so a bad one throws before RunImport starts.
  return RunImport(arguments, FormatNamed("BDF"), ReadImportOptions(arguments, ReadAscent));
}

}  // namespace

Command ToBdfCommand() {
  // A new option goes into the synopsis, the help and one of the two lists at the end (the first
  // for options with a value, the second for flags), and the code that reads it must spell it the
  // same way. As an example of the numbers in the help, a character of width 7 in a font of
  // CharHeight 12 has SWIDTH 7 * 1000 / 12 = 583, and --ascent 9 gives it FONT_ASCENT 9 and
  // FONT_DESCENT 3.
  return {"to-bdf",
          "to-bdf FILE OUT.bdf [--ascent N] [--family NAME] [--weight NAME] [--slant S] "
          "[--first-code C] [--codes LIST] [--quiet] [--force]",
          "convert a font to BDF 2.1",
          R"(Writes FILE as a BDF 2.1 font to OUT.bdf (replacing it; - for the standard output),
for the font tools that read BDF. Character i becomes the glyph with encoding i + C
(or the i-th code of --codes), named after it (uni0041 for U+0041). Its DWIDTH is the
character's width and its BBX covers the part the editor shows: columns 0 to
min(width, 16) - 1, rows 0 to min(CharHeight, 16) - 1, row 0 being the top of the
font's ascent. Characters of width 0 show nothing and are left out, as are
characters without a code; from-bdf gives them back blank, of width 0. A font left
with no glyph at all is refused.

The font's properties follow the X11 conventions over the glyphs written:
FONTBOUNDINGBOX is the union of their boxes, AVERAGE_WIDTH their mean width in
tenths, SPACING "C" when they all have one width and "P" otherwise, and each SWIDTH
DWIDTH * 1000 / CharHeight, truncated (the point size is CharHeight at 72 dpi).
_VELLOQUIN_MAX_CHAR_WIDTH keeps MaxCharWidth for from-bdf, and _VELLOQUIN_CODES the
codes, so that from-bdf puts each glyph back at its character though characters of
width 0 were left out. The output depends only on the font, the options and the name
of FILE. Pixels the editor does not show are not written, so from-bdf gives back
every width and every pixel shown, and no more.

  --ascent N      FONT_ASCENT N and FONT_DESCENT CharHeight - N, N from 0 to
                  CharHeight: the baseline lies under row N - 1 (default CharHeight:
                  the font has no baseline of its own, so it lies under the last row)
  --family NAME   the family name (default: FILE's name without its extension)
  --weight NAME   the weight name (default Medium); both are written as given into
                  FAMILY_NAME and WEIGHT_NAME, so from-bdf gives them back; in the
                  XLFD name of the FONT line, the characters the XLFD forbids there
                  (- ? * , ") and those outside printable ASCII become spaces.
                  fontconfig and FreeType take a weight that starts with B as bold,
                  any other as regular
  --slant S       SLANT: R (roman, the default), I (italic), O (oblique), RI, RO
                  (reverse italic, oblique) or OT (other)
)" + std::string(CodesHelp) +
              QuietHelp + std::string(ForceHelp) + std::string(FileRulesHelp) +
              PropertiesDefaultsHelp,
          {"--ascent", "--family", "--weight", "--slant", "--first-code", "--codes"},
          {"--quiet", "--force"},
          RunToBdf};
}

Command FromBdfCommand() {
  // Here --ascent is bounded by FontFile::ForcedLimit and not by CharHeight as in to-bdf, because
  // the height is not known when ReadAscent runs. The default height follows from the ascent: a
  // BDF with FONT_ASCENT 14 and FONT_DESCENT 4 makes 18 rows, and --ascent 12 makes 16 of them
  // when no glyph reaches further down. A glyph lit in the two rows dropped at the top then no
  // longer fits and is refused without --crop.
  return {"from-bdf",
          "from-bdf IN.bdf FILE [--max-width W] [--height H] [--ascent N] [--first-code C] "
          "[--codes LIST] [--shift] [--crop] [--quiet] [--force]",
          "convert a BDF font into a new font file",
          R"(Reads the BDF font IN.bdf (- for the standard input) and writes its glyphs as a new
font file FILE (- for the standard output), which must not exist yet, laid out as
"new" lays out a font. Character i takes the glyph with encoding i + C (or the i-th
code of --codes); without either option, the codes a BDF written by to-bdf was
written under (its _VELLOQUIN_CODES, while every glyph's encoding is among them), else
the font's own encodings from U+0020 upward in order, up to @CHAR_COUNT@, are the characters'
codes. Glyphs with other encodings (or none) are skipped with a warning, and
characters without a glyph are blank with width 0. A character's width is its
glyph's DWIDTH. Row 0 is the top of the font's ascent (FONT_ASCENT, else the top of
FONTBOUNDINGBOX, or N of --ascent); the glyphs stand on the baseline below row
ascent - 1.

  --max-width W   MaxCharWidth, 1 to @USUAL_LIMIT@ (default: the widest DWIDTH of the glyphs
                  taken, or the _VELLOQUIN_MAX_CHAR_WIDTH that to-bdf writes when
                  larger)
  --height H      CharHeight, 1 to @USUAL_LIMIT@ (default: the ascent plus FONT_DESCENT, else
                  plus the depth of FONTBOUNDINGBOX below the baseline; more when
                  the glyphs taken reach further down, as BDF allows: down to
                  their lowest lit pixel, at most @USUAL_LIMIT@ rows)
  --ascent N      row 0 is N rows above the baseline instead of the font's ascent,
                  N from 0 to @FORCED_LIMIT@: a smaller N drops empty rows at the top, so
                  that a tall font fits 16 rows with its descenders
)" + ImportCodesHelp +
              R"(  --shift         move a glyph whose lit pixels start left of its origin (italic,
                  overhanging) right by that much, and widen a glyph to its lit
                  pixels, as far as MaxCharWidth allows
  --crop          cut glyphs that do not fit instead of refusing them
  --quiet         no warnings about skipped or cropped glyphs
  --force         allow W and H (given or found) up to @FORCED_LIMIT@

A glyph does not fit when its width is above MaxCharWidth, or when it has a lit pixel
outside its character: left of column 0, at or past the column of its width, above
row 0 or below row min(H, 16) - 1 (a character has at most 16 x 16 pixels). Without
--crop such glyphs are refused, the first 20 named with their encodings and lines,
and nothing is written; where a taller --height or another --ascent makes every
glyph fit, the refusal names it. FILE is written to a temporary file and renamed
into place when whole; a file size limit or a full disk leaves nothing behind.

FILE.props beside FILE keeps the codes, the ascent and the BDF's FAMILY_NAME,
WEIGHT_NAME and SLANT, for the commands that read FILE (see "props"); it must not
exist yet either, unless it is left over without its font (then it is replaced, with
a warning), and a failure leaves neither file.
)",
          {"--max-width", "--height", "--ascent", "--first-code", "--codes"},
          {"--shift", "--crop", "--quiet", "--force"},
          RunFromBdf};
}
