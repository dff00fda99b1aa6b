#include "ShownRaster.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

QRegion TShownRaster::Take(const QImage& now) {
  const QRect before = shown_.rect();
  const QRect after = now.rect();
  const bool sameSize = before.size() == after.size();
  const int width = std::min(before.width(), after.width());
  const int height = std::min(before.height(), after.height());
  const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);

  rects_.clear();
  band_.clear();
  int bandTop = 0;
  for (int y = 0; y < height; ++y) {
    // shown_ is never shared, so scanLine() does not copy it.
    auto* was = reinterpret_cast<std::uint32_t*>(shown_.scanLine(y));
    const auto* is = reinterpret_cast<const std::uint32_t*>(now.constScanLine(y));
    row_.clear();
    // Most rows of a redraw are as they were: one memcmp each.
    if (std::memcmp(was, is, rowBytes) != 0) {
      for (int x = 0; x < width;) {
        if (was[x] == is[x]) {
          ++x;
          continue;
        }
        const int first = x;
        while (x < width && was[x] != is[x]) ++x;
        row_.push_back({first, x});
      }
      if (sameSize) std::memcpy(was, is, rowBytes);
    }
    if (row_ != band_) {
      CloseBand(bandTop, y);
      std::swap(band_, row_);
      bandTop = y;
    }
  }
  CloseBand(bandTop, height);

  QRegion changed;
  // The bands are sorted top to bottom, their spans left to right and never touching:
  // the form setRects takes as it stands. No rectangles, no allocation.
  if (!rects_.empty()) changed.setRects(rects_.data(), static_cast<int>(rects_.size()));
  if (!sameSize) {
    changed += QRegion(before).xored(QRegion(after));
    shown_ = now.copy();
  }
  return changed;
}

void TShownRaster::CloseBand(int top, int bottom) {
  for (const Span& span : band_) rects_.emplace_back(span.first, top, span.end - span.first, bottom - top);
}
