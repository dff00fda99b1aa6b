#pragma once

#include <array>
#include <string>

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

// Opens the font file at path as the editor opens it (for reading and writing, locked
// against every other opener that honours locks) and reads all of it through the font
// document, which is closed and reset again before returning. Rows that lie past the end
// of the file read as 0. Throws EFOpenError ("Cannot open file <path>", with the reason,
// such as "locked by another process") or EReadError.
FontData ReadFontFile(const std::string& path);
