/*
 * Writes a font as hex glyph text, one CODE:HEX line for each character with a code and a width
 * above 0, in rising order of code.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include "Exception.h"
#include "Glyph.h"
#include "Hex.h"
#include "Messages.h"

using namespace FontFormat;

std::string WriteHex(const FontFile::Font& font, const CharCodes& codes) {
  if (font.charHeight > RowCount) {
    throw Exception("CharHeight " + std::to_string(font.charHeight) +
                    " is above the 16 rows of a hex glyph");
  }
  std::vector<std::pair<int, int>> byCode;  // (code, character)
  for (int i = 0; i < CharCount; ++i)
    if (codes.Code(i) >= 0 && font.widths[i] > 0) byCode.emplace_back(codes.Code(i), i);
  if (byCode.empty()) throw Exception("it has no character with a code and a width above 0");
  std::sort(byCode.begin(), byCode.end());
  std::string text;
  for (const auto& [code, i] : byCode) {
    const Glyph glyph = VisibleGlyph(font, i);
    // Up to 8 columns only the high byte of a row is written, 0x3C00 as "3C"; wider glyphs take
    // all four digits.
    const bool narrow = glyph.Columns() <= 8;
    // Four digits are the minimum: U+0041 gives "0041", U+1F600 gives "1F600".
    text += Hex(static_cast<unsigned>(code), 4) + ":";
    for (const std::uint16_t row : glyph.RowWords())
      text += narrow ? Hex(row >> 8, 2) : Hex(row, 4);
    text += "\n";
  }
  return text;
}
