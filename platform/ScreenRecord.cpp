#include "ScreenRecord.h"

#include <algorithm>
#include <cstring>
#include <utility>

void TScreenRecord::Fit(const QImage& now) {
  const QRect after = now.rect();
  if (after.size() == area_.size()) return;
  // Into the buffer of the size before last: a slider going back and forth between two
  // widths allocates nothing here.
  // What was shown where both sizes reach, NotPainted elsewhere; each entry written once.
  spare_.resize(static_cast<std::size_t>(after.width()) * after.height());
  const int width = std::min(area_.width(), after.width());
  const int height = std::min(area_.height(), after.height());
  for (int y = 0; y < after.height(); ++y) {
    const auto to = spare_.begin() + static_cast<std::ptrdiff_t>(y) * after.width();
    const int kept = y < height ? width : 0;
    if (kept > 0)
      std::copy_n(shown_.begin() + static_cast<std::ptrdiff_t>(y) * area_.width(), kept, to);
    std::fill(to + kept, to + after.width(), NotPainted);
  }
  uncovered_ += QRegion(area_).subtracted(QRegion(after));
  std::swap(shown_, spare_);
  area_ = after;
}

QRegion TScreenRecord::Changes(const QImage& now, const QRect& within) {
  Fit(now);
  const int width = area_.width();
  const QRect searched = within & area_;
  const int left = searched.left(), right = searched.left() + searched.width();
  const std::size_t rowBytes = static_cast<std::size_t>(searched.width()) * sizeof(std::uint32_t);

  rects_.clear();
  band_.clear();
  int bandTop = searched.top();
  for (int y = searched.top(); y < searched.top() + searched.height(); ++y) {
    const std::uint32_t* was = shown_.data() + static_cast<std::ptrdiff_t>(y) * width;
    const auto* is = reinterpret_cast<const std::uint32_t*>(now.constScanLine(y));
    row_.clear();
    // Most rows of a redraw are as they were: one memcmp each.
    if (std::memcmp(was + left, is + left, rowBytes) != 0) {
      for (int x = left; x < right;) {
        if (was[x] == is[x]) {
          ++x;
          continue;
        }
        const int first = x;
        while (x < right && was[x] != is[x]) ++x;
        row_.push_back({first, x});
      }
    }
    if (row_ != band_) {
      CloseBand(bandTop, y);
      std::swap(band_, row_);
      bandTop = y;
    }
  }
  CloseBand(bandTop, searched.top() + searched.height());

  QRegion changed;
  // The bands are sorted top to bottom, their spans left to right and never touching:
  // the form setRects takes as it stands. No rectangles, no allocation.
  if (!rects_.empty()) changed.setRects(rects_.data(), static_cast<int>(rects_.size()));
  if (!uncovered_.isEmpty()) changed += std::exchange(uncovered_, QRegion());
  return changed;
}

void TScreenRecord::Painted(const QImage& now, const QRegion& region) {
  Fit(now);
  const int width = area_.width();
  for (const QRect& rect : region& area_) {
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
      const auto* is = reinterpret_cast<const std::uint32_t*>(now.constScanLine(y));
      std::copy_n(is + rect.left(), rect.width(),
                  shown_.begin() + static_cast<std::ptrdiff_t>(y) * width + rect.left());
    }
  }
}

void TScreenRecord::CloseBand(int top, int bottom) {
  for (const Span& span : band_)
    rects_.emplace_back(span.first, top, span.end - span.first, bottom - top);
}
