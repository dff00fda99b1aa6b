/*
 * Checks drawing and bookkeeping on bitmaps by turning pixels into rows of characters that can be
 * compared with a picture in the source. Drawing goes through a bitmap's canvas, and the tests
 * then read the result from the pixels, the version stamp, the change notification and the box of
 * drawn pixels. These records follow different rules, notably when a size is set again unchanged.
 * The last tests pin down which raster sizes are accepted and what the exception says.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "Graphics.h"

namespace {

using Picture = std::vector<std::string>;

constexpr TColor clGrey = 0x808080;

// '#' black, '.' white, 'o' grey, '?' anything else.
Picture Draw(const TBitmap& bitmap) {
  Picture rows;
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::string row;
    for (int x = 0; x < bitmap.Width(); ++x) {
      const TColor pixel = bitmap.Pixel(x, y);
      row += pixel == clBlack ? '#' : pixel == clWhite ? '.' : pixel == clGrey ? 'o' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

// A 6 x 4 bitmap filled with grey, so that both black and white drawing shows.
void MakeGrey(TBitmap& bitmap) {
  bitmap.SetSize(6, 4);
  bitmap.Canvas().Brush.Color = clGrey;
  // The second corner is exclusive, so the black outline lies on columns -1 and 6 and rows -1 and
  // 4, all outside the 6 x 4 raster, and only the brush fill shows. The brush is set back to white
  // afterwards so that callers start from a known colour.
  bitmap.Canvas().Rectangle(-1, -1, 7, 5);
  bitmap.Canvas().Brush.Color = clWhite;
}

// One call of Rectangle and the picture it must leave on the grey bitmap. Corners are half-open:
// (1, 1, 3, 3) covers columns 1 to 2 and rows 1 to 2.
struct RectangleCase {
  const char* name;
  int x1, y1, x2, y2;
  TColor brush;
  Picture expected;
};

// GoogleTest finds this overload by argument type and prints the case name in failure messages in
// place of the raw bytes of the struct.
void PrintTo(const RectangleCase& c, std::ostream* os) { *os << c.name; }

class RectangleTest : public testing::TestWithParam<RectangleCase> {};

TEST_P(RectangleTest, CoversExactlyItsPixels) {
  const RectangleCase& c = GetParam();
  TBitmap bitmap;
  MakeGrey(bitmap);
  // A fatal check: if the grey background were wrong, the comparison below would say nothing about
  // the rectangle.
  ASSERT_EQ(Draw(bitmap), Picture(4, "oooooo"));
  bitmap.Canvas().Brush.Color = c.brush;
  bitmap.Canvas().Rectangle(c.x1, c.y1, c.x2, c.y2);
  EXPECT_EQ(Draw(bitmap), c.expected);
}

// The outline is one black pixel inside the half-open box and the brush fills what is left, so a 2
// x 2 box is all outline. Clipping must not move the outline to the bitmap's edge: ClippedLeft has
// its left side at column -1, so row 1 begins with white fill. Empty and reversed boxes draw
// nothing. HugeCoordinates has a width that does not fit in an int, so computing x2 - x1 before
// clipping would overflow.
INSTANTIATE_TEST_SUITE_P(
    Canvas, RectangleTest,
    testing::Values(
        RectangleCase{"FullClear", -1, -1, 7, 5, clWhite, {"......", "......", "......", "......"}},
        RectangleCase{"TwoByTwo", 1, 1, 3, 3, clWhite, {"oooooo", "o##ooo", "o##ooo", "oooooo"}},
        RectangleCase{"OneByOne", 4, 2, 5, 3, clWhite, {"oooooo", "oooooo", "oooo#o", "oooooo"}},
        RectangleCase{"Inside", 1, 0, 5, 3, clWhite, {"o####o", "o#..#o", "o####o", "oooooo"}},
        RectangleCase{"BlackBrush", 1, 0, 5, 3, clBlack, {"o####o", "o####o", "o####o", "oooooo"}},
        RectangleCase{
            "ClippedLeft", -1, 0, 3, 3, clWhite, {"###ooo", "..#ooo", "###ooo", "oooooo"}},
        RectangleCase{
            "ClippedRight", 3, 1, 8, 5, clWhite, {"oooooo", "ooo###", "ooo#..", "ooo#.."}},
        RectangleCase{"ClippedTop", 1, -1, 4, 2, clWhite, {"o#.#oo", "o###oo", "oooooo", "oooooo"}},
        RectangleCase{
            "ClippedBottom", 0, 2, 3, 9, clWhite, {"oooooo", "oooooo", "###ooo", "#.#ooo"}},
        RectangleCase{"OutlineOnlyAtRightEdge",
                      -1,
                      -1,
                      5,
                      5,
                      clWhite,
                      {"....#o", "....#o", "....#o", "....#o"}},
        RectangleCase{"Outside", 6, 0, 9, 4, clBlack, Picture(4, "oooooo")},
        RectangleCase{"ZeroWidth", 3, 1, 3, 3, clBlack, Picture(4, "oooooo")},
        RectangleCase{"ZeroHeight", 2, 2, 4, 2, clBlack, Picture(4, "oooooo")},
        RectangleCase{"Reversed", 4, 3, 2, 1, clBlack, Picture(4, "oooooo")},
        RectangleCase{"HugeCoordinates", INT_MIN, INT_MIN, INT_MAX, INT_MAX, clWhite,
                      Picture(4, "......")},
        RectangleCase{"FarRightEdge",
                      2,
                      1,
                      16 * 65535 + 1,
                      3,
                      clWhite,
                      {"oooooo", "oo####", "oo####", "oooooo"}}),
    [](const testing::TestParamInfo<RectangleCase>& info) { return info.param.name; });

// FillRect: the brush alone, no outline, clipped like Rectangle.
TEST(FillRectTest, FillsExactlyItsPixelsWithTheBrush) {
  const struct {
    int x1, y1, x2, y2;
    TColor brush;
    std::vector<std::string> expected;
  } cases[] = {
      {1, 1, 4, 3, clWhite, {"oooooo", "o...oo", "o...oo", "oooooo"}},
      {-3, 2, 2, 9, clBlack, {"oooooo", "oooooo", "##oooo", "##oooo"}},
      {4, 0, 99, 1, clWhite, {"oooo..", "oooooo", "oooooo", "oooooo"}},
      {3, 3, 3, 4, clBlack, Picture(4, "oooooo")},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, clBlack, Picture(4, "######")},
  };
  for (const auto& c : cases) {
    TBitmap bitmap;
    MakeGrey(bitmap);
    const std::uint64_t before = bitmap.Version();
    bitmap.Canvas().Brush.Color = c.brush;
    bitmap.Canvas().FillRect(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(Draw(bitmap), c.expected) << c.x1 << "," << c.y1;
    // The one empty box in the table is the one with x1 equal to x2, so this also demands that
    // drawing nothing keeps the stamp. A case that is empty for another reason would need a
    // different condition.
    EXPECT_EQ(bitmap.Version() != before, c.x1 != c.x2) << "a drawing gives the bitmap a new stamp";
  }
}

// The stamp tells a keeper whether anyone drew since: new after drawings and resizes,
// the same after a SetSize that keeps the size, and never shared between two bitmaps.
TEST(BitmapTest, VersionIsNewAfterEveryChange) {
  TBitmap a, b;
  EXPECT_NE(a.Version(), b.Version());
  a.SetSize(4, 4);
  const std::uint64_t sized = a.Version();
  a.SetSize(4, 4);
  EXPECT_EQ(a.Version(), sized);
  a.Canvas().Rectangle(0, 0, 1, 1);
  EXPECT_NE(a.Version(), sized);
  b.SetSize(4, 4);
  // Both bitmaps are 4 x 4 by now, so equal sizes must not lead to equal stamps.
  EXPECT_NE(a.Version(), b.Version());
}

TEST(BitmapTest, ResizeKeepsOverlapAndWhitensTheRest) {
  TBitmap bitmap;
  MakeGrey(bitmap);
  // This box is 2 x 2 and therefore solid black on columns 4 and 5, rows 1 and 2. Shrinking to 5
  // columns cuts off column 5, and the added fifth row comes out white, not grey.
  bitmap.Canvas().Rectangle(4, 1, 6, 3);
  bitmap.SetSize(5, 5);
  EXPECT_EQ(Draw(bitmap), (Picture{"ooooo", "oooo#", "oooo#", "ooooo", "....."}));
}

TEST(BitmapTest, ZeroSideIsAllowedAndDrawsNothing) {
  TBitmap bitmap;
  bitmap.SetSize(0, 192);
  EXPECT_EQ(bitmap.Width(), 0);
  EXPECT_EQ(bitmap.Height(), 192);
  bitmap.Canvas().Rectangle(-1, -1, 1, 193);
  // Growing from zero width must give white pixels, with no trace of the black outline that was
  // drawn at column 0 while that column did not exist.
  bitmap.SetSize(2, 1);
  EXPECT_EQ(Draw(bitmap), (Picture{".."}));
}

TEST(BitmapTest, RefusedSizeLeavesTheRasterAsItWas) {
  TBitmap bitmap;
  MakeGrey(bitmap);
  EXPECT_THROW(bitmap.SetSize(16 * 65535, 192), EOutOfResources);
  EXPECT_EQ(Draw(bitmap), Picture(4, "oooooo"));
}

TEST(BitmapTest, CopyOfTheImageKeepsItsPixels) {
  TBitmap bitmap;
  bitmap.SetSize(3, 2);
  // QImage copies share their pixels until one of them is written, so later drawing on the bitmap
  // must not reach this copy. The masks below drop the alpha byte, which the colour constants do
  // not carry.
  const QImage before = bitmap.Image();
  bitmap.Canvas().Rectangle(0, 0, 2, 2);
  bitmap.Canvas().Rectangle(-1, 1, 2, 5);
  EXPECT_EQ(before.pixel(0, 0) & 0xFFFFFF, clWhite);
  EXPECT_EQ(before.pixel(1, 1) & 0xFFFFFF, clWhite);
  EXPECT_EQ(Draw(bitmap), (Picture{"##.", "##."}));
}

TEST(BitmapTest, NotifiesOnceUntilTheChangeIsSeen) {
  TPicture picture;
  int changes = 0;
  picture.OnChange = [&] { ++changes; };
  EXPECT_FALSE(picture.HasBitmap());
  TBitmap& bitmap = picture.Bitmap();
  EXPECT_EQ(bitmap.Width(), 0);
  EXPECT_EQ(bitmap.Height(), 0);
  EXPECT_EQ(&picture.Bitmap(), &bitmap);

  bitmap.SetSize(8, 8);
  // The SetSize before this loop already gave the one notification, and a hundred drawings add
  // none because the change has not been marked as seen.
  for (int i = 0; i < 100; ++i) bitmap.Canvas().Rectangle(i % 8, 0, i % 8 + 2, 2);
  EXPECT_EQ(changes, 1);
  bitmap.ChangeSeen();
  bitmap.Canvas().Rectangle(0, 0, 2, 2);
  EXPECT_EQ(changes, 2);
  bitmap.ChangeSeen();
  // Setting the same size still notifies, although it leaves the version stamp and the drawn box
  // unchanged.
  bitmap.SetSize(8, 8);
  EXPECT_EQ(changes, 3);
}

// What an image control compares with the screen is only what TakeDrawn() names: a
// drawing it leaves out would never reach the screen.
TEST(BitmapTest, TakeDrawnBoundsEveryDrawingSinceTheLastCall) {
  struct Case {
    const char* name;
    std::function<void(TCanvas&)> draw;
    QRect drawn;
  };
  // Rectangle and FillRect take two corners while QRect takes a corner and a size, so (2, 3, 5, 5)
  // is expected as QRect(2, 3, 3, 2). Separate drawings are joined into one bounding box: single
  // pixels at (0, 0) and (6, 7) give a box 7 wide and 8 high.
  const Case cases[] = {
      {"nothing", [](TCanvas&) {}, QRect()},
      {"two rows inside", [](TCanvas& c) { c.Rectangle(2, 3, 5, 5); }, QRect(2, 3, 3, 2)},
      {"outline inside", [](TCanvas& c) { c.Rectangle(1, 1, 4, 6); }, QRect(1, 1, 3, 5)},
      {"clipped", [](TCanvas& c) { c.Rectangle(-3, 6, 2, 12); }, QRect(0, 6, 2, 2)},
      {"wholly outside", [](TCanvas& c) { c.Rectangle(9, 0, 12, 3); }, QRect()},
      {"empty", [](TCanvas& c) { c.Rectangle(3, 3, 3, 5); }, QRect()},
      {"fill clipped", [](TCanvas& c) { c.FillRect(6, -1, 20, 1); }, QRect(6, 0, 2, 1)},
      {"two apart",
       [](TCanvas& c) {
         c.Rectangle(0, 0, 1, 1);
         c.FillRect(6, 7, 7, 8);
       },
       QRect(0, 0, 7, 8)},
  };
  for (const Case& c : cases) {
    TBitmap bitmap;
    bitmap.SetSize(8, 8);
    // This call also empties the record; without it the full 8 x 8 box from the resize would hide
    // what the case draws.
    EXPECT_EQ(bitmap.TakeDrawn(), QRect(0, 0, 8, 8)) << c.name << ": a new size is all new";
    c.draw(bitmap.Canvas());
    EXPECT_EQ(bitmap.TakeDrawn(), c.drawn) << c.name;
    EXPECT_EQ(bitmap.TakeDrawn(), QRect()) << c.name << ": taken once";
  }
  TBitmap bitmap;
  bitmap.SetSize(8, 8);
  bitmap.TakeDrawn();
  bitmap.SetSize(8, 8);
  EXPECT_EQ(bitmap.TakeDrawn(), QRect()) << "the same size again changes nothing";
  bitmap.SetSize(4, 9);
  EXPECT_EQ(bitmap.TakeDrawn(), QRect(0, 0, 4, 9));
}

struct SizeCase {
  int width, height;
  bool allowed;
};

TEST(CheckRasterSizeTest, Limits) {
  // Two limits apply together. 4096 x 4096 is exactly 16777216 pixels and passes, 32767 x 512 is
  // 16776704 and passes, and 32767 x 513 is 16809471 and fails. The side limit holds even when the
  // other side is 0. INT_MAX squared does not fit in 32 bits, so the area must not be computed
  // there in a way that wraps round to a small number.
  const SizeCase cases[] = {
      {0, 0, true},
      {0, 32767, true},
      {32767, 1, true},
      {4096, 4096, true},
      {32767, 512, true},
      {32767, 513, false},
      {4097, 4096, false},
      {32768, 1, false},
      {1, 32768, false},
      {0, 32768, false},
      {-1, 0, false},
      {0, -1, false},
      {INT_MAX, INT_MAX, false},
      {INT_MIN, INT_MIN, false},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    if (c.allowed)
      EXPECT_NO_THROW(CheckRasterSize(c.width, c.height));
    else
      EXPECT_THROW(CheckRasterSize(c.width, c.height), EOutOfResources);
  }
}

TEST(CheckRasterSizeTest, MessageSaysAskedSizeAndLimit) {
  EXPECT_THAT([] { CheckRasterSize(1048560, 192); },
              testing::ThrowsMessage<EOutOfResources>(testing::StrEq(
                  "Cannot make a bitmap of 1048560 x 192 pixels: the limit is 32767 pixels a "
                  "side and 16777216 pixels in all")));
}

}  // namespace
