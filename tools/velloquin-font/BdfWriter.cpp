/*
 * Turns a FontData into BDF text, built up in one string from top to bottom. WriteBdf first
 * derives the values that cover the whole font (average width, widest box, spacing), because the
 * header needs them before the first glyph. It then writes one block for each character, masking
 * off the columns that lie past its width.
 */
#include "BdfWriter.h"

#include <algorithm>
#include <cstdio>

using namespace FontFormat;

namespace {

// digits is a minimum: Hex(0x41, 4) is "0041", and a larger value simply takes more digits.
std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// family as an XLFD field may hold it: no hyphens, quotes or wildcards.
std::string CleanFamily(const std::string& family) {
  // A run of other characters becomes one space, and none is kept at either end: "My-Font (2)"
  // gives "My Font 2". The fixed ranges keep the result independent of the locale.
  std::string clean;
  for (char c : family) {
    const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (kept) {
      clean += c;
    } else if (!clean.empty() && clean.back() != ' ') {
      clean += ' ';
    }
  }
  while (!clean.empty() && clean.back() == ' ') clean.pop_back();
  // The name field is never left empty.
  return clean.empty() ? "Untitled" : clean;
}

}  // namespace

std::string GlyphName(int code) {
  return code <= 0xFFFF ? "uni" + Hex(code, 4) : "u" + Hex(code, 5);
}

std::string WriteBdf(const FontData& font, int firstCode, const std::string& family) {
  const int height = font.charHeight;
  const int rows = std::min(height, RowCount);
  const std::string name = CleanFamily(family);
  const std::string size = std::to_string(height);

  long long widthSum = 0;
  int widestBox = 0;
  for (int width : font.widths) {
    widthSum += width;
    widestBox = std::max(widestBox, std::min(width, ColumnCount));
  }
  const bool monospaced = std::all_of(font.widths.begin(), font.widths.end(),
                                      [&](int width) { return width == font.widths[0]; });
  const std::string spacing = monospaced ? "M" : "P";
  // In tenths of a pixel, rounded to nearest: widths that add up to 2000 over 241 characters give
  // (20000 + 120) / 241 = 83, that is 8.3 pixels.
  const std::string averageWidth = std::to_string((widthSum * 10 + CharCount / 2) / CharCount);

  std::string text;
  auto line = [&text](const std::string& content) { text += content + "\n"; };
  line("STARTFONT 2.1");
  line("COMMENT Velloquin font: MaxCharWidth " + std::to_string(font.maxCharWidth) +
       ", CharHeight " + size + ".");
  line("COMMENT Character i has encoding i + " + std::to_string(firstCode) +
       "; row 0 is the top of the ascent.");
  // The point size is in tenths, and at 72 dots an inch a point is a pixel, so appending "0" to
  // the height converts it: height 12 gives "12-120-72-72".
  line("FONT -Velloquin-" + name + "-Medium-R-Normal--" + size + "-" + size + "0-72-72-" + spacing +
       "-" + averageWidth + "-ISO10646-1");
  line("SIZE " + size + " 72 72");
  // A character may be wider than MaxCharWidth. With MaxCharWidth 8 and a width of 20, the glyph's
  // box has 16 columns, so 16 is written here.
  line("FONTBOUNDINGBOX " + std::to_string(std::max(font.maxCharWidth, widestBox)) + " " + size +
       " 0 0");
  // Must equal the number of property lines up to ENDPROPERTIES; change it when adding or removing
  // one.
  line("STARTPROPERTIES 16");
  line("FOUNDRY \"Velloquin\"");
  line("FAMILY_NAME \"" + name + "\"");
  line("WEIGHT_NAME \"Medium\"");
  line("SLANT \"R\"");
  line("SETWIDTH_NAME \"Normal\"");
  line("ADD_STYLE_NAME \"\"");
  line("PIXEL_SIZE " + size);
  line("POINT_SIZE " + size + "0");
  line("RESOLUTION_X 72");
  line("RESOLUTION_Y 72");
  line("SPACING \"" + spacing + "\"");
  line("AVERAGE_WIDTH " + averageWidth);
  line("CHARSET_REGISTRY \"ISO10646\"");
  line("CHARSET_ENCODING \"1\"");
  line("FONT_ASCENT " + size);
  line("FONT_DESCENT 0");
  line("ENDPROPERTIES");
  line("CHARS " + std::to_string(CharCount));
  for (int i = 0; i < CharCount; ++i) {
    const int width = font.widths[i];
    const int columns = std::min(width, ColumnCount);
    const bool visible = columns > 0 && rows > 0;
    line("STARTCHAR " + GlyphName(firstCode + i));
    line("ENCODING " + std::to_string(firstCode + i));
    // SWIDTH is the advance in thousandths of the pixel size (which is the height).
    const long long scalable = height > 0 ? (width * 1000LL + height / 2) / height : 0;
    // Rounded to nearest: width 8 at height 12 gives (8000 + 6) / 12 = 667. A height of 0 gives 0
    // instead of a division by zero.
    line("SWIDTH " + std::to_string(scalable) + " 0");
    line("DWIDTH " + std::to_string(width) + " 0");
    // The last number lifts the box so that its top meets the ascent. With height 20 only 16 rows
    // are written, and the box starts 20 - 16 = 4 above the baseline.
    line(visible ? "BBX " + std::to_string(columns) + " " + std::to_string(rows) + " 0 " +
                       std::to_string(height - rows)
                 : "BBX 0 0 0 0");
    line("BITMAP");
    if (visible) {
      const int bytes = (columns + 7) / 8;
      // Bit 15 is the leftmost column. For 5 columns the low 16 bits of the mask are F800, so bits
      // 15 to 11 pass and the padding is written as 0.
      const unsigned shown = 0xFFFFu << (ColumnCount - columns);
      for (int r = 0; r < rows; ++r) {
        const unsigned word = font.rows[i][r] & shown;
        // Up to 8 columns lie wholly in the high byte: A800 is written as "A8" for 5 columns, but
        // in full for 9 or more.
        line(Hex(bytes == 1 ? word >> 8 : word, 2 * bytes));
      }
    }
    line("ENDCHAR");
  }
  line("ENDFONT");
  return text;
}
