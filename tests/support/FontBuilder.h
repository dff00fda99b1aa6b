#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Bytes.h"

// Builds font files byte by byte for tests.
class FontBuilder {
 public:
  // A file of exactly 968 bytes: the header and a table with every offset and width 0.
  FontBuilder(int maxCharWidth, int charHeight);

  // Points character i at offset and gives it width.
  FontBuilder& Char(int i, int offset, int width);
  // Stores rows (row 0 first) as little-endian words at offset, lengthening the file.
  FontBuilder& Rows(int offset, const std::vector<std::uint16_t>& rows);
  // Gives every character its own zeroed bitmap after the table (offset 968 + 32 i)
  // and the given width.
  FontBuilder& AllChars(int width);
  // Stores a picture ('#' lit, anything else dark; up to 16 columns a line) as
  // character i's rows at its current offset.
  FontBuilder& Picture(int i, const std::vector<std::string>& lines);

  const Bytes& Build() const { return bytes_; }

 private:
  void Put(std::size_t position, int word);
  int OffsetOf(int i) const;
  Bytes bytes_;
};
