#include "FontData.h"

#include "FontDocument.h"

using namespace FontFormat;

namespace {

void PutWord(std::string& bytes, std::size_t position, int value) {
  FontFormat::PutWord(reinterpret_cast<unsigned char*>(&bytes[position]), value);
}

// Resets the font document however the reading ends.
struct DocumentReset {
  ~DocumentReset() { ResetFontDocument(); }
};

}  // namespace

std::string FontFileBytes(const FontData& font) {
  std::string bytes(NewFontOffset(CharCount), '\0');
  PutWord(bytes, 0, font.maxCharWidth);
  PutWord(bytes, 2, font.charHeight);
  for (int i = 0; i < CharCount; ++i) {
    PutWord(bytes, OffsetFieldPosition(i), NewFontOffset(i));
    PutWord(bytes, WidthFieldPosition(i), font.widths[i]);
    for (int r = 0; r < RowCount; ++r) PutWord(bytes, NewFontOffset(i) + 2 * r, font.rows[i][r]);
  }
  return bytes;
}

FontData ReadFontFile(const std::string& path) {
  DocumentReset reset;
  LoadFont(path);
  FontData font;
  font.maxCharWidth = MaxCharWidth;
  font.charHeight = CharHeight;
  for (int i = 0; i < CharCount; ++i) {
    font.widths[i] = CharWidths[i];
    font.offsets[i] = CharOffsets[i];
    font.rows[i] = ReadCharRows(i);
  }
  return font;
}
