/*
 * Both functions mask the row words with the same column mask and differ in how many rows they
 * keep.
 */
#include "Glyph.h"

#include <algorithm>

using namespace FontFormat;

Glyph::Glyph(int width, int charHeight, const CharRows& rows)
    : width_(width), columns_(ColumnsOf(width)), rows_(RowsOf(charHeight)), masked_{} {
  const std::uint16_t shown = VisibleColumns(width);
  // Rows from rows_ on keep their initial zeros.
  for (int r = 0; r < rows_; ++r) masked_[r] = rows[r] & shown;
}

CharRows SheetRows(int width, const CharRows& rows) {
  const std::uint16_t shown = VisibleColumns(width);
  CharRows masked;
  for (int r = 0; r < RowCount; ++r) masked[r] = rows[r] & shown;
  return masked;
}
