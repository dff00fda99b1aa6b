#pragma once

#include <QImage>
#include <QRect>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

#include "Exception.h"

// Colours are 0xRRGGBB.
using TColor = std::uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;

// Largest raster a bitmap (and an image control) may have: 32767 pixels a side, the
// X11 and QPainter coordinate limit, and 16,777,216 pixels in all (64 MiB at 4 bytes a
// pixel). Bigger sizes are refused with EOutOfResources.
constexpr int MaxRasterSide = 32767;
constexpr std::int64_t MaxRasterPixels = std::int64_t{1} << 24;

// Throws EOutOfResources, saying what was asked and what the limit is, when a raster
// of width x height exceeds the limits above or either side is negative.
void CheckRasterSize(int width, int height);

class TPen {
 public:
  TColor Color = clBlack;  // solid, 1 pixel wide: the only pen there is
};

class TBrush {
 public:
  TColor Color = clWhite;  // solid
};

class TBitmap;

// Draws on a bitmap's pixels directly.
class TCanvas {
 public:
  explicit TCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}

  TPen Pen;
  TBrush Brush;

  // Covers the pixels X1 <= x < X2, Y1 <= y < Y2: a 1-pixel outline in Pen.Color around
  // an inside filled with Brush.Color, clipped at the raster's edges. A rectangle two
  // pixels wide or high is all outline; an empty one draws nothing.
  void Rectangle(int X1, int Y1, int X2, int Y2);

  // Fills the pixels X1 <= x < X2, Y1 <= y < Y2 with Brush.Color, no outline, clipped at
  // the raster's edges; an empty rectangle draws nothing.
  void FillRect(int X1, int Y1, int X2, int Y2);

  // Releases the canvas's drawing objects; changes nothing that can be seen.
  void Refresh() {}

 private:
  void Draw(int X1, int Y1, int X2, int Y2);  // a rectangle that is not empty

  TBitmap& bitmap_;
};

// A raster of 0xFFRRGGBB pixels (QImage::Format_RGB32) with its canvas.
class TBitmap {
 public:
  TBitmap();

  // The size last set, even when one side is 0 (the image is then null).
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Makes the raster width x height. Pixels kept from the old raster stay, new ones are
  // white. Throws EOutOfResources beyond the raster limits (the raster is then as it was).
  void SetSize(int width, int height);

  TCanvas& Canvas() { return canvas_; }
  const QImage& Image() const { return image_; }
  TColor Pixel(int x, int y) const { return image_.pixel(x, y) & 0xFFFFFF; }

  // Called after the raster changed (a resize or a drawing), at most once until
  // ChangeSeen() is called: the control showing the bitmap then repaints what changed.
  std::function<void()> OnChange;
  void ChangeSeen() { changePending_ = false; }

  // A stamp, unique among all bitmaps of the program, that is new after every drawing
  // and every change of size (not after a SetSize that keeps the size): whoever keeps
  // what it drew can tell from it whether the raster was changed since.
  std::uint64_t Version() const { return version_; }

  // The bounding box of the pixels drawn since the last call (the whole raster after a
  // change of size), and forgets it: outside it, the raster is as it was at that call.
  QRect TakeDrawn();

 private:
  friend class TCanvas;
  // After drawing the pixels x0 <= x < x1, y0 <= y < y1 (inside the raster, not empty).
  void Changed(int x0, int y0, int x1, int y1) {
    drawnLeft_ = std::min(drawnLeft_, x0);
    drawnTop_ = std::min(drawnTop_, y0);
    drawnRight_ = std::max(drawnRight_, x1);
    drawnBottom_ = std::max(drawnBottom_, y1);
    version_ = NextVersion();
    if (!changePending_ && OnChange) Notify();
  }
  void Notify();
  static std::uint64_t NextVersion();
  // The first pixel of a raster that is not null, not shared with any copy of Image().
  std::uint32_t* Pixels() {
    if (!image_.isDetached()) Detach();
    return pixels_;
  }
  void Detach();

  QImage image_;
  int width_ = 0;
  int height_ = 0;
  std::uint32_t* pixels_ = nullptr;  // image_'s pixels while it is not shared
  std::ptrdiff_t stride_ = 0;        // pixels from one row to the next
  TCanvas canvas_;
  bool changePending_ = false;
  std::uint64_t version_ = NextVersion();
  // What TakeDrawn() returns: x0, y0, x1, y1 as in Changed(); nothing while x0 >= x1.
  int drawnLeft_ = std::numeric_limits<int>::max(), drawnTop_ = std::numeric_limits<int>::max();
  int drawnRight_ = std::numeric_limits<int>::min(), drawnBottom_ = std::numeric_limits<int>::min();
};

// What an image control shows: a bitmap, made on first use.
class TPicture {
 public:
  bool HasBitmap() const { return bitmap_ != nullptr; }
  TBitmap& Bitmap();

  std::function<void()> OnChange;  // handed on to the bitmap it makes

 private:
  std::unique_ptr<TBitmap> bitmap_;
};
