#pragma once

#include <algorithm>

#include "FontFile.h"
#include "FontFormat.h"

// The two rules of what is seen of a character's 16 x 16 bitmap:
// - the editor shows it as a Glyph: the columns 0 .. min(width, 16) - 1 of the rows
//   0 .. min(CharHeight, 16) - 1;
// - the sheet draws SheetRows: the same columns of all 16 rows, whatever CharHeight is,
//   so that rows at or past CharHeight land in the cell below (and beyond).
// Stored pixels outside a character's width are seen nowhere.

// A character as the editor shows it: of its 16 x 16 bitmap, the columns
// 0 .. min(width, 16) - 1 and the rows 0 .. min(CharHeight, 16) - 1. Everything outside
// that is not part of the character, whatever the file holds there.
class Glyph {
 public:
  // width and charHeight as stored (any value, a negative one shows nothing); rows as
  // the file holds them.
  Glyph(int width, int charHeight, const FontFormat::CharRows& rows);

  // What Columns() and Rows() answer for a character of width in a font of charHeight,
  // without a glyph: min(width, 16) and min(charHeight, 16), never negative.
  static constexpr int ColumnsOf(int width) {
    return std::clamp(width, 0, FontFormat::ColumnCount);
  }
  static constexpr int RowsOf(int charHeight) {
    return std::clamp(charHeight, 0, FontFormat::RowCount);
  }

  // The width as stored, which may exceed the 16 columns a bitmap has.
  int Width() const { return width_; }
  // The columns shown: min(width, 16), never negative.
  int Columns() const { return columns_; }
  // The rows shown: min(CharHeight, 16), never negative.
  int Rows() const { return rows_; }

  // Whether pixel (x, y) is shown lit: x a column, y a row; false outside the shown part.
  bool Lit(int x, int y) const {
    return y >= 0 && y < FontFormat::RowCount && FontFormat::IsLit(masked_[y], x);
  }

  // The row words with only the shown pixels kept: each row masked to the shown columns,
  // the rows from Rows() on zero.
  const FontFormat::CharRows& RowWords() const { return masked_; }

 private:
  int width_;
  int columns_;
  int rows_;
  FontFormat::CharRows masked_;
};

// Character index (0..240) of font as the editor shows it.
inline Glyph VisibleGlyph(const FontFile::Font& font, int index) {
  return Glyph(font.widths[index], font.charHeight, font.rows[index]);
}

// A character as the sheet draws it: rows (all 16, as the file holds them) masked to the
// columns the width shows, 0 .. min(width, 16) - 1 (none for a width of 0 or less).
FontFormat::CharRows SheetRows(int width, const FontFormat::CharRows& rows);
