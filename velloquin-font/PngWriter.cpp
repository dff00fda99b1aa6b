/*
 * Enlarges a picture by a whole factor and encodes it in black and white. WriteBlackAndWhitePng
 * checks the scaled size and converts the pixels, then hands EncodePng two callbacks, one filling
 * rows through ScaledRow and one passing encoded bytes to output. The scale must be at least 1, as
 * rows are taken modulo it.
 */
#include "PngWriter.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Exception.h"
#include "Files.h"
#include "Graphics.h"
#include "PngEncoder.h"

namespace {

// One row of the scaled picture from source row y, packed eight pixels a byte, the
// leftmost in the high bit; 1 is white.
void ScaledRow(const QImage& image, int y, int scale, std::vector<unsigned char>& row) {
  // Bits are only ever set below, so those of the previous row must go first.
  std::fill(row.begin(), row.end(), static_cast<unsigned char>(0));
  const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
  long long x = 0;
  for (int source = 0; source < image.width(); ++source) {
    // Any colour but black counts as white; the mask leaves out alpha.
    const bool white = (pixels[source] & 0xFFFFFF) != 0;
    for (int k = 0; k < scale; ++k, ++x)
      if (white) row[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
  }
}

}  // namespace

void WriteBlackAndWhitePng(const QImage& picture, const PngOptions& options, Output& output) {
  const int scale = options.scale;
  // Widened before multiplying, so the product cannot overflow int ahead of the check.
  const long long width = static_cast<long long>(picture.width()) * scale;
  const long long height = static_cast<long long>(picture.height()) * scale;
  if (width > MaxRasterSide || height > MaxRasterSide) {
    throw Exception("A picture of " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels is too large: the limit is " + std::to_string(MaxRasterSide) +
                    " pixels a side");
  }
  // ScaledRow reads the scan lines as QRgb, which needs 32-bit pixels.
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  if (image.isNull()) throw Exception("Cannot draw the picture: out of memory");
  // Each source row is made once and written scale times.
  EncodePng(
      static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
      PngPixels::BlackAndWhite,
      [&](std::uint32_t y, std::vector<unsigned char>& row) {
        // With scale 3, rows 1 and 2 leave the buffer as row 0 filled it.
        if (y % scale == 0) ScaledRow(image, static_cast<int>(y / scale), scale, row);
      },
      [&output](std::string_view bytes) { output.Write(bytes); });
}
