/*
 * Builds each font from one of two helpers, or from a literal byte list for files too short to
 * hold a header. Sized varies the header and the widths over complete bitmaps, while Offsets keeps
 * an ordinary 8 x 10 header and varies where the bitmaps are said to be.
 */
#include "HostileFonts.h"

#include "FontBuilder.h"

namespace {

Bytes Sized(int maxCharWidth, int charHeight, int width) {
  return FontBuilder(maxCharWidth, charHeight).AllChars(width).Build();
}

// No bitmaps are added, so the file ends with the table at 968 bytes: offset 0 points back into
// the header, 5000 and 65535 past the end.
Bytes Offsets(int offset) {
  FontBuilder font(8, 10);
  for (int i = 0; i < 241; ++i) font.Char(i, offset, 8);
  return font.Build();
}

}  // namespace

std::vector<HostileFont> HostileFonts() {
  return {
      {"Huge65535x65535", Sized(65535, 65535, 65535), false},
      {"Wide65535x10", Sized(65535, 10, 8), false},
      {"Tall8x65535", Sized(8, 65535, 8), false},
      {"Empty0x0", Sized(0, 0, 0), true},
      {"Tiny1x1", Sized(1, 1, 1), true},
      {"Width0", Sized(8, 10, 0), true},
      {"Width16", Sized(16, 16, 16), true},
      {"Width17", Sized(16, 16, 17), true},
      {"Width65535", Sized(8, 12, 65535), true},
      {"OffsetsZero", Offsets(0), true},
      {"Offsets65535", Offsets(65535), true},
      {"OffsetsPastTheEnd", Offsets(5000), true},
      {"ZeroBytes", {}, true},
      {"OneByte", {8}, true},
  };
}
