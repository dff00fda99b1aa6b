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
  // Whole-pixel scaling is nearest-neighbour; the sheet holds only black and white, so
  // the threshold keeps every pixel as it is.
  const QImage scaled =
      image
          .scaled(static_cast<int>(width), static_cast<int>(height), Qt::IgnoreAspectRatio,
                  Qt::FastTransformation)
          .convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither);
  if (scaled.isNull()) throw Exception("Cannot make a picture of that size: out of memory");
  return scaled;
}
