#pragma once

#include <vector>

#include "Glyph.h"

// The box of a glyph's lit pixels, which formats that store glyphs cropped to their ink
// (GFX, LVGL and the like) write instead of the whole cell.

// The box of glyph's lit pixels: left, top, columns, rows; all 0 when none is lit.
struct InkBox {
  int left = 0, top = 0, columns = 0, rows = 0;
};
InkBox InkOf(const Glyph& glyph);

// The pixels of glyph inside ink, one bit each, row after row with no padding between
// rows, the leftmost first and each byte's first pixel its high bit (0x80); only the end
// is padded to a whole byte. Empty for an empty box.
std::vector<unsigned> PackedInk(const Glyph& glyph, const InkBox& ink);
