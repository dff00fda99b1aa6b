#pragma once

#include <string>
#include <vector>

#include "FontFormat.h"

// Bitmaps as the tests write them: a row a string, '#' lit and '.' dark.
using Picture = std::vector<std::string>;

// Rows 0 .. rows - 1 and columns 0 .. columns - 1 of bitmap.
inline Picture PictureOf(const FontFormat::CharRows& bitmap, int columns, int rows) {
  Picture picture;
  for (int r = 0; r < rows; ++r) {
    std::string line;
    for (int c = 0; c < columns; ++c) line += FontFormat::IsLit(bitmap[r], c) ? '#' : '.';
    picture.push_back(line);
  }
  return picture;
}

// The bitmap of picture (up to 16 x 16): its row r is row r; the rest is dark.
inline FontFormat::CharRows RowsOf(const Picture& picture) {
  FontFormat::CharRows rows{};
  for (std::size_t r = 0; r < picture.size(); ++r)
    for (std::size_t c = 0; c < picture[r].size(); ++c)
      if (picture[r][c] == '#') rows[r] |= FontFormat::ColumnMask(static_cast<int>(c));
  return rows;
}
