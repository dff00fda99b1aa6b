#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <vector>

// What an image control has put on the screen of its raster, kept to tell what a redraw
// changed: a redraw repaints its whole raster, but usually alters only a few pixels of
// it, and only those need to reach the screen. The record is made by the paints
// themselves, so that it is what the screen got also when Qt paints a region for its
// own reasons (an expose) between a change of the raster and the control's request.
class TScreenRecord {
 public:
  // The part of the control's area that must be repainted for the screen to show now
  // (32-bit pixels, or null), in raster pixels: the pixels that were never painted or
  // were painted with other values, and the pixels a change of size took out of the
  // raster since the last call. Records nothing as painted: the same region comes back
  // until it is painted. The region is built from horizontal bands, each made of the
  // rows that differ in the same columns, so a changed rectangle comes back as exactly
  // that rectangle; an empty region means the screen shows now already.
  //
  // Only the pixels inside within (clipped to now) are compared: outside it the caller
  // vouches that now holds what the last call saw there (the region that call returned
  // must be inside within again if it may not have been painted since).
  QRegion Changes(const QImage& now, const QRect& within);
  QRegion Changes(const QImage& now) { return Changes(now, now.rect()); }

  // Records the pixels of now inside region (clipped to now) as what the screen shows.
  void Painted(const QImage& now, const QRegion& region);

 private:
  struct Span {
    int first, end;  // pixels first <= x < end
    bool operator==(const Span&) const = default;
  };
  void Fit(const QImage& now);
  void CloseBand(int top, int bottom);

  // The pixels painted, row by row at now's size; NotPainted where nothing was. A raster
  // pixel is 0xFFRRGGBB, so it never equals NotPainted.
  static constexpr std::uint32_t NotPainted = 0;
  std::vector<std::uint32_t> shown_;
  std::vector<std::uint32_t> spare_;  // the record's buffer before the last change of size
  QRect area_;                        // the raster the record has the size of
  QRegion uncovered_;  // taken out of the raster by a change of size, not yet reported
  // Kept between calls so that a redraw of the same size allocates nothing here.
  std::vector<Span> band_, row_;
  std::vector<QRect> rects_;
};
