/*
 * Transforms a character's row words with bit masks, leaving its arguments untouched and returning
 * a new value. The flips and Invert take a mask of the shown columns and rebuild only the bits
 * under it, while Shift moves all 16 rows and FitWidth only measures.
 */
#include "GlyphOperations.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "Glyph.h"

using namespace FontFormat;

namespace GlyphOperations {

CharRows FlipHorizontal(const CharRows& rows, int width, int charHeight) {
  const int columns = Glyph::ColumnsOf(width);
  const std::uint16_t shown = VisibleColumns(width);
  CharRows flipped = rows;
  for (int r = 0; r < Glyph::RowsOf(charHeight); ++r) {
    std::uint16_t mirrored = 0;
    for (int c = 0; c < columns; ++c)
      if (IsLit(rows[r], c)) mirrored |= ColumnMask(columns - 1 - c);
    // Hidden columns come from the old row, shown ones from the mirror. With width 6, column 1
    // lands in column 4.
    flipped[r] = static_cast<std::uint16_t>((rows[r] & ~shown) | mirrored);
  }
  return flipped;
}

CharRows FlipVertical(const CharRows& rows, int width, int charHeight) {
  const int last = Glyph::RowsOf(charHeight) - 1;
  const std::uint16_t shown = VisibleColumns(width);
  CharRows flipped = rows;
  // Reads from rows, not flipped, since the upper half is already overwritten when the lower half
  // needs it.
  for (int r = 0; r <= last; ++r)
    flipped[r] = static_cast<std::uint16_t>((rows[r] & ~shown) | (rows[last - r] & shown));
  return flipped;
}

CharRows Invert(const CharRows& rows, int width, int charHeight) {
  CharRows inverted = rows;
  const std::uint16_t shown = VisibleColumns(width);
  for (int r = 0; r < Glyph::RowsOf(charHeight); ++r) inverted[r] ^= shown;
  return inverted;
}

Shifted Shift(const CharRows& rows, Direction direction, int steps) {
  Shifted result{};
  // 16 steps already empty the bitmap; the cap also keeps the 32-bit shifts below in range.
  const int n = std::min(steps, RowCount);
  for (int r = 0; r < RowCount; ++r) {
    const std::uint32_t row = rows[r];
    switch (direction) {
      case Direction::Left:
        result.rows[r] = static_cast<std::uint16_t>(row << n);
        // The n leftmost columns fall out: for n = 3 these are bits 15 to 13, so row >> 13.
        result.lost = result.lost || (row >> (ColumnCount - n)) != 0;
        break;
      case Direction::Right:
        result.rows[r] = static_cast<std::uint16_t>(row >> n);
        result.lost = result.lost || (row & ((1u << n) - 1)) != 0;
        break;
      case Direction::Up:
        if (r - n >= 0)
          result.rows[r - n] = rows[r];
        else
          result.lost = result.lost || row != 0;
        break;
      case Direction::Down:
        if (r + n < RowCount)
          result.rows[r + n] = rows[r];
        else
          result.lost = result.lost || row != 0;
        break;
    }
  }
  return result;
}

int FitWidth(const CharRows& rows, int width, int charHeight) {
  std::uint16_t ink = 0;
  for (int r = 0; r < Glyph::RowsOf(charHeight); ++r) ink |= rows[r];
  // The lowest set bit is the rightmost column: ink 0x0100 has 8 trailing zeros, giving width 8.
  return ink == 0 ? width : ColumnCount - std::countr_zero(ink);
}

}  // namespace GlyphOperations
