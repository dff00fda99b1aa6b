#include "Graphics.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

void CheckRasterSize(int width, int height) {
  const std::int64_t pixels = std::int64_t{width} * height;
  if (width < 0 || height < 0 || width > MaxRasterSide || height > MaxRasterSide ||
      pixels > MaxRasterPixels) {
    throw EOutOfResources("Cannot make a bitmap of " + std::to_string(width) + " x " +
                          std::to_string(height) + " pixels: the limit is " +
                          std::to_string(MaxRasterSide) + " pixels a side and " +
                          std::to_string(MaxRasterPixels) + " pixels in all");
  }
}

namespace {

// Sets count pixels from first on to value. Whole blocks are copied from a block made
// once, which the compiler does with wide stores; a plain loop stores one pixel at a
// time and made the redraws several times slower.
void FillPixels(std::uint32_t* first, std::ptrdiff_t count, std::uint32_t value) {
  constexpr std::ptrdiff_t BlockPixels = 8;
  std::uint32_t block[BlockPixels];
  std::fill_n(block, BlockPixels, value);
  for (; count >= BlockPixels; count -= BlockPixels, first += BlockPixels)
    std::memcpy(first, block, sizeof block);
  for (; count > 0; --count) *first++ = value;
}

// A rectangle wholly inside the raster: no clipping, every side is drawn.
void DrawInside(std::uint32_t* row, std::ptrdiff_t stride, int width, int height, std::uint32_t pen,
                std::uint32_t brush) {
  FillPixels(row, width, pen);
  if (height == 1) return;
  row += stride;
  for (int y = 2; y < height; ++y, row += stride) {
    row[0] = pen;
    if (width > 1) {
      FillPixels(row + 1, width - 2, brush);
      row[width - 1] = pen;
    }
  }
  FillPixels(row, width, pen);
}

}  // namespace

void TCanvas::Draw(int X1, int Y1, int X2, int Y2) {
  const std::uint32_t pen = 0xFF000000u | Pen.Color;
  const std::uint32_t brush = 0xFF000000u | Brush.Color;
  if (X1 >= 0 && Y1 >= 0 && X2 <= bitmap_.width_ && Y2 <= bitmap_.height_) {
    DrawInside(bitmap_.Pixels() + Y1 * bitmap_.stride_ + X1, bitmap_.stride_, X2 - X1, Y2 - Y1, pen,
               brush);
    bitmap_.Changed(X1, Y1, X2, Y2);
    return;
  }
  // 64-bit, so that no sum or difference of int coordinates overflows.
  const std::int64_t left = X1, top = Y1, right = std::int64_t{X2} - 1,
                     bottom = std::int64_t{Y2} - 1;
  const std::int64_t x0 = std::max<std::int64_t>(left, 0);
  const std::int64_t x1 = std::min<std::int64_t>(right + 1, bitmap_.width_);
  const std::int64_t y0 = std::max<std::int64_t>(top, 0);
  const std::int64_t y1 = std::min<std::int64_t>(bottom + 1, bitmap_.height_);
  if (x0 < x1 && y0 < y1) {
    const std::ptrdiff_t stride = bitmap_.stride_;
    std::uint32_t* row = bitmap_.Pixels() + y0 * stride;
    const bool leftEdge = left == x0;
    const bool rightEdge = right == x1 - 1;
    // The inside columns of a row between the top and bottom outline.
    const std::int64_t in0 = leftEdge ? x0 + 1 : x0;
    const std::int64_t in1 = rightEdge ? x1 - 1 : x1;
    for (std::int64_t y = y0; y < y1; ++y, row += stride) {
      if (y == top || y == bottom) {
        FillPixels(row + x0, x1 - x0, pen);
        continue;
      }
      if (leftEdge) row[x0] = pen;
      if (in0 < in1) FillPixels(row + in0, in1 - in0, brush);
      if (rightEdge) row[x1 - 1] = pen;
    }
    bitmap_.Changed(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1),
                    static_cast<int>(y1));
  }
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  // The sheet draws thousands of rectangles two pixels high inside the raster per
  // redraw, each a run of lit pixels and all outline; the order of the tests keeps
  // Y2 - Y1 from overflowing.
  if (X1 >= 0 && Y1 >= 0 && X2 <= bitmap_.width_ && Y2 <= bitmap_.height_ && Y2 - Y1 == 2 &&
      X2 > X1) {
    const std::ptrdiff_t stride = bitmap_.stride_;
    std::uint32_t* row = bitmap_.Pixels() + Y1 * stride + X1;
    const std::uint32_t pen = 0xFF000000u | Pen.Color;
    FillPixels(row, X2 - X1, pen);
    FillPixels(row + stride, X2 - X1, pen);
    bitmap_.Changed(X1, Y1, X2, Y2);
    return;
  }
  if (X2 <= X1 || Y2 <= Y1) return;
  Draw(X1, Y1, X2, Y2);
}

void TCanvas::FillRect(int X1, int Y1, int X2, int Y2) {
  const int x0 = std::max(X1, 0), x1 = std::min(X2, bitmap_.width_);
  const int y0 = std::max(Y1, 0), y1 = std::min(Y2, bitmap_.height_);
  if (x0 >= x1 || y0 >= y1) return;
  const std::uint32_t brush = 0xFF000000u | Brush.Color;
  std::uint32_t* row = bitmap_.Pixels() + y0 * bitmap_.stride_;
  for (int y = y0; y < y1; ++y, row += bitmap_.stride_) FillPixels(row + x0, x1 - x0, brush);
  bitmap_.Changed(x0, y0, x1, y1);
}

TBitmap::TBitmap() : canvas_(*this) {}

void TBitmap::SetSize(int width, int height) {
  CheckRasterSize(width, height);
  if (width != width_ || height != height_) {
    QImage resized;
    if (width > 0 && height > 0) {
      resized = QImage(width, height, QImage::Format_RGB32);
      if (resized.isNull()) {
        throw EOutOfResources("Cannot make a bitmap of " + std::to_string(width) + " x " +
                              std::to_string(height) + " pixels: out of memory");
      }
      resized.fill(0xFFFFFFFFu);
      const int keptWidth = std::min(width, width_);
      const int keptHeight = std::min(height, height_);
      for (int y = 0; y < keptHeight; ++y) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(image_.constScanLine(y));
        std::copy_n(from, keptWidth, reinterpret_cast<std::uint32_t*>(resized.scanLine(y)));
      }
    }
    image_ = std::move(resized);
    width_ = width;
    height_ = height;
    pixels_ = image_.isNull() ? nullptr : reinterpret_cast<std::uint32_t*>(image_.bits());
    stride_ = image_.isNull() ? 0 : image_.bytesPerLine() / 4;
    version_ = NextVersion();
    drawnLeft_ = drawnTop_ = 0;
    drawnRight_ = width;
    drawnBottom_ = height;
  }
  // The control is told also when the size stays: it then finds nothing to repaint.
  if (!changePending_ && OnChange) Notify();
}

QRect TBitmap::TakeDrawn() {
  QRect drawn;
  if (drawnLeft_ < drawnRight_ && drawnTop_ < drawnBottom_)
    drawn = QRect(drawnLeft_, drawnTop_, drawnRight_ - drawnLeft_, drawnBottom_ - drawnTop_);
  // Empty: the next drawing's min and max set it.
  drawnLeft_ = drawnTop_ = std::numeric_limits<int>::max();
  drawnRight_ = drawnBottom_ = std::numeric_limits<int>::min();
  return drawn;
}

void TBitmap::Detach() {
  // Someone kept a copy of Image(): the copy keeps the old pixels, drawing goes on here.
  pixels_ = reinterpret_cast<std::uint32_t*>(image_.bits());
}

std::uint64_t TBitmap::NextVersion() {
  static std::uint64_t last = 0;
  return ++last;
}

void TBitmap::Notify() {
  changePending_ = true;
  OnChange();
}

TBitmap& TPicture::Bitmap() {
  if (!bitmap_) {
    bitmap_ = std::make_unique<TBitmap>();
    bitmap_->OnChange = [this] {
      if (OnChange) OnChange();
    };
  }
  return *bitmap_;
}
