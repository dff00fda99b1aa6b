#include "FontDocument.h"

#include <cstring>

std::int32_t MaxCharWidth = 0;
std::int32_t CharHeight = 0;
std::array<std::int32_t, CellCount> CharOffsets{};
std::array<std::int32_t, CellCount> CharWidths{};
std::int32_t CurrentChar = 0;
std::unique_ptr<TFileStream> FontStream;

using namespace FontFormat;

namespace {

void WriteWord(TFileStream& stream, std::int64_t position, std::int32_t value) {
  unsigned char bytes[2];
  PutWord(bytes, value);
  stream.SetPosition(position);
  stream.Write(bytes, sizeof bytes);
}

}  // namespace

void LoadFont(const std::string& path) {
  auto stream = std::make_unique<TFileStream>(path);
  unsigned char table[TableEnd];
  // One read of the header and table; what the file lacks is zero, which is what
  // clearing each field before its own two-byte read would give.
  stream->ReadAt(0, table, sizeof table);

  MaxCharWidth = Word(table);
  CharHeight = Word(table + 2);
  for (int i = 0; i < CharCount; ++i) {
    CharOffsets[i] = Word(table + OffsetFieldPosition(i));
    CharWidths[i] = Word(table + WidthFieldPosition(i));
  }
  CharOffsets[CharCount] = CharOffsets[CharCount - 1];
  CharWidths[CharCount] = CharWidths[CharCount - 1];
  FontStream = std::move(stream);
}

CharRows ReadCharRows(int index) {
  CharRows rows{};
  if (!FontStream || index < 0 || index >= CellCount) return rows;
  unsigned char bytes[BitmapBytes];
  FontStream->ReadAt(CharOffsets[index], bytes, sizeof bytes);
  for (int r = 0; r < RowCount; ++r) rows[r] = static_cast<std::uint16_t>(Word(bytes + 2 * r));
  return rows;
}

void ToggleCharPixel(int row, int column) {
  if (!FontStream || row < 0 || row >= RowCount) return;
  const int c = CurrentChar;
  WriteWord(*FontStream, WidthFieldPosition(c), CharWidths[c]);

  const std::int64_t position = CharOffsets[c] + 2 * static_cast<std::int64_t>(row);
  unsigned char bytes[2];
  FontStream->ReadAt(position, bytes, sizeof bytes);
  WriteWord(*FontStream, position, Word(bytes) ^ ColumnMask(column));
}

void CloseFont() { FontStream.reset(); }

void ResetFontDocument() {
  CloseFont();
  MaxCharWidth = 0;
  CharHeight = 0;
  CharOffsets.fill(0);
  CharWidths.fill(0);
  CurrentChar = 0;
}
