/*
 * Every setter ends in Put, which writes one little-endian word and grows the file with zeros when
 * the position lies past its end. The setters return the builder for chaining, and their order
 * matters: Picture reads the offset back from the table, so Char or AllChars must set it first, or
 * the rows land at offset 0, over the header.
 */
#include "FontBuilder.h"

FontBuilder::FontBuilder(int maxCharWidth, int charHeight) : bytes_(968, 0) {
  Put(0, maxCharWidth);
  Put(2, charHeight);
}

FontBuilder& FontBuilder::Char(int i, int offset, int width) {
  Put(4 + 4 * i, offset);
  Put(6 + 4 * i, width);
  return *this;
}

FontBuilder& FontBuilder::Rows(int offset, const std::vector<std::uint16_t>& rows) {
  for (std::size_t r = 0; r < rows.size(); ++r) Put(offset + 2 * r, rows[r]);
  return *this;
}

FontBuilder& FontBuilder::AllChars(int width) {
  for (int i = 0; i < 241; ++i) Char(i, 968 + 32 * i, width);
  // Char fills only the table, so the zeroed bitmaps, 32 bytes each up to 8680, are added here; a
  // file that is already longer keeps its length.
  if (bytes_.size() < 968 + 32 * 241) bytes_.resize(968 + 32 * 241, 0);
  return *this;
}

FontBuilder& FontBuilder::Picture(int i, const std::vector<std::string>& lines) {
  std::vector<std::uint16_t> rows;
  for (const std::string& line : lines) {
    std::uint16_t word = 0;
    // Column 0 is the top bit, so ".#" gives 0x4000; columns after the 16th are dropped.
    for (std::size_t c = 0; c < line.size() && c < 16; ++c)
      if (line[c] == '#') word |= std::uint16_t(0x8000u >> c);
    rows.push_back(word);
  }
  return Rows(OffsetOf(i), rows);
}

void FontBuilder::Put(std::size_t position, int word) {
  if (bytes_.size() < position + 2) bytes_.resize(position + 2, 0);
  bytes_[position] = static_cast<unsigned char>(word & 0xFF);
  bytes_[position + 1] = static_cast<unsigned char>((word >> 8) & 0xFF);
}

int FontBuilder::OffsetOf(int i) const { return WordAt(bytes_, 4 + 4 * i); }
