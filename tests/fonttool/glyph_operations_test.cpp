// The operations of edit on one bitmap, in process, with pictures of '#' and '.'.
#include <gtest/gtest.h>

#include "GlyphOperations.h"
#include "Pictures.h"

namespace {

using namespace GlyphOperations;

// A 5 x 5 corner of a character 3 wide and 3 tall, with pixels past both that it does
// not show: the flips and the inversion keep those as they are.
const Picture Corner = {
    "##..#", "#....", "...##", "#...#", ".#...",
};

TEST(GlyphOperations, FlipsAndInvertsWithinTheVisiblePart) {
  const struct {
    const char* operation;
    CharRows result;
    Picture expected;
  } cases[] = {
      // clang-format off
      {"flip h", FlipHorizontal(RowsOf(Corner), 3, 3), {".##.#",
                                                        "..#..",
                                                        "...##",
                                                        "#...#",
                                                        ".#..."}},
      {"flip v", FlipVertical(RowsOf(Corner), 3, 3),   {"....#",
                                                        "#....",
                                                        "##.##",
                                                        "#...#",
                                                        ".#..."}},
      {"invert", Invert(RowsOf(Corner), 3, 3),         {"..#.#",
                                                        ".##..",
                                                        "#####",
                                                        "#...#",
                                                        ".#..."}},
      // clang-format on
  };
  for (const auto& c : cases) EXPECT_EQ(PictureOf(c.result, 5, 5), c.expected) << c.operation;
  // Twice is the same as never; width and height 0 change nothing, 16 and more all.
  for (const int size : {0, 1, 3, 16, 17, 40}) {
    EXPECT_EQ(FlipHorizontal(FlipHorizontal(RowsOf(Corner), size, size), size, size),
              RowsOf(Corner));
    EXPECT_EQ(FlipVertical(FlipVertical(RowsOf(Corner), size, size), size, size), RowsOf(Corner));
    EXPECT_EQ(Invert(Invert(RowsOf(Corner), size, size), size, size), RowsOf(Corner));
  }
  EXPECT_EQ(FlipHorizontal(RowsOf(Corner), 0, 16), RowsOf(Corner));
  EXPECT_EQ(FlipVertical(RowsOf(Corner), 16, 0), RowsOf(Corner));
  EXPECT_EQ(Invert(RowsOf(Corner), 3, 0), RowsOf(Corner));
  CharRows full{};
  full.fill(0xFFFF);
  EXPECT_EQ(Invert(CharRows{}, 16, 16), full);
  EXPECT_EQ(Invert(CharRows{}, 200, 200), full);
  EXPECT_EQ(FlipHorizontal(RowsOf({"#"}), 16, 16), RowsOf({"...............#"}));
  EXPECT_EQ(FlipVertical(RowsOf({"#"}), 16, 16)[15], 0x8000);
}

TEST(GlyphOperations, ShiftMovesTheWholeBitmapAndSaysWhenPixelsLeaveIt) {
  const Picture shape = {
      "#.#",
      ".#.",
  };
  const struct {
    Direction direction;
    int steps;
    Picture expected;
    bool lost;
  } cases[] = {
      {Direction::Right, 1, {".#.#", "..#.", "....", "...."}, false},
      {Direction::Down, 2, {"....", "....", "#.#.", ".#.."}, false},
      {Direction::Left, 1, {".#..", "#...", "....", "...."}, true},
      {Direction::Up, 1, {".#..", "....", "....", "...."}, true},
      {Direction::Right, 0, {"#.#.", ".#..", "....", "...."}, false},
  };
  for (const auto& c : cases) {
    const Shifted shifted = Shift(RowsOf(shape), c.direction, c.steps);
    EXPECT_EQ(PictureOf(shifted.rows, 4, 4), c.expected) << static_cast<int>(c.direction);
    EXPECT_EQ(shifted.lost, c.lost) << static_cast<int>(c.direction);
  }
  // At the far edges: the last column and row can take a pixel, one more cannot.
  const CharRows corner = RowsOf({"#"});
  EXPECT_EQ(Shift(corner, Direction::Right, 15).rows, RowsOf({"...............#"}));
  EXPECT_FALSE(Shift(corner, Direction::Right, 15).lost);
  EXPECT_TRUE(Shift(corner, Direction::Right, 16).lost);
  EXPECT_EQ(Shift(corner, Direction::Right, 16).rows, CharRows{});
  EXPECT_EQ(Shift(corner, Direction::Down, 15).rows[15], 0x8000);
  EXPECT_TRUE(Shift(corner, Direction::Down, 16).lost);
  EXPECT_FALSE(Shift(CharRows{}, Direction::Left, 16).lost);
}

TEST(GlyphOperations, FitWidthEndsAtTheRightmostLitColumnOfTheVisibleRows) {
  EXPECT_EQ(FitWidth(RowsOf({"#..", ".#.#"}), 10, 16), 4);
  EXPECT_EQ(FitWidth(RowsOf({"#..", "...............#"}), 3, 2), 16);
  EXPECT_EQ(FitWidth(RowsOf({"#..", "...............#"}), 3, 1), 1);  // row 1 not shown
  EXPECT_EQ(FitWidth(CharRows{}, 7, 16), 7);                          // blank: kept
  EXPECT_EQ(FitWidth(RowsOf({"", "", "#"}), 0, 2), 0);                // only hidden rows lit
}

}  // namespace
