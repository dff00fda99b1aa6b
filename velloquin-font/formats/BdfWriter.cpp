#include "BdfWriter.h"

#include <algorithm>
#include <vector>

#include "BdfFont.h"
#include "FontProperties.h"
#include "Glyph.h"
#include "Messages.h"

using namespace FontFormat;

namespace {

// name as a field of the XLFD FONT name may hold it: the XLFD takes ISO 8859-1 graphic
// characters but '-' (its delimiter), '?' and '*' (wildcards), ',' and '"'. Each of
// those, and each character outside printable ASCII (a UTF-8 sequence is one), becomes
// a space; spaces at the ends go; fallback when nothing is left.
std::string XlfdField(const std::string& name, const std::string& fallback) {
  std::string field;
  for (std::size_t k = 0; k < name.size(); ++k) {
    const unsigned char c = static_cast<unsigned char>(name[k]);
    const bool kept =
        c >= ' ' && c < 0x7F && c != '-' && c != '?' && c != '*' && c != ',' && c != '"';
    field += kept ? static_cast<char>(c) : ' ';
    while (c >= 0xC0 && k + 1 < name.size() &&
           (static_cast<unsigned char>(name[k + 1]) & 0xC0) == 0x80)
      ++k;
  }
  const std::size_t start = field.find_first_not_of(' ');
  if (start == std::string::npos) return fallback;
  return field.substr(start, field.find_last_not_of(' ') - start + 1);
}

// name as a BDF string property holds it: in quotes, each quote doubled (a control
// character, which no name should hold, a space: a line break would end the property).
std::string Quoted(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) {
    const bool control = static_cast<unsigned char>(c) < ' ' || c == 0x7F;
    quoted += c == '"' ? std::string("\"\"") : std::string(1, control ? ' ' : c);
  }
  return quoted + "\"";
}

}  // namespace

std::string GlyphName(int code) {
  if (code <= 0xFFFF) return "uni" + Hex(code, 4);
  return "u" + Hex(code, code <= 0xFFFFF ? 5 : 6);
}

std::string WriteBdf(const FontFile::Font& font, const BdfExportOptions& options) {
  const int height = font.charHeight;
  const int rows = Glyph::RowsOf(height);  // the rows the editor shows
  const int ascent = options.ascent.value_or(height);
  const int boxBottom = ascent - rows;  // every box's y: its top row is row 0
  const std::string family = options.family.empty() ? "Untitled" : options.family;
  const std::string weight = options.weight.empty() ? "Medium" : options.weight;
  const std::string size = std::to_string(height);

  std::vector<int> written;  // the characters that become glyphs
  long long widthSum = 0;
  int widestBox = 0;
  for (int i = 0; i < CharCount; ++i) {
    const int width = font.widths[i];
    if (width == 0 || options.codes.Code(i) < 0) continue;
    written.push_back(i);
    widthSum += width;
    widestBox = std::max(widestBox, VisibleGlyph(font, i).Columns());
  }
  const long long count = static_cast<long long>(written.size());
  // A glyph's box never leaves its cell, so a font of one width is a character-cell font.
  const bool oneWidth = count > 0 && std::all_of(written.begin(), written.end(), [&](int i) {
                          return font.widths[i] == font.widths[written[0]];
                        });
  const std::string spacing = oneWidth ? "C" : "P";
  const std::string averageWidth =
      std::to_string(count > 0 ? (widthSum * 10 + count / 2) / count : 0);
  const std::string fontBox = count > 0 ? std::to_string(widestBox) + " " + std::to_string(rows) +
                                              " 0 " + std::to_string(boxBottom)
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
  line("FONT -Velloquin-" + XlfdField(family, "Untitled") + "-" + XlfdField(weight, "Medium") +
       "-" + options.slant + "-Normal--" + size + "-" + size + "0-72-72-" + spacing + "-" +
       averageWidth + "-ISO10646-1");
  line("SIZE " + size + " 72 72");
  line("FONTBOUNDINGBOX " + fontBox);
  line("STARTPROPERTIES 18");
  line("FOUNDRY \"Velloquin\"");
  line("FAMILY_NAME " + Quoted(family));
  line("WEIGHT_NAME " + Quoted(weight));
  line("SLANT \"" + options.slant + "\"");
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
  FontProperties codes;
  codes.codes = options.codes;
  std::string codesLine = PropertiesLines(codes);
  codesLine.pop_back();  // its line end
  line(std::string(CodesProperty) + " " + Quoted(codesLine));
  line("ENDPROPERTIES");
  line("CHARS " + std::to_string(count));
  for (const int i : written) {
    const Glyph glyph = VisibleGlyph(font, i);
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
