/*
 * Decodes the bytes of a font file into tables and row words, encodes a font back into bytes, and
 * judges whether bytes look like a font at all. Decoding has no failure path: BytesAt pads what
 * the input lacks with zeros before a word is read, so short input needs no further checks. Parse
 * and the oddity test both build on ParseTable; the first follows each offset to its rows, the
 * second looks only at the length and the two header words.
 */
#include "FontFile.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "Exception.h"
#include "OutsideFormats.h"

using namespace FontFormat;

namespace FontFile {

namespace {

// The bytes at position .. position + N - 1, those past the end being 0.
template <std::size_t N>
std::array<unsigned char, N> BytesAt(std::string_view bytes, std::size_t position) {
  std::array<unsigned char, N> result{};
  // The test guards the unsigned subtraction, which would wrap for a position past the end. With
  // 970 bytes and N = 32, position 968 copies 2 bytes and leaves 30 zero.
  if (position < bytes.size())
    std::memcpy(result.data(), bytes.data() + position, std::min(N, bytes.size() - position));
  return result;
}

// Never grows the string: bytes must already hold position + 1.
void PutWordAt(std::string& bytes, std::size_t position, int value) {
  PutWord(reinterpret_cast<unsigned char*>(&bytes[position]), value);
}

}  // namespace

Table ParseTable(std::string_view bytes) {
  const auto table = BytesAt<TableEnd>(bytes, 0);
  Table result;
  result.maxCharWidth = Word(table.data());
  result.charHeight = Word(table.data() + 2);
  for (int i = 0; i < CharCount; ++i) {
    result.offsets[i] = Word(table.data() + OffsetFieldPosition(i));
    result.widths[i] = Word(table.data() + WidthFieldPosition(i));
  }
  return result;
}

CharRows ParseRows(const unsigned char* bytes) {
  CharRows rows{};
  for (int r = 0; r < RowCount; ++r)
    rows[r] = static_cast<std::uint16_t>(Word(bytes + 2 * static_cast<std::ptrdiff_t>(r)));
  return rows;
}

Font Parse(std::string_view bytes) {
  const Table table = ParseTable(bytes);
  Font font;
  font.maxCharWidth = table.maxCharWidth;
  font.charHeight = table.charHeight;
  font.widths = table.widths;
  font.offsets = table.offsets;
  // Offsets are followed as they stand, so bitmaps may overlap each other or the table. The padded
  // temporary lives until ParseRows has returned, and gives it the 32 bytes it reads unchecked.
  for (int i = 0; i < CharCount; ++i)
    font.rows[i] = ParseRows(BytesAt<BitmapBytes>(bytes, table.offsets[i]).data());
  return font;
}

std::string Bytes(const Font& font) {
  // Sized up front to the end of the last bitmap, 968 + 32 * 241, so each write below lands
  // inside.
  std::string bytes(NewOffset(CharCount), '\0');
  PutWordAt(bytes, 0, font.maxCharWidth);
  PutWordAt(bytes, 2, font.charHeight);
  for (int i = 0; i < CharCount; ++i) {
    PutWordAt(bytes, OffsetFieldPosition(i), NewOffset(i));
    PutWordAt(bytes, WidthFieldPosition(i), font.widths[i]);
    for (int r = 0; r < RowCount; ++r) PutWordAt(bytes, NewOffset(i) + 2 * r, font.rows[i][r]);
  }
  return bytes;
}

namespace {

// What Oddity says of bytes, without naming another format.
std::string PlainOddity(std::string_view bytes) {
  // Length goes first, since ParseTable would pad an empty file and the report would blame a
  // MaxCharWidth of 0.
  if (bytes.size() < static_cast<std::size_t>(TableEnd)) {
    return "it has " + std::to_string(bytes.size()) + (bytes.size() == 1 ? " byte" : " bytes") +
           ", fewer than the " + std::to_string(TableEnd) + " of the header and table";
  }
  const Table table = ParseTable(bytes);
  for (const auto& [name, value] :
       {std::pair{"MaxCharWidth", table.maxCharWidth}, std::pair{"CharHeight", table.charHeight}}) {
    if (value < 1 || value > UsualLimit)
      return std::string(name) + " is " + std::to_string(value) + ", not 1 to " +
             std::to_string(UsualLimit);
  }
  return "";
}

}  // namespace

OutsideFormats::Kind OtherFormat(std::string_view bytes) {
  if (PlainOddity(bytes).empty()) return OutsideFormats::Kind::None;
  // substr cuts the count to what is there, so shorter input, even empty, is passed whole.
  return OutsideFormats::Recognise(bytes.substr(0, OutsideFormats::LeadBytes));
}

std::string Oddity(std::string_view bytes) {
  std::string oddity = PlainOddity(bytes);
  if (oddity.empty()) return oddity;
  // A file of another format given by mistake is named for what it is.
  const OutsideFormats::Kind kind =
      OutsideFormats::Recognise(bytes.substr(0, OutsideFormats::LeadBytes));
  if (kind != OutsideFormats::Kind::None) return "it is " + OutsideFormats::Description(kind);
  return oddity;
}

void CheckLooksLikeFont(std::string_view bytes, const std::string& name) {
  const std::string oddity = Oddity(bytes);
  if (!oddity.empty())
    throw Exception(name + " does not look like a font file: " + oddity +
                    " (--force reads it anyway)");
}

}  // namespace FontFile
