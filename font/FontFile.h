#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "FontFormat.h"
#include "OutsideFormats.h"

// A whole font file in memory, and the one place where its bytes are decoded and made.
// Everything reads a file the same way: what the bytes lack reads as 0.
namespace FontFile {

// The header and the table: what the editor keeps in memory while a font is open.
struct Table {
  int maxCharWidth = 0;
  int charHeight = 0;
  std::array<int, FontFormat::CharCount> offsets{};  // where each bitmap starts
  std::array<int, FontFormat::CharCount> widths{};
};

// A whole font: the table and every character's 16 row words.
struct Font {
  int maxCharWidth = 0;
  int charHeight = 0;
  std::array<int, FontFormat::CharCount> widths{};
  std::array<FontFormat::CharRows, FontFormat::CharCount> rows{};
  // Where the bytes read hold each bitmap. Bytes() ignores them and lays the bitmaps
  // out as NewOffset says.
  std::array<int, FontFormat::CharCount> offsets{};
};

// Where a font that Bytes() makes keeps character i's bitmap: right after the table, in
// order (968 + 32 i).
constexpr int NewOffset(int index) {
  return FontFormat::TableEnd + FontFormat::BitmapBytes * index;
}

// The most of a font file that can matter: a bitmap starts at an offset of at most 65535
// and is 32 bytes long; nothing past it is ever read.
constexpr std::size_t Reach = 65535 + FontFormat::BitmapBytes;

// The largest MaxCharWidth and CharHeight of a usual font: a character has at most 16
// columns and 16 rows. A field can hold up to ForcedLimit.
constexpr int UsualLimit = 16;
constexpr int ForcedLimit = 65535;

// The header and table at the start of bytes; fields the bytes lack read as 0.
Table ParseTable(std::string_view bytes);

// The 16 row words of one bitmap stored at bytes[0 .. 31].
FontFormat::CharRows ParseRows(const unsigned char* bytes);

// The font that bytes hold: the table, then each character's rows at its offset. Bytes
// the font lacks (a short file, an offset near the end) read as 0.
Font Parse(std::string_view bytes);

// The bytes of a font file holding font: the header, the table with offsets NewOffset(i)
// and the widths, then the 241 bitmaps, 8680 bytes in all. Values are stored as their
// low 16 bits.
std::string Bytes(const Font& font);

// What makes bytes unlike a font of this format, or "" when nothing does: fewer bytes
// than the header and table (968), or a MaxCharWidth or CharHeight outside
// 1..UsualLimit. The text names the odd value ("it has 12 bytes, fewer than the 968 of
// the header and table", "CharHeight is 0, not 1 to 16"), or the format of a file that
// OtherFormat names ("it is a BDF font").
std::string Oddity(std::string_view bytes);

// The other format whose file bytes are (a file's first bytes, at least the 968 of the
// header and table or else the whole file), as OutsideFormats recognises it; None when
// bytes could be a usual font (header and table whole, MaxCharWidth and CharHeight 1 to
// UsualLimit), whatever they hold: the format has no magic number, so only a file that
// is odd anyway is named for another format.
OutsideFormats::Kind OtherFormat(std::string_view bytes);

// Throws Exception when Oddity(bytes) finds something: "<name> does not look like a font
// file: <oddity> (--force reads it anyway)". name is the file as the user should read
// it, already quoted or spelled out as the caller shows files.
void CheckLooksLikeFont(std::string_view bytes, const std::string& name);

}  // namespace FontFile
