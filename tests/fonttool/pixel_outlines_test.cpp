// The outlines traced from a glyph's pixels: each contour simple (no corner twice),
// clockwise around lit area and counter-clockwise around holes, and the lit pixels
// exactly what the non-zero and the even-odd rules fill, as TrueType rasterizers fill
// contours.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Pictures.h"
#include "PixelOutlines.h"

namespace {

// Twice the signed area (positive counter-clockwise, y up).
long long Area(const Contour& contour) {
  long long sum = 0;
  for (std::size_t k = 0; k < contour.size(); ++k) {
    const OutlinePoint& a = contour[k];
    const OutlinePoint& b = contour[(k + 1) % contour.size()];
    sum += static_cast<long long>(a.x) * b.y - static_cast<long long>(b.x) * a.y;
  }
  return sum / 2;
}

// The winding number of the contours around the point (x + 1/2, y + 1/2): the signed
// crossings of a ray to the right with their vertical edges.
int Winding(const std::vector<Contour>& contours, int x, int y) {
  int winding = 0;
  for (const Contour& contour : contours) {
    for (std::size_t k = 0; k < contour.size(); ++k) {
      const OutlinePoint& a = contour[k];
      const OutlinePoint& b = contour[(k + 1) % contour.size()];
      if (a.x != b.x || a.x <= x) continue;
      if (std::min(a.y, b.y) <= y && y < std::max(a.y, b.y)) winding += b.y > a.y ? 1 : -1;
    }
  }
  return winding;
}

struct Case {
  Picture picture;
  std::vector<long long> areas;  // of the contours, sorted: lit area negative, holes positive
};

TEST(TracePixels, ContoursAreSimpleWoundAndFillExactlyTheLitPixels) {
  const std::vector<Case> cases = {
      {{"....", "....", "...."}, {}},
      {{"##", "##"}, {-4}},
      // A hole.
      {{"####", "#..#", "####"}, {-12, 2}},
      // Two holes, one a single pixel.
      {{"#####", "#.#.#", "#.###", "#####"}, {-20, 2, 1}},
      // Pixels touching at a corner only: apart.
      {{"#.", ".#"}, {-1, -1}},
      {{".##", "#.#", "##."}, {-3, -3}},
      {{"#.#", ".#.", "#.#"}, {-1, -1, -1, -1, -1}},
      // Lit pixels touching at a corner around a notch: the outline passes the corner
      // twice, as two contours meeting there.
      {{"###", "#.#", "##."}, {-8, 1}},
      // A hole touching a hole at a corner, inside one ring.
      {{"####", "#.##", "##.#", "####"}, {-16, 1, 1}},
      {{"################", "#..............#", "#.############.#", "#.#..........#.#",
        "#.#.########.#.#", "#.#.#......#.#.#", "#.#.#.####.#.#.#", "#.#.#.#..#.#.#.#",
        "#.#.#.#..#.#.#.#", "#.#.#.####.#.#.#", "#.#.#......#.#.#", "#.#.########.#.#",
        "#.#..........#.#", "#.############.#", "#..............#", "################"},
       {-256, -144, -64, -16, 196, 100, 36, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.picture));
    const int rows = static_cast<int>(c.picture.size());
    const int columns = static_cast<int>(c.picture[0].size());
    const Glyph glyph(columns, rows, RowsOf(c.picture));
    const std::vector<Contour> contours = TracePixels(glyph, rows);
    std::vector<long long> areas;
    for (const Contour& contour : contours) {
      areas.push_back(Area(contour));
      std::set<std::pair<int, int>> corners;
      for (std::size_t k = 0; k < contour.size(); ++k) {
        EXPECT_TRUE(corners.insert({contour[k].x, contour[k].y}).second) << "a corner twice";
        // Corners only: each edge turns.
        const OutlinePoint& a = contour[(k + contour.size() - 1) % contour.size()];
        const OutlinePoint& b = contour[k];
        const OutlinePoint& d = contour[(k + 1) % contour.size()];
        EXPECT_TRUE((a.x == b.x) != (b.x == d.x)) << "not a corner: " << b.x << ", " << b.y;
      }
    }
    std::sort(areas.begin(), areas.end(), [](long long a, long long b) {
      return (a < 0) != (b < 0) ? a < 0 : std::abs(a) > std::abs(b);
    });
    EXPECT_EQ(areas, c.areas);
    Picture nonZero, evenOdd;
    for (int r = 0; r < rows; ++r) {
      std::string a, b;
      for (int x = 0; x < columns; ++x) {
        const int winding = Winding(contours, x, rows - 1 - r);
        a += winding != 0 ? '#' : '.';
        b += winding % 2 != 0 ? '#' : '.';
      }
      nonZero.push_back(a);
      evenOdd.push_back(b);
    }
    EXPECT_EQ(nonZero, c.picture);
    EXPECT_EQ(evenOdd, c.picture);
  }
}

TEST(TracePixels, TheBaselineLiesAscentRowsBelowTheTop) {
  const Glyph glyph(3, 4, RowsOf({"...", ".#.", "...", "..."}));
  const std::vector<Contour> contours = TracePixels(glyph, 3);
  ASSERT_EQ(contours.size(), 1u);
  std::set<std::pair<int, int>> corners;
  for (const OutlinePoint& point : contours[0]) corners.insert({point.x, point.y});
  // Row 1 of an ascent of 3 is the pixel from y = 1 to y = 2, column 1 from x = 1 to 2.
  EXPECT_EQ(corners, (std::set<std::pair<int, int>>{{1, 1}, {1, 2}, {2, 1}, {2, 2}}));
}

}  // namespace
