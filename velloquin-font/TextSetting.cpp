#include "TextSetting.h"

#include <QStringDecoder>
#include <algorithm>

#include "Glyph.h"
#include "Messages.h"
#include "Values.h"

using namespace FontFormat;

namespace {

// How a font sets text: each character at its width, a box for a code it lacks.
struct Setter {
  const FontFile::Font& font;
  const CharCodes& codes;

  // A box is MaxCharWidth wide (1 to 16), so that it never passes for a narrow letter.
  int BoxWidth() const { return std::clamp(font.maxCharWidth, 1, ColumnCount); }
  int Advance(char32_t code) const {
    const int index = codes.Index(static_cast<int>(code));
    return index < 0 ? BoxWidth() : font.widths[index];
  }
  // Lights the pixels of code set at column x of the line whose top row is top.
  template <typename Light>
  void Draw(char32_t code, long long x, long long top, Light light) const {
    const int index = codes.Index(static_cast<int>(code));
    if (index < 0) {
      const int rows = Glyph::RowsOf(font.charHeight);
      // The outline of columns 0 .. BoxWidth - 2 (the last column is the gap before the
      // next character) over every row; one column when the box is narrower than 3.
      const int right = std::max(BoxWidth() - 2, 0);
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c <= right; ++c)
          if (r == 0 || r == rows - 1 || c == 0 || c == right) light(x + c, top + r);
      return;
    }
    const Glyph glyph = VisibleGlyph(font, index);
    for (int r = 0; r < glyph.Rows(); ++r)
      for (int c = 0; c < glyph.Columns(); ++c)
        if (glyph.Lit(c, r)) light(x + c, top + r);
  }
};

// "U+00E9, U+4E2D": the first few codes, each once, in the order of the text.
std::string CodeList(const std::vector<char32_t>& codes) {
  constexpr std::size_t Named = 10;
  std::string text;
  for (std::size_t k = 0; k < codes.size() && k < Named; ++k) {
    text += (k == 0 ? "U+" : ", U+") + Hex(static_cast<unsigned>(codes[k]), 4);
  }
  if (codes.size() > Named) text += " and " + Count(long(codes.size() - Named), "other");
  return text;
}

}  // namespace

TextLines LinesOf(const std::string& text) {
  // A leading byte-order mark is a character of the text like any other; a sequence cut
  // short at the end is an error, not a start kept for more bytes.
  QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                     QStringConverter::Flag::Stateless);
  const QString decoded = decoder.decode(QByteArrayView(text.data(), qsizetype(text.size())));
  if (decoder.hasError()) throw ValueError("TEXT is not UTF-8: '" + Excerpt(text) + "'");
  std::vector<std::vector<char32_t>> lines(1);
  for (const char32_t code : decoded.toStdU32String()) {
    if (code == U'\n') {
      lines.emplace_back();
    } else {
      lines.back().push_back(code);
    }
  }
  return lines;
}

std::pair<long long, long long> SetSize(const FontFile::Font& font, const CharCodes& codes,
                                        const TextLines& lines) {
  const Setter setter{font, codes};
  long long width = 0;
  for (const auto& line : lines) {
    long long x = 0;
    for (const char32_t code : line) x += setter.Advance(code);
    width = std::max(width, x);
  }
  return {width, static_cast<long long>(lines.size()) * font.charHeight};
}

std::vector<std::string> SetText(const FontFile::Font& font, const CharCodes& codes,
                                 const TextLines& lines) {
  const Setter setter{font, codes};
  const auto [width, height] = SetSize(font, codes, lines);
  std::vector<std::string> picture(height, std::string(width, '.'));
  for (std::size_t k = 0; k < lines.size(); ++k) {
    long long x = 0;
    for (const char32_t code : lines[k]) {
      setter.Draw(code, x, static_cast<long long>(k) * font.charHeight,
                  [&](long long px, long long py) { picture[py][px] = '#'; });
      x += setter.Advance(code);
    }
  }
  return picture;
}

std::string MissingWarning(const TextLines& lines, const CharCodes& codes) {
  long long missing = 0;
  std::vector<char32_t> distinct;
  for (const auto& line : lines) {
    for (const char32_t code : line) {
      if (codes.Index(static_cast<int>(code)) >= 0) continue;
      ++missing;
      if (std::find(distinct.begin(), distinct.end(), code) == distinct.end())
        distinct.push_back(code);
    }
  }
  if (missing == 0) return "";
  return Count(missing, "character") + " of the text " +
         (missing == 1 ? "is not in the font and is drawn as a box: "
                       : "are not in the font and are drawn as boxes: ") +
         CodeList(distinct);
}
