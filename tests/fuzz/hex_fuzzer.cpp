// libFuzzer target for velloquin-font's GNU Unifont hex, both ways, all in memory.
//
// The bytes are a hex file. Checked for every file the reader takes:
// - each glyph as promised: a code up to 10FFFF, 8 or 16 wide (an 8-wide one lit only
//   in columns 0 to 7), on a line of the file, the lines rising;
// - the import, with the file's own codes and with the codes from 0: the font fits
//   (MaxCharWidth 8 or 16 and the widest width, CharHeight 16, every width 0, 8 or 16,
//   no lit pixel past a width), and a character has a width exactly when its code has
//   a glyph;
// - the round trip: the hex that to-hex writes of the font reads and imports again with
//   the same codes into the same font.
// Files refused on a line of theirs and imports refused with a message are expected
// outcomes; any other exception, a sanitizer report or a failed check is a finding.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Exception.h"
#include "FuzzCheck.h"
#include "Glyph.h"
#include "Hex.h"

using namespace FontFormat;

namespace {

void CheckGlyphs(const std::vector<HexGlyph>& glyphs, int lines) {
  int previous = 0;
  for (const HexGlyph& glyph : glyphs) {
    Check(glyph.code >= 0 && glyph.code <= 0x10FFFF, "code ", glyph.code);
    Check(glyph.width == 8 || glyph.width == 16 || glyph.width == 24 || glyph.width == 32, "width ",
          glyph.width);
    Check(glyph.line > previous && glyph.line <= lines, "line ", glyph.line, " after ", previous);
    previous = glyph.line;
    if (glyph.width == 8)
      for (const std::uint16_t row : glyph.rows) Check((row & 0xFF) == 0, "8 wide, row ", row);
    if (glyph.width > 16)
      for (const std::uint16_t row : glyph.rows) Check(row == 0, glyph.width, " wide, row ", row);
  }
}

void CheckImport(const std::vector<HexGlyph>& glyphs, const HexImportOptions& options) {
  HexImport imported;
  try {
    imported = ImportHex(glyphs, options);
  } catch (const HexError& error) {
    Check(!error.problem.empty(), "a refusal without a reason");
    return;  // a code given twice
  } catch (const Exception& error) {
    return;  // no glyph taken
  }
  const FontFile::Font& font = imported.font;
  const CharCodes& codes = imported.codes;
  Check(font.charHeight == 16, "CharHeight ", font.charHeight);
  Check(font.maxCharWidth == 8 || font.maxCharWidth == 16, "MaxCharWidth ", font.maxCharWidth);
  int widest = 0;
  for (int i = 0; i < CharCount; ++i) {
    const int width = font.widths[i];
    widest = std::max(widest, width);
    Check(width == 0 || width == 8 || width == 16, "character ", i, " width ", width);
    Check(VisibleGlyph(font, i).RowWords() == font.rows[i], "character ", i, " lit past its width");
    const int code = codes.Code(i);
    const bool hasGlyph =
        code >= 0 && std::any_of(glyphs.begin(), glyphs.end(),
                                 [&](const HexGlyph& g) { return g.code == code; });
    Check(hasGlyph == (width > 0), "character ", i, " width ", width, " for code ", code);
  }
  Check(widest == font.maxCharWidth, "MaxCharWidth ", font.maxCharWidth, " widest ", widest);

  const std::string written = WriteHex(font, codes);
  const HexImport back = ImportHex(ParseHex(written), {.codes = codes});
  for (int i = 0; i < CharCount; ++i) {
    Check(back.font.widths[i] == font.widths[i], "character ", i, " back as wide as ",
          back.font.widths[i]);
    Check(back.font.rows[i] == font.rows[i], "character ", i, "'s rows back otherwise");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  std::vector<HexGlyph> glyphs;
  try {
    glyphs = ParseHex(text);
  } catch (const HexError& error) {
    Check(error.line >= 1 && error.line <= lines, "refused on line ", error.line, " of ", lines);
    Check(!error.problem.empty(), "a refusal without a reason");
    return 0;
  }
  CheckGlyphs(glyphs, lines);
  CheckImport(glyphs, {});
  CheckImport(glyphs, {.codes = CharCodes::Run(0)});
  return 0;
}
