/*
 * Turns a font file into BDF text and back, as two command-line commands. Each factory at the end
 * returns a Command that pairs a name, help text and accepted options with the function that runs
 * it. Both run functions go the same way: check the arguments, read and convert the input in
 * memory, write the result to an Output, then call Commit as the last step, so an exception on the
 * way leaves the output uncommitted. Both take the code of character 0 from one helper, so a font
 * converted there and back with the same option keeps its character positions.
 */
#include <filesystem>

#include "BdfImport.h"
#include "BdfWriter.h"
#include "Commands.h"
#include "Exception.h"
#include "Files.h"

namespace {

// The upper bound leaves room for all 241 characters: 1113871 + 240 is 1114111, or U+10FFFF, the
// last Unicode code point.
int FirstCode(const Arguments& arguments) {
  return arguments.Number("--first-code", 0, MaxFirstCode, DefaultFirstCode);
}

void RunToBdf(const Arguments& arguments) {
  arguments.ExpectPositional(2, 2, "FILE OUT.bdf");
  const int firstCode = FirstCode(arguments);
  const std::string& path = arguments.Positional()[0];
  const FontData font = ReadFont(path, arguments.Flag("--force"));
  // Reading with --force lets a height of 0 through to here. The check comes before the Output is
  // made, so a refused font leaves an existing OUT.bdf alone.
  if (font.charHeight == 0)
    throw Exception(Shown(path) + " has CharHeight 0: it has no rows to write");
  Output output(arguments.Positional()[1], Existing::Replaced);
  // Standard input has no file name to take a family from. Otherwise the directory and the last
  // extension are dropped: fonts/sample.font gives "sample".
  const std::string family = path == "-" ? "untitled" : std::filesystem::path(path).stem().string();
  output.Write(WriteBdf(font, firstCode, family));
  output.Commit();
}

// The most of a BDF text that is read.
constexpr std::size_t MaxBdfSize = std::size_t{256} << 20;

void RunFromBdf(const Arguments& arguments) {
  arguments.ExpectPositional(2, 2, "IN.bdf FILE");
  BdfImportOptions options;
  options.firstCode = FirstCode(arguments);
  // Set before the two sizes are parsed, because it is the upper bound for both: --max-width 20 is
  // refused at 16 but accepted with --force.
  options.sizeLimit = arguments.Flag("--force") ? 65535 : 16;
  options.crop = arguments.Flag("--crop");
  const std::string hint = arguments.Flag("--force") ? "" : " (--force allows up to 65535)";
  try {
    // An option that is not given leaves its field unset, and the import then takes the size from
    // the BDF font itself.
    if (arguments.Has("--max-width"))
      options.maxCharWidth = arguments.Number("--max-width", 1, options.sizeLimit, 0);
    if (arguments.Has("--height"))
      options.charHeight = arguments.Number("--height", 1, options.sizeLimit, 0);
  } catch (const UsageError& error) {
    // With --force the hint is empty, so the message passes through unchanged.
    throw UsageError(error.what() + hint);
  }
  const std::string& input = arguments.Positional()[0];
  // An existing FILE is refused before the work, not only at its end.
  Output output(arguments.Positional()[1], Existing::Refused);
  // Declared outside the try block so that only parsing and import errors get a line number put
  // before them; errors from writing pass through as they are.
  BdfImport imported;
  try {
    imported = ImportBdf(ParseBdf(ReadInput(input, MaxBdfSize, Excess::Refused)), options);
  } catch (const BdfError& error) {
    throw Exception((input == "-" ? "-" : Shown(input)) + ":" + std::to_string(error.Line()) +
                    ": " + error.Problem());
  }
  // Warnings come before the write, so skipped glyphs are reported even if writing then fails.
  for (const std::string& warning : imported.warnings) Warn(warning);
  output.Write(FontFileBytes(imported.font));
  output.Commit();
}

}  // namespace

// The two lists after the help separate options that take a value from bare flags. Their names
// must match the strings the run function looks up.
Command ToBdfCommand() {
  return {"to-bdf",
          "to-bdf FILE OUT.bdf [--first-code C] [--force]",
          "convert a font to BDF 2.1",
          R"(Usage: velloquin-font to-bdf FILE OUT.bdf [--first-code C] [--force]

Writes FILE as a BDF 2.1 font to OUT.bdf (replacing it; - for the standard output),
for the font tools that read BDF. Character i becomes the glyph with encoding i + C,
named after it (uni0041 for U+0041). Its DWIDTH is the character's width and its BBX
covers the part the editor shows: columns 0 to min(width, 16) - 1, rows 0 to
min(CharHeight, 16) - 1. The font's FONT_ASCENT is CharHeight and its FONT_DESCENT 0
(the format has no baseline), and its FONTBOUNDINGBOX is MaxCharWidth (or the widest
glyph box) x CharHeight. All 241 characters are written, blank or not. The output
depends only on the font and the name of FILE. Pixels the editor does not show are
not written, so from-bdf gives back every width and every pixel shown, and no more.

  --first-code C  encoding of character 0, 0 to 1113871 (default 32: the bundled
                  sample font holds code points 32 to 272, character 0 being the
                  space and the printable ASCII characters following it)
  --force         read FILE even when it does not look like a font (shorter than 968
                  bytes, or MaxCharWidth or CharHeight outside 1 to 16)
)" + std::string(FileRulesHelp),
          {"--first-code"},
          {"--force"},
          RunToBdf};
}

Command FromBdfCommand() {
  return {"from-bdf",
          "from-bdf IN.bdf FILE [--max-width W] [--height H] [--first-code C] [--crop] [--force]",
          "convert a BDF font into a new font file",
          R"(Usage: velloquin-font from-bdf IN.bdf FILE [--max-width W] [--height H]
                                [--first-code C] [--crop] [--force]

Reads the BDF font IN.bdf (- for the standard input) and writes its glyphs as a new
font file FILE (- for the standard output), which must not exist yet, laid out as
"new" lays out a font. Character i takes the glyph with encoding i + C; glyphs with
other encodings (or none) are skipped with a warning, and characters without a glyph
are blank with width 0. A character's width is its glyph's DWIDTH. Row 0 is the top
of the font's ascent (FONT_ASCENT, else the top of FONTBOUNDINGBOX); the glyphs stand
on the baseline below row ascent - 1.

  --max-width W   MaxCharWidth, 1 to 16 (default: the right edge of FONTBOUNDINGBOX
                  or the widest DWIDTH, whichever is larger)
  --height H      CharHeight, 1 to 16 (default: FONT_ASCENT + FONT_DESCENT, else the
                  height of FONTBOUNDINGBOX)
  --first-code C  encoding of character 0, 0 to 1113871 (default 32, as in the
                  bundled sample font: character 0 is the space, then printable ASCII)
  --crop          cut glyphs that do not fit instead of refusing them
  --force         allow W and H (given or found) up to 65535

A glyph does not fit when its width is above MaxCharWidth, or when it has a lit pixel
outside its character: left of column 0, at or past the column of its width, above
row 0 or below row min(H, 16) - 1 (a character has at most 16 x 16 pixels). Without
--crop such glyphs are refused, the first 20 named with their encodings and lines,
and nothing is written. FILE is written to a temporary file and renamed into place
when whole; a file size limit or a full disk leaves nothing behind.
)",
          {"--max-width", "--height", "--first-code"},
          {"--crop", "--force"},
          RunFromBdf};
}
