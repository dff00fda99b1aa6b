#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

// The font file: little-endian 16-bit words throughout.
//   0              MaxCharWidth
//   2              CharHeight
//   4 + 4i         offset of character i's bitmap (i = 0..240)
//   6 + 4i         width of character i
//   at the offset  16 row words, row 0 first; column c is bit 15 - c.
namespace FontFormat {

constexpr int CharCount = 241;   // characters stored in a file
constexpr int RowCount = 16;     // row words per character bitmap
constexpr int ColumnCount = 16;  // bits per row word
constexpr int BitmapBytes = RowCount * 2;
constexpr int TableEnd = 4 + 4 * CharCount;  // 968: the header and table end here

constexpr std::int64_t OffsetFieldPosition(int index) { return 4 + 4 * index; }
constexpr std::int64_t WidthFieldPosition(int index) { return 6 + 4 * index; }

// The word stored little-endian at bytes[0], bytes[1].
constexpr std::int32_t Word(const unsigned char* bytes) { return bytes[0] | (bytes[1] << 8); }

// Stores the low 16 bits of value little-endian at bytes[0], bytes[1].
constexpr void PutWord(unsigned char* bytes, std::int32_t value) {
  bytes[0] = static_cast<unsigned char>(value & 0xFF);
  bytes[1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

// Whether column (0 = leftmost) of a row word is lit; columns outside 0..15 never are.
constexpr bool IsLit(std::uint16_t row, int column) {
  return column >= 0 && column < ColumnCount && ((row >> (15 - column)) & 1) != 0;
}

// The bit of a row word that holds column; 0 for columns outside 0..15, which the data
// does not have.
constexpr std::uint16_t ColumnMask(int column) {
  return column >= 0 && column < ColumnCount ? static_cast<std::uint16_t>(0x8000u >> column) : 0;
}

// The bits of a row word that a character of this width shows: columns 0 .. width - 1,
// and never more than the 16 the data has.
constexpr std::uint16_t VisibleColumns(int width) {
  const int columns = std::clamp(width, 0, ColumnCount);
  return columns == 0 ? 0 : static_cast<std::uint16_t>(0xFFFFu << (ColumnCount - columns));
}

// Calls draw(first, end) for every run of lit columns first .. end - 1 of a row word,
// leftmost run first.
template <typename Draw>
constexpr void ForEachLitRun(std::uint16_t row, Draw draw) {
  std::uint32_t rest = row;
  while (rest != 0) {
    const int first = std::countl_zero(static_cast<std::uint16_t>(rest));
    const int end = first + std::countl_one(static_cast<std::uint16_t>(rest << first));
    draw(first, end);
    rest &= 0xFFFFu >> end;
  }
}

using CharRows = std::array<std::uint16_t, RowCount>;

}  // namespace FontFormat
