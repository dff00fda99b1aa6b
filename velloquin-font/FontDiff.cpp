#include "FontDiff.h"

#include <algorithm>
#include <tuple>

#include "Glyph.h"

using namespace FontFormat;

namespace {

// One character as diff compares it: what the sheet draws of it (SheetRows), which is
// what png draws too: the columns its width shows of all 16 rows, rows at or past
// CharHeight included (the sheet draws them in the cells below). A character of width 0
// has no rows at all; any other shows its CharHeight rows (at most 16) and, beyond them,
// as many as reach its lowest lit pixel.
struct CharView {
  int width;
  int columns;
  int rows;
  CharRows drawn;

  CharView(const FontFile::Font& font, int index)
      : width(font.widths[index]),
        columns(Glyph::ColumnsOf(width)),
        rows(0),
        drawn(SheetRows(width, font.rows[index])) {
    if (columns == 0) return;
    rows = Glyph::RowsOf(font.charHeight);
    for (int r = rows; r < RowCount; ++r)
      if (drawn[r] != 0) rows = r + 1;
  }
  int Width() const { return width; }
  bool Has(int row, int column) const { return row < rows && column < columns; }
  bool Lit(int row, int column) const { return row < RowCount && IsLit(drawn[row], column); }
  // Rows without lit pixels (a taller CharHeight) are not a difference of a character.
  bool operator==(const CharView& other) const {
    return width == other.width && drawn == other.drawn;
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
      line += litB && !litA ? '+' : litA && !litB ? '-' : b.Has(r, c) ? (litB ? '#' : '.') : ' ';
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
      header +=
          std::string(name) + " " + std::to_string(valueA) + " | " + std::to_string(valueB) + "\n";
  }
  for (const char* key : {"codes", "shared-codes", "ascent", "family", "weight", "slant"}) {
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
