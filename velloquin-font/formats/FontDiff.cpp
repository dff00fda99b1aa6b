#include "FontDiff.h"

#include <algorithm>
#include <tuple>

#include "Glyph.h"

using namespace FontFormat;

namespace {

// One character as diff compares it: the glyph as the editor shows it, a character of
// width 0 having no rows at all.
struct CharView {
  Glyph glyph;
  int columns;
  int rows;

  CharView(const FontFile::Font& font, int index)
      : glyph(ShownGlyph(font, index)),
        columns(glyph.Columns()),
        rows(columns == 0 ? 0 : glyph.Rows()) {}
  int Width() const { return glyph.Width(); }
  bool Has(int row, int column) const { return row < rows && column < columns; }
  bool Lit(int row, int column) const { return glyph.Lit(column, row); }
  // Rows without lit pixels (a taller CharHeight) are not a difference of a character.
  bool operator==(const CharView& other) const {
    return Width() == other.Width() && glyph.RowWords() == other.glyph.RowWords();
  }
};

// Character index of a and of b side by side: a as it is, b with its changes marked.
std::string SideBySide(int index, const CharView& a, const CharView& b) {
  std::string text = "char " + std::to_string(index) + " width " + std::to_string(a.Width()) +
                     " | " + std::to_string(b.Width()) + "\n";
  const int columns = std::max(a.columns, b.columns);
  for (int r = 0; r < std::max(a.rows, b.rows); ++r) {
    std::string line;
    for (int c = 0; c < columns; ++c) line += a.Has(r, c) ? (a.Lit(r, c) ? '#' : '.') : ' ';
    line += " | ";
    for (int c = 0; c < columns; ++c) {
      const bool litA = a.Lit(r, c), litB = b.Lit(r, c);
      line += litB && !litA   ? '+'
              : litA && !litB ? '-'
              : b.Has(r, c)   ? (litB ? '#' : '.')
                              : ' ';
    }
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
  }
  return text + "\n";
}

}  // namespace

std::string FontDifferences(const FontFile::Font& a, const FontFile::Font& b,
                            const FontProperties& propertiesA, const FontProperties& propertiesB) {
  std::string header;
  for (const auto& [name, valueA, valueB] :
       {std::tuple{"MaxCharWidth", a.maxCharWidth, b.maxCharWidth},
        std::tuple{"CharHeight", a.charHeight, b.charHeight}}) {
    if (valueA != valueB)
      header += std::string(name) + " " + std::to_string(valueA) + " | " + std::to_string(valueB) + "\n";
  }
  for (const char* key : {"codes", "shared-codes", "ascent", "family", "weight"}) {
    const std::string valueA = PropertyValue(propertiesA, key);
    const std::string valueB = PropertyValue(propertiesB, key);
    if (valueA != valueB) header += std::string(key) + " " + valueA + " | " + valueB + "\n";
  }
  std::string characters;
  for (int i = 0; i < CharCount; ++i) {
    const CharView shownA(a, i), shownB(b, i);
    if (!(shownA == shownB)) characters += SideBySide(i, shownA, shownB);
  }
  if (header.empty() && characters.empty()) return "";
  return header + "\n" + characters;
}
