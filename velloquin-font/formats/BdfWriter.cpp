#include "BdfWriter.h"

#include <algorithm>
#include <vector>

#include "BdfFont.h"
#include "Glyph.h"
#include "Messages.h"

using namespace FontFormat;

namespace {

// name as an XLFD field may hold it: no hyphens, quotes or wildcards; fallback when
// nothing is left.
std::string CleanName(const std::string& name, const std::string& fallback) {
  std::string clean;
  for (char c : name) {
    const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (kept) {
      clean += c;
    } else if (!clean.empty() && clean.back() != ' ') {
      clean += ' ';
    }
  }
  while (!clean.empty() && clean.back() == ' ') clean.pop_back();
  return clean.empty() ? fallback : clean;
}

}  // namespace

std::string GlyphName(int code) {
  if (code <= 0xFFFF) return "uni" + Hex(code, 4);
  return "u" + Hex(code, code <= 0xFFFFF ? 5 : 6);
}

std::string WriteBdf(const FontFile::Font& font, const BdfExportOptions& options) {
  const int height = font.charHeight;
  const int rows = Glyph(0, height, {}).Rows();  // the rows the editor shows
  const int ascent = options.ascent.value_or(height);
  const int boxBottom = ascent - rows;  // every box's y: its top row is row 0
  const std::string family = CleanName(options.family, "Untitled");
  const std::string weight = CleanName(options.weight, "Medium");
  const std::string size = std::to_string(height);

  std::vector<int> written;  // the characters that become glyphs
  long long widthSum = 0;
  int widestBox = 0;
  for (int i = 0; i < CharCount; ++i) {
    const int width = font.widths[i];
    if (width == 0 || options.codes.Code(i) < 0) continue;
    written.push_back(i);
    widthSum += width;
    widestBox = std::max(widestBox, ShownGlyph(font, i).Columns());
  }
  const long long count = static_cast<long long>(written.size());
  // A glyph's box never leaves its cell, so a font of one width is a character-cell font.
  const bool oneWidth =
      count > 0 && std::all_of(written.begin(), written.end(), [&](int i) {
        return font.widths[i] == font.widths[written[0]];
      });
  const std::string spacing = oneWidth ? "C" : "P";
  const std::string averageWidth = std::to_string(count > 0 ? (widthSum * 10 + count / 2) / count : 0);
  const std::string fontBox =
      count > 0 ? std::to_string(widestBox) + " " + std::to_string(rows) + " 0 " + std::to_string(boxBottom)
                : "0 0 0 0";

  std::string text;
  auto line = [&text](const std::string& content) { text += content + "\n"; };
  line("STARTFONT 2.1");
  line("COMMENT Velloquin font: MaxCharWidth " + std::to_string(font.maxCharWidth) +
       ", CharHeight " + size + ".");
  if (options.codes.IsRun()) {
    line("COMMENT Character i has encoding i + " + std::to_string(options.codes.Code(0)) +
         "; row 0 is the top of the ascent.");
  } else {
    line("COMMENT Character i has the i-th encoding of " + options.codes.Text() +
         "; row 0 is the top of the ascent.");
  }
  line("FONT -Velloquin-" + family + "-" + weight + "-R-Normal--" + size + "-" + size + "0-72-72-" +
       spacing + "-" + averageWidth + "-ISO10646-1");
  line("SIZE " + size + " 72 72");
  line("FONTBOUNDINGBOX " + fontBox);
  line("STARTPROPERTIES 17");
  line("FOUNDRY \"Velloquin\"");
  line("FAMILY_NAME \"" + family + "\"");
  line("WEIGHT_NAME \"" + weight + "\"");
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
  line("FONT_ASCENT " + std::to_string(ascent));
  line("FONT_DESCENT " + std::to_string(height - ascent));
  line(std::string(MaxCharWidthProperty) + " " + std::to_string(font.maxCharWidth));
  line("ENDPROPERTIES");
  line("CHARS " + std::to_string(count));
  for (const int i : written) {
    const Glyph glyph = ShownGlyph(font, i);
    const int width = glyph.Width();
    const int code = options.codes.Code(i);
    const int columns = glyph.Columns();
    line("STARTCHAR " + GlyphName(code));
    line("ENCODING " + std::to_string(code));
    // The point size is the pixel size at 72 dpi; X11's tools truncate.
    line("SWIDTH " + std::to_string(width * 1000LL / height) + " 0");
    line("DWIDTH " + std::to_string(width) + " 0");
    line("BBX " + std::to_string(columns) + " " + std::to_string(rows) + " 0 " +
         std::to_string(boxBottom));
    line("BITMAP");
    const int bytes = (columns + 7) / 8;
    for (int r = 0; r < rows; ++r) {
      const unsigned word = glyph.RowWords()[r];
      line(Hex(bytes == 1 ? word >> 8 : word, 2 * bytes));
    }
    line("ENDCHAR");
  }
  line("ENDFONT");
  return text;
}
