/*
 * Finds the box around a glyph's lit pixels and packs the pixels inside such a box into bytes.
 */
#include "InkBox.h"

#include <algorithm>

InkBox InkOf(const Glyph& glyph) {
  // Starts inside out, so the first lit pixel sets all four sides; right stays -1 only when none
  // is lit.
  int left = glyph.Columns(), top = glyph.Rows(), right = -1, bottom = -1;
  for (int y = 0; y < glyph.Rows(); ++y)
    for (int x = 0; x < glyph.Columns(); ++x)
      if (glyph.Lit(x, y)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  if (right < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

std::vector<unsigned> PackedInk(const Glyph& glyph, const InkBox& ink) {
  std::vector<unsigned> bytes;
  int bit = 0;
  for (int y = ink.top; y < ink.top + ink.rows; ++y)
    for (int x = ink.left; x < ink.left + ink.columns; ++x, ++bit) {
      // bit runs on across rows: a 5 x 3 box has 15 pixels and takes 2 bytes.
      if (bit % 8 == 0) bytes.push_back(0);
      if (glyph.Lit(x, y)) bytes.back() |= 0x80u >> (bit % 8);
    }
  return bytes;
}
