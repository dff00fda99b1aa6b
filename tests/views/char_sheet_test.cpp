#include "FontBuilder.h"
#include "SheetGeometry.h"
#include "ViewTest.h"

namespace {

using Picture = std::vector<std::string>;

TEST(SheetGeometry, CellOfAPointAndSquareOfAPixel) {
  // 8 x 10 font: cells of 16 x 20.
  EXPECT_EQ(SheetGeometry::CellAt(17, 21, 16, 20), 23);
  EXPECT_EQ(SheetGeometry::CellAt(351, 219, 16, 20), 241);
  EXPECT_EQ(SheetGeometry::CellAt(15, 19, 16, 20), 0);
  EXPECT_EQ(SheetGeometry::CellAt(5, 5, 0, 20), -1);
  EXPECT_EQ(SheetGeometry::CellAt(5, 5, 16, 0), -1);
  const auto square = SheetGeometry::PixelRect(23, 12, 3, 16, 20);
  EXPECT_EQ(square.X1, 16 + 6);
  EXPECT_EQ(square.Y1, 20 + 24);  // row 12 of a 10-row font lies in the cell below
  EXPECT_EQ(square.X2, 16 + 8);
  EXPECT_EQ(square.Y2, 20 + 26);
}

using SheetTest = ViewTest;

TEST_F(SheetTest, NothingIsClippedToACellOnlyToTheRaster) {
  // A 1 x 1 font: cells of 2 x 2, a sheet of 44 x 22.
  FontBuilder font(1, 1);
  font.AllChars(0);
  // (Character 0 is selected at the start, which cuts its width to the maximum.)
  font.Char(1, 968 + 32, 2).Picture(1, {"##"});                // runs into cell 2
  font.Char(21, 968 + 32 * 21, 2).Picture(21, {"##"});         // cut at the right, never wraps
  font.Char(3, 968 + 96, 1).Picture(3, {".", "#"});            // row 1 lands in the cell below
  font.Char(231, 968 + 32 * 231, 1).Picture(231, {".", "#"});  // cut at the bottom
  font.Char(240, 968 + 32 * 240, 1).Picture(240, {"#"});       // shown in cells 240, 241
  Start(font.Build());

  const Picture expected = {
      "..####....................................##",
      "..####....................................##",
      "......##....................................",
      "......##....................................",
      "............................................",
      "............................................",
      "............................................",
      "............................................",
      "............................................",
      "............................................",
      "............................................",
      "............................................",
      "............................................",
      "............................................",
      "............................................",
      "............................................",
      "............................................",
      "............................................",
      "............................................",
      "............................................",
      "........................................####",
      "........................................####",
  };
  // Character 21's second column falls past the right edge; nothing shows at (0, 2).
  EXPECT_EQ(Whole(image2.Picture().Bitmap()), expected);
}

TEST_F(SheetTest, WidthComesFromMemoryAndRowsBeyondItAreHidden) {
  FontBuilder font(4, 2);
  font.AllChars(4).Picture(0, {"####", "#..#"});
  Start(font.Build());
  ASSERT_EQ(Region(image2.Picture().Bitmap(), 0, 0, 8, 4),
            (Picture{"########", "########", "##....##", "##....##"}));

  CharWidths[0] = 2;
  DrawCharSheet();
  EXPECT_EQ(Region(image2.Picture().Bitmap(), 0, 0, 8, 4),
            (Picture{"####....", "####....", "##......", "##......"}));
}

TEST_F(SheetTest, LastCellCopiesCharacter240WithItsLoadedWidth) {
  FontBuilder font(2, 2);
  font.AllChars(2).Picture(240, {"##"});
  Start(font.Build());
  const TBitmap& sheet = image2.Picture().Bitmap();
  auto cell = [&](int i) { return Region(sheet, 4 * (i % 22), 4 * (i / 22), 4, 2); };
  ASSERT_EQ(cell(240), (Picture{"####", "####"}));
  ASSERT_EQ(cell(241), (Picture{"####", "####"}));

  CurrentChar = 240;
  DrawChar();
  Image1MouseDown(0, 0);  // flips row 0, column 0 in the file: both cells show it
  EXPECT_EQ(cell(240), (Picture{"..##", "..##"}));
  EXPECT_EQ(cell(241), (Picture{"..##", "..##"}));

  trackBar1.SetPosition(1);  // a width change shows in cell 240 only
  EXPECT_EQ(cell(240), (Picture{"....", "...."}));
  EXPECT_EQ(cell(241), (Picture{"..##", "..##"}));
}

TEST_F(SheetTest, PickSelectsTheCellUnderThePointButNeverTheLast) {
  Start(FontBuilder(8, 10).AllChars(8).Build());
  ASSERT_EQ(image2.width(), 352);
  ASSERT_EQ(image2.height(), 220);
  PickChar(17, 21);
  EXPECT_EQ(CurrentChar, 23);
  PickChar(351, 219);
  EXPECT_EQ(CurrentChar, 23) << "the last cell cannot be selected";
  PickChar(350, 5);
  EXPECT_EQ(CurrentChar, 21);
}

TEST_F(SheetTest, WithoutAFontNothingIsDrawnOrPicked) {
  DrawCharSheet();
  PickChar(17, 21);
  EXPECT_EQ(CurrentChar, 0);
  EXPECT_FALSE(image2.Picture().HasBitmap());
}

}  // namespace
