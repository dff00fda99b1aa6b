#pragma once

#include <map>
#include <string>
#include <vector>

// The tests' own reader of console fonts, so that nothing of the program checks itself.
struct PsfRead {
  int version = 0;  // 1 or 2; 0 when the bytes are no PSF
  int width = 0, height = 0;
  // Each glyph as rows of '#' and '.'.
  std::vector<std::vector<std::string>> glyphs;
  // Each glyph's single codes, in the table's order (sequences left out).
  std::vector<std::vector<int>> codes;
  // The glyph of each code: the first that the table gives it.
  std::map<int, int> glyphOf;
};

// The PSF 1 or PSF 2 font of plain (not compressed) bytes. Reads past the end are
// std::out_of_range.
PsfRead ReadPsfBytes(const std::string& bytes);

// The glyph -> codes listing that kbd's psfgettable and psfxtable write ("0x041\tU+0041
// U+0061" a line, '#' comments): each glyph's codes in the listing's order.
std::map<int, std::vector<int>> ParsePsfTableListing(const std::string& text);
