/*
 * Converts between a font file's bytes and FontData. Reading goes from ReadFontBytes, which
 * refuses bytes that Oddity objects to, to ParseFont, which accepts any bytes because BytesAt
 * fills whatever is absent with zeros. Writing ignores the offsets that were read and lays the
 * bitmaps out afresh, so parsing a font and writing it again may move them.
 */
#include "FontData.h"

#include <algorithm>
#include <cstring>

#include "Exception.h"
#include "Files.h"
#include "Messages.h"

using namespace FontFormat;

namespace {

// Does not grow the string: both bytes of the word must already lie inside it.
void PutWord(std::string& bytes, std::size_t position, int value) {
  FontFormat::PutWord(reinterpret_cast<unsigned char*>(&bytes[position]), value);
}

// The bytes at position .. position + count - 1, those past the end being 0.
template <std::size_t N>
std::array<unsigned char, N> BytesAt(std::string_view bytes, std::size_t position) {
  std::array<unsigned char, N> result{};
  // The test keeps bytes.size() - position from wrapping around. For 32 bytes at 990 in a file of
  // 1000, 10 are copied and 22 stay 0.
  if (position < bytes.size())
    std::memcpy(result.data(), bytes.data() + position, std::min(N, bytes.size() - position));
  return result;
}

int WordAt(std::string_view bytes, std::size_t position) {
  return Word(BytesAt<2>(bytes, position).data());
}

// The largest MaxCharWidth and CharHeight of the fonts that new and from-bdf make
// without --force: a character has at most 16 columns and 16 rows.
constexpr int UsualLimit = 16;

// What makes bytes unlike a font of this format, or "" when nothing does.
std::string Oddity(std::string_view bytes) {
  // Tested first, because WordAt would read absent header fields as 0 and blame their values
  // instead of the length.
  if (bytes.size() < static_cast<std::size_t>(TableEnd)) {
    return "it has " + Count(static_cast<long long>(bytes.size()), "byte") + ", fewer than the " +
           std::to_string(TableEnd) + " of the header and table";
  }
  for (const auto& [name, value] :
       {std::pair{"MaxCharWidth", WordAt(bytes, 0)}, std::pair{"CharHeight", WordAt(bytes, 2)}}) {
    if (value < 1 || value > UsualLimit) {
      return std::string(name) + " is " + std::to_string(value) + ", not 1 to " +
             std::to_string(UsualLimit);
    }
  }
  return "";
}

}  // namespace

std::string FontFileBytes(const FontData& font) {
  // The offset one past the last character is the file's size: 968 + 32 * 241 = 8680.
  std::string bytes(NewFontOffset(CharCount), '\0');
  PutWord(bytes, 0, font.maxCharWidth);
  PutWord(bytes, 2, font.charHeight);
  for (int i = 0; i < CharCount; ++i) {
    PutWord(bytes, OffsetFieldPosition(i), NewFontOffset(i));
    PutWord(bytes, WidthFieldPosition(i), font.widths[i]);
    // A row takes two bytes: row 2 of character 1 goes to 968 + 32 + 4 = 1004.
    for (int r = 0; r < RowCount; ++r) PutWord(bytes, NewFontOffset(i) + 2 * r, font.rows[i][r]);
  }
  return bytes;
}

std::string ReadFontBytes(const std::string& path, bool force) {
  std::string bytes = ReadInput(path, FontFileReach, Excess::Ignored);
  // force skips the whole check, so ParseFont must cope with short bytes and with any header
  // values.
  const std::string oddity = force ? "" : Oddity(bytes);
  if (!oddity.empty()) {
    throw Exception((path == "-" ? "the standard input" : Shown(path)) +
                    " does not look like a font file: " + oddity + " (--force reads it anyway)");
  }
  return bytes;
}

FontData ParseFont(std::string_view bytes) {
  FontData font;
  font.maxCharWidth = WordAt(bytes, 0);
  font.charHeight = WordAt(bytes, 2);
  for (int i = 0; i < CharCount; ++i) {
    font.offsets[i] = WordAt(bytes, OffsetFieldPosition(i));
    font.widths[i] = WordAt(bytes, WidthFieldPosition(i));
    // The offset comes from the file and may point into the table, at another character's bitmap
    // or past the end. BytesAt bounds the copy in each case.
    const auto rows = BytesAt<BitmapBytes>(bytes, font.offsets[i]);
    for (int r = 0; r < RowCount; ++r) font.rows[i][r] = Word(rows.data() + 2 * r);
  }
  return font;
}

FontData ReadFont(const std::string& path, bool force) {
  return ParseFont(ReadFontBytes(path, force));
}
