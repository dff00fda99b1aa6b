#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>
#include <vector>

// What an image control last put on the screen of its raster, kept to tell what a
// redraw changed: a redraw repaints its whole raster, but usually alters only a few
// pixels of it, and only those need to reach the screen.
class TShownRaster {
 public:
  // Returns the part of the control's area whose pixels differ between the raster last
  // taken and now (32-bit pixels, or null), in raster pixels, and takes now as shown. Pixels under one of the two
  // rasters only (a change of size) count as changed; a null image covers nothing, and
  // nothing is taken before the first call. The region is built from horizontal bands,
  // each made of the rows that differ in the same columns, so a changed rectangle comes
  // back as exactly that rectangle; an empty region means the screen stays as it is.
  QRegion Take(const QImage& now);

 private:
  struct Span {
    int first, end;  // pixels first <= x < end
    bool operator==(const Span&) const = default;
  };
  void CloseBand(int top, int bottom);

  QImage shown_;
  // Kept between calls so that a redraw of the same size allocates nothing here.
  std::vector<Span> band_, row_;
  std::vector<QRect> rects_;
};
