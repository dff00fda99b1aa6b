#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "PaintLog.h"
#include "ScreenRecord.h"

namespace {

using Picture = std::vector<std::string>;

// '#' black, '.' white; no rows make a null image.
QImage Raster(const Picture& rows) {
  if (rows.empty()) return {};
  QImage image(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()),
               QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixel(x, y, rows[y][x] == '#' ? 0xFF000000u : 0xFFFFFFFFu);
  return image;
}

struct ChangeCase {
  const char* name;
  Picture before, after;
  std::vector<QRect> changed;
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

class ScreenRecordTest : public testing::TestWithParam<ChangeCase> {};

TEST_P(ScreenRecordTest, TellsExactlyWhatChanged) {
  const ChangeCase& c = GetParam();
  TScreenRecord shown;
  const QImage before = Raster(c.before), after = Raster(c.after);
  EXPECT_EQ(RectsOf(shown.Changes(before)),
            c.before.empty() ? std::vector<QRect>{}
                             : std::vector<QRect>{QRect(0, 0, static_cast<int>(c.before[0].size()),
                                                        static_cast<int>(c.before.size()))})
      << "the first raster is all new";
  shown.Painted(before, QRegion(before.rect()));
  const QRegion changed = shown.Changes(after);
  EXPECT_EQ(RectsOf(changed), c.changed);
  EXPECT_EQ(RectsOf(shown.Changes(after) - changed), std::vector<QRect>{})
      << "unpainted pixels come back";
  shown.Painted(after, changed);
  EXPECT_TRUE(shown.Changes(after).isEmpty()) << "the painted change counts as shown";
}

// The record is what was painted, whatever was asked for. The raster changes to b and
// the change is asked for; before it is painted the raster goes back to a, and Qt paints
// the pending pixel from a (an expose); then the raster is b again. The pixel still
// shows a and must be repainted.
TEST(ScreenRecord, RecordsWhatThePaintsPutOnTheScreen) {
  TScreenRecord shown;
  const QImage a = Raster({"....", "...."}), b = Raster({".#..", "...."});
  shown.Painted(a, QRegion(a.rect()));
  EXPECT_EQ(RectsOf(shown.Changes(b)), (std::vector<QRect>{QRect(1, 0, 1, 1)}));
  shown.Painted(a, QRegion(0, 0, 2, 2));
  EXPECT_EQ(RectsOf(shown.Changes(b)), (std::vector<QRect>{QRect(1, 0, 1, 1)}));
  shown.Painted(b, QRegion(0, 0, 40, 40));  // beyond the raster is ignored
  EXPECT_TRUE(shown.Changes(b).isEmpty());
}

// Only the area given is compared: a change outside it is left for a later call that
// looks there, and pixels never painted outside it are not reported either.
TEST(ScreenRecord, ComparesOnlyWithinTheAreaGiven) {
  const QImage before = Raster({"....", "....", "...."});
  const QImage after = Raster({"#...", "..##", "...#"});
  TScreenRecord shown;
  shown.Painted(before, QRegion(before.rect()));
  EXPECT_EQ(RectsOf(shown.Changes(after, QRect(1, 1, 3, 1))),
            (std::vector<QRect>{QRect(2, 1, 2, 1)}));
  EXPECT_EQ(RectsOf(shown.Changes(after, QRect(3, 2, 9, 9))),
            (std::vector<QRect>{QRect(3, 2, 1, 1)}))
      << "clipped to the raster";
  EXPECT_TRUE(shown.Changes(after, QRect()).isEmpty());
  EXPECT_EQ(RectsOf(shown.Changes(after)),
            (std::vector<QRect>{QRect(0, 0, 1, 1), QRect(2, 1, 2, 1), QRect(3, 2, 1, 1)}));

  TScreenRecord fresh;
  EXPECT_EQ(RectsOf(fresh.Changes(after, QRect(0, 0, 1, 3))),
            (std::vector<QRect>{QRect(0, 0, 1, 3)}));
}

INSTANTIATE_TEST_SUITE_P(
    Raster, ScreenRecordTest,
    testing::Values(
        ChangeCase{"SamePixels", {"#..#", ".##.", "#..#"}, {"#..#", ".##.", "#..#"}, {}},
        ChangeCase{"OneSquare",
                   {"......", "......", "......", "......"},
                   {"......", "..##..", "..##..", "......"},
                   {QRect(2, 1, 2, 2)}},
        ChangeCase{"TwoSquaresInTheSameRows",
                   {"#......#", "#......#", "........"},
                   {".#....#.", ".#....#.", "........"},
                   {QRect(0, 0, 2, 2), QRect(6, 0, 2, 2)}},
        ChangeCase{"RowsThatDifferInOtherColumnsMakeTheirOwnBands",
                   {"......", "......", "......", "......"},
                   {"##....", "####..", "####..", "....##"},
                   {QRect(0, 0, 2, 1), QRect(0, 1, 4, 2), QRect(4, 3, 2, 1)}},
        ChangeCase{"UnchangedRowsSplitABand",
                   {"....", "....", "...."},
                   {".#..", "....", ".#.."},
                   {QRect(1, 0, 1, 1), QRect(1, 2, 1, 1)}},
        ChangeCase{
            "WiderKeepsTheCommonPixels", {"#..", "..#"}, {"#...#", "..#.."}, {QRect(3, 0, 2, 2)}},
        ChangeCase{"NarrowerUncoversTheRest",
                   {"#...#", "..#.."},
                   {"#..", ".##"},
                   // In bands: the uncovered columns split at the row with a change.
                   {QRect(3, 0, 2, 1), QRect(1, 1, 1, 1), QRect(3, 1, 2, 1)}},
        ChangeCase{"TallerAndNarrower",
                   {"....", "...."},
                   {"...", "...", "..."},
                   {QRect(3, 0, 1, 2), QRect(0, 2, 3, 1)}},
        ChangeCase{"NullUncoversAll", {"#.", ".#"}, {}, {QRect(0, 0, 2, 2)}},
        ChangeCase{"NullStaysNull", {}, {}, {}}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

}  // namespace
