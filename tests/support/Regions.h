#pragma once

#include <QRect>
#include <QRegion>
#include <ostream>
#include <vector>

// A region's rectangles in Qt's order (top to bottom, then left to right), for
// comparing with rectangles written in a test.
inline std::vector<QRect> RectsOf(const QRegion& region) { return {region.begin(), region.end()}; }

// Lets GoogleTest print rectangles as (x, y, width x height).
inline void PrintTo(const QRect& rect, std::ostream* out) {
  *out << '(' << rect.x() << ", " << rect.y() << ", " << rect.width() << " x " << rect.height()
       << ')';
}
