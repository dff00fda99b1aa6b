#include "SheetPicture.h"

#include "CharSheet.h"
#include "FontDocument.h"
#include "ViewControls.h"

namespace {

// Detaches the views and resets the font document however the drawing ends.
struct ViewsReset {
  ~ViewsReset() {
    AttachViews({});
    ResetFontDocument();
  }
};

}  // namespace

QImage DrawSheetOf(const std::string& path) {
  TImage sheet;
  ViewsReset reset;
  LoadFont(path);
  const long long width = 44LL * MaxCharWidth;
  const long long height = 22LL * CharHeight;
  if (width == 0 || height == 0) {
    throw Exception("The sheet of " + path + " has no pixels: MaxCharWidth is " +
                    std::to_string(MaxCharWidth) + " and CharHeight " + std::to_string(CharHeight));
  }
  sheet.SetSize(static_cast<int>(width), static_cast<int>(height));
  AttachViews({nullptr, &sheet, nullptr});
  DrawCharSheet();
  return sheet.Picture().Bitmap().Image().copy();
}

QImage ScaledBlackAndWhite(const QImage& image, int scale) {
  constexpr long long MaxSide = MaxRasterSide;  // what a bitmap may have
  const long long width = static_cast<long long>(image.width()) * scale;
  const long long height = static_cast<long long>(image.height()) * scale;
  if (width > MaxSide || height > MaxSide) {
    throw Exception("A picture of " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels is too large: the limit is " + std::to_string(MaxSide) +
                    " pixels a side");
  }
  QImage scaled(static_cast<int>(width), static_cast<int>(height), QImage::Format_Mono);
  if (scaled.isNull()) throw Exception("Cannot make a picture of that size: out of memory");
  scaled.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  scaled.fill(0);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if ((image.pixel(x, y) & 0xFFFFFF) != 0) continue;
      for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx) scaled.setPixel(x * scale + dx, y * scale + dy, 1);
    }
  }
  return scaled;
}
