#pragma once

#include "FontFormat.h"

// Operations on one character's 16 x 16 bitmap, as edit applies them: pure functions of
// the row words (column c is bit 15 - c, as in the font file). The part of the bitmap a
// character shows is columns 0 .. min(width, 16) - 1 and rows 0 .. min(charHeight, 16) - 1
// (font/Glyph.h); flips and inversion change only that part and keep the rest as it is.
namespace GlyphOperations {

using FontFormat::CharRows;

// The shown part mirrored left to right: within the columns the width shows.
CharRows FlipHorizontal(const CharRows& rows, int width, int charHeight);

// The shown part mirrored top to bottom: within the rows charHeight shows.
CharRows FlipVertical(const CharRows& rows, int width, int charHeight);

// Every pixel shown (width x charHeight) lit where it was dark and dark where it was lit.
CharRows Invert(const CharRows& rows, int width, int charHeight);

enum class Direction { Left, Right, Up, Down };

struct Shifted {
  CharRows rows;
  bool lost = false;  // a lit pixel moved out of the 16 x 16 bitmap and is gone
};

// The whole bitmap moved by steps pixels (0 or more) in direction; pixels moving out
// of the 16 x 16 bitmap are dropped, and the pixels moving in are dark.
Shifted Shift(const CharRows& rows, Direction direction, int steps);

// The width that ends at the rightmost lit column of the rows charHeight shows (that
// column + 1), looking at all 16 columns; width when no pixel of those rows is lit.
int FitWidth(const CharRows& rows, int width, int charHeight);

}  // namespace GlyphOperations
