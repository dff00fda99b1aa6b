#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "FontFormat.h"

// A whole font in memory: what the tool reads from a font file and what it writes.
struct FontData {
  int maxCharWidth = 0;
  int charHeight = 0;
  std::array<int, FontFormat::CharCount> widths{};
  std::array<FontFormat::CharRows, FontFormat::CharCount> rows{};
  // Where the file read holds each bitmap. A written file ignores them and lays the
  // bitmaps out as NewFontOffset says.
  std::array<int, FontFormat::CharCount> offsets{};
};

// Where a font that this tool writes keeps character i's bitmap: right after the table,
// in order (968 + 32 i).
constexpr int NewFontOffset(int index) {
  return FontFormat::TableEnd + FontFormat::BitmapBytes * index;
}

// The bytes of a font file holding font: the header, the table with offsets
// NewFontOffset(i) and the widths, then the 241 bitmaps, 8680 bytes in all. Values are
// stored as their low 16 bits.
std::string FontFileBytes(const FontData& font);

// The most of a font file that can matter: a bitmap starts at an offset of at most
// 65535 and is 32 bytes long; nothing past it is ever read.
constexpr std::size_t FontFileReach = 65535 + FontFormat::BitmapBytes;

// The first FontFileReach bytes of the font file at path, read as Files.h reads inputs
// (read-only, under a shared lock; a font the editor holds is refused). Unless force is
// set, refuses with Exception a file that does not look like a font of this format: one
// shorter than the header and table (968 bytes) or with a MaxCharWidth or CharHeight
// outside 1..16. The message names the odd value and that --force reads it anyway.
std::string ReadFontBytes(const std::string& path, bool force);

// The font that bytes hold, read as the editor reads a file: what they lack reads as 0.
FontData ParseFont(std::string_view bytes);

// ParseFont(ReadFontBytes(path, force)).
FontData ReadFont(const std::string& path, bool force);
