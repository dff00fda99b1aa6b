/*
 * Draws one glyph into a character in up to two passes over its pixels. With shift, the first pass
 * measures the ink to settle the move and the width; the second sets the bits that fit and gathers
 * the extent of all pixels for the message.
 */
#include "GlyphPlacer.h"

#include <algorithm>
#include <climits>

#include "Glyph.h"

namespace {

std::string Span(int first, int last) {
  return first > last ? "none" : std::to_string(first) + ".." + std::to_string(last);
}

}  // namespace

Placement PlaceGlyph(const LitPixels& pixels, int advance, bool shift, FontFile::Font& font,
                     int i) {
  Placement placement;
  placement.neededWidth = advance;
  int width = advance;
  int moved = 0;  // columns the glyph moves right
  if (shift) {
    int inkLeft = INT_MAX, inkRight = INT_MIN;
    pixels([&](int column, int) {
      inkLeft = std::min(inkLeft, column);
      inkRight = std::max(inkRight, column);
    });
    // False for a glyph without ink, whose bounds were never touched.
    if (inkLeft <= inkRight) {
      moved = std::max(0, -inkLeft);
      placement.neededWidth = std::max(advance, inkRight + moved + 1);
      // Ink in columns -2..7 with advance 8 moves 2 and needs width 10; with MaxCharWidth 9 the
      // width stops at 9, and no width problem is told.
      width = std::max(width, std::min(inkRight + moved + 1, font.maxCharWidth));
    }
  }
  std::string& problems = placement.problems;
  if (width > font.maxCharWidth) {
    problems = "width " + std::to_string(width) + " is above MaxCharWidth " +
               std::to_string(font.maxCharWidth);
    width = font.maxCharWidth;
  }
  font.widths[i] = width;
  // The pixels the editor shows of the character.
  const int columns = Glyph::ColumnsOf(width);
  const int rows = Glyph::RowsOf(font.charHeight);
  int left = INT_MAX, right = INT_MIN, high = INT_MAX, low = INT_MIN;
  bool outside = false;
  pixels([&](int c, int r) {
    const int column = c + moved;
    left = std::min(left, column), right = std::max(right, column);
    high = std::min(high, r), low = std::max(low, r);
    // This test must come before the write, as r indexes the rows.
    if (column < 0 || column >= columns || r < 0 || r >= rows) {
      outside = true;
    } else {
      font.rows[i][r] |= FontFormat::ColumnMask(column);
    }
  });
  if (outside) {
    problems += (problems.empty() ? "" : "; ") + std::string("its pixels in columns ") +
                Span(left, right) + ", rows " + Span(high, low) + " do not fit columns " +
                Span(0, columns - 1) + ", rows " + Span(0, rows - 1);
  }
  return placement;
}
