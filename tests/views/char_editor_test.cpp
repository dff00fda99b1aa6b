/*
 * Checks the enlarged character editor from three sides: the pixels drawn, the slider's position
 * and notifications, and the words in the font file. A test builds a font, calls Start, then
 * selects by setting CurrentChar and calling DrawChar, since the assignment alone draws nothing.
 * Start zeroes the change count last, so the counts cover only what the test does itself. Widths
 * live both in CharWidths and in the file, and several tests depend on the two differing until a
 * click writes the width.
 */
#include "EditorGeometry.h"
#include "Exception.h"
#include "FontBuilder.h"
#include "ViewTest.h"

namespace {

using Picture = std::vector<std::string>;

// Each font pixel is a 16 x 16 square, so x = 35 falls in column 2 (32 to 47). PixelRect takes the
// row first, and its X2 and Y2 are where the next square begins.
TEST(EditorGeometry, PixelOfAPointAndSquareOfAPixel) {
  EXPECT_EQ(EditorGeometry::PixelAt(35, 5).row, 0);
  EXPECT_EQ(EditorGeometry::PixelAt(35, 5).column, 2);
  EXPECT_EQ(EditorGeometry::PixelAt(15, 16).row, 1);
  EXPECT_EQ(EditorGeometry::PixelAt(15, 16).column, 0);
  const auto square = EditorGeometry::PixelRect(1, 2);
  EXPECT_EQ(square.X1, 32);
  EXPECT_EQ(square.Y1, 16);
  EXPECT_EQ(square.X2, 48);
  EXPECT_EQ(square.Y2, 32);
}

using EditorTest = ViewTest;

TEST_F(EditorTest, EachLitPixelIsASolid16By16Square) {
  FontBuilder font(2, 2);
  font.AllChars(2).Picture(0, {".#", "#."});
  Start(font.Build());
  const TBitmap& editor = image1.Picture().Bitmap();
  ASSERT_EQ(editor.Width(), 32);
  ASSERT_EQ(editor.Height(), 32);
  // The corners of both squares, one pixel around each edge.
  EXPECT_EQ(Region(editor, 14, 0, 4, 2), (Picture{"..##", "..##"}));
  // This window straddles (16, 16), where the two lit squares touch only at their corners.
  EXPECT_EQ(Region(editor, 14, 14, 4, 4), (Picture{"..##", "..##", "##..", "##.."}));
  EXPECT_EQ(Region(editor, 14, 30, 4, 2), (Picture{"##..", "##.."}));
  EXPECT_EQ(EditorPixels(editor), (Picture{".#", "#."}));
}

TEST_F(EditorTest, ShowsOnlyWidthColumnsAndCharHeightRows) {
  FontBuilder font(16, 3);
  // The pictures light pixels outside the visible area on purpose: column 15 in the first two rows
  // and the whole of row 3.
  font.AllChars(15).Picture(0, {"#..............#", "...............#", ".#", "################"});
  Start(font.Build());
  // Column 15 lies outside a width of 15; row 3 outside a height of 3.
  EXPECT_EQ(EditorPixels(image1.Picture().Bitmap()),
            (Picture{"#..............", "...............", ".#............."}));
}

TEST_F(EditorTest, OverWideCharacterWithSliderAtItsMaximumShowsTheMaximumLine) {
  // 8 / 12, a width of 12 selected while the slider already stands at 8.
  FontBuilder font(8, 12);
  // Start selects character 0, whose width of 8 puts the slider at its maximum; asking for 12 then
  // cannot move it, so no change runs to cut the width.
  font.AllChars(8).Char(1, 968 + 32, 12).Picture(1, {"", "........####"});
  Start(font.Build());
  ASSERT_EQ(trackBar1.Position(), 8);
  CurrentChar = 1;
  DrawChar();
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(CharWidths[1], 12) << "no change ran, so the width stays";

  const TBitmap& editor = image1.Picture().Bitmap();
  ASSERT_EQ(editor.Width(), 192);
  ASSERT_EQ(editor.Height(), 192);
  // The line at x = 128 runs top to bottom; lit squares of row 1 cover it.
  EXPECT_EQ(Region(editor, 126, 0, 4, 1), (Picture{"..#."}));
  EXPECT_EQ(Region(editor, 126, 191, 4, 1), (Picture{"..#."}));
  EXPECT_EQ(Region(editor, 126, 20, 4, 1), (Picture{"..##"}));
  EXPECT_EQ(Region(editor, 188, 20, 4, 1), (Picture{"####"}));

  // The width word of character 1 is at 6 + 4 * 1 = 10. Valid columns end at 11, and 200 / 16 is
  // 12.
  Image1MouseDown(200, 5);  // column 12: nothing flips, the width 12 is written back
  EXPECT_EQ(WordAt(file->Read(), 10), 12);
}

TEST_F(EditorTest, MaximumLineRunsOverRowsPastTheBitmaps16) {
  // 7 / 17: the editor is 17 character rows high, one more than a bitmap has.
  FontBuilder font(7, 17);
  font.AllChars(7).Char(1, 968 + 32, 9);
  Start(font.Build());
  CurrentChar = 1;
  DrawChar();
  const TBitmap& editor = image1.Picture().Bitmap();
  ASSERT_EQ(editor.Width(), 144);
  ASSERT_EQ(editor.Height(), 272);
  // The maximum line is at 7 * 16 = 112, the middle of the three columns sampled. Row 16 starts at
  // y = 256, so the window covers the end of row 15 and all of the extra row.
  EXPECT_EQ(Region(editor, 111, 250, 3, 22), Picture(22, ".#.")) << "rows 250 to 271 at x = 112";
}

// Here the slider has room to move from 5 to 8, so its change runs and cuts the width in memory,
// unlike the case where it already stands at the maximum.
TEST_F(EditorTest, OverWideCharacterWithSliderBelowItsMaximumIsCutToIt) {
  FontBuilder font(8, 12);
  font.AllChars(5).Char(1, 968 + 32, 65535);
  Start(font.Build());
  ASSERT_EQ(trackBar1.Position(), 5);
  CurrentChar = 1;
  DrawChar();
  EXPECT_EQ(trackBar1.Position(), 8);
  EXPECT_EQ(CharWidths[1], 8);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(image1.Picture().Bitmap().Width(), 128);
  EXPECT_EQ(image1.width(), 128);
  EXPECT_EQ(WordAt(file->Read(), 10), 65535) << "the file keeps its width until a flip";
}

// Characters 0 and 1 are both 6 wide, so the slider stays put; character 2 moves it to 3, and the
// editor becomes 3 * 16 = 48 wide.
TEST_F(EditorTest, SelectingRunsTheSliderChangeOnlyWhenTheWidthDiffers) {
  FontBuilder font(8, 10);
  font.AllChars(6).Char(2, 968 + 64, 3);
  Start(font.Build());
  CurrentChar = 1;
  DrawChar();
  EXPECT_EQ(changes, 0);
  CurrentChar = 2;
  DrawChar();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(image1.width(), 48);
}

// Character 3 has its width word at 6 + 4 * 3 = 18 and its rows at 968 + 32 * 3. The slider moves
// first, so that the click has a changed width to write along with the pixel.
TEST_F(EditorTest, ClickFlipsThePixelInTheFileWithTheWidth) {
  FontBuilder font(8, 10);
  font.AllChars(6);
  Start(font.Build());
  CurrentChar = 3;
  DrawChar();
  trackBar1.SetPosition(5);
  ASSERT_EQ(CharWidths[3], 5);
  ASSERT_EQ(WordAt(file->Read(), 18), 6) << "a width change alone is not written";

  Image1MouseDown(35, 5);
  const Bytes after = file->Read();
  EXPECT_EQ(WordAt(after, 968 + 96), 0x2000) << "row 0, column 2 is bit 13";
  EXPECT_EQ(WordAt(after, 18), 5);
  EXPECT_EQ(EditorPixels(image1.Picture().Bitmap())[0], "..#..");
  // The sheet draws a font pixel as 2 x 2 in cells 16 wide, so column 2 of cell 3 starts at x =
  // 52; the click must refresh this view too.
  EXPECT_EQ(Region(image2.Picture().Bitmap(), 16 * 3 + 4, 0, 2, 1), (Picture{"##"}));

  Image1MouseDown(35, 5);  // a double click is two presses: back as it was
  EXPECT_EQ(WordAt(file->Read(), 968 + 96), 0);
}

// Row 0 holds lit pixels in columns 6 to 8, hidden at width 6. They reappear at width 9, which
// shows that narrowing hides columns without clearing their bits.
TEST_F(EditorTest, WideningShowsColumnsTheRowsAlreadyHold) {
  FontBuilder font(10, 2);
  font.AllChars(6).Picture(0, {"......###", "#"});
  Start(font.Build());
  EXPECT_EQ(EditorPixels(image1.Picture().Bitmap()), (Picture{"......", "#....."}));
  trackBar1.SetPosition(9);
  EXPECT_EQ(image1.width(), 144);
  EXPECT_EQ(EditorPixels(image1.Picture().Bitmap()), (Picture{"......###", "#........"}));
}

TEST_F(EditorTest, WidthZeroGivesAnEmptyEditor) {
  Start(FontBuilder(8, 10).AllChars(0).Build());
  EXPECT_EQ(image1.width(), 0);
  EXPECT_EQ(trackBar1.Position(), 0);
}

TEST_F(EditorTest, TooLargeARasterIsRefusedAndTheBrushStaysWhite) {
  // Height 65535 asks for an editor 1,048,560 pixels high.
  Bytes font = FontBuilder(8, 65535).AllChars(1).Build();
  // Start would call DrawChar itself, outside EXPECT_THROW, so the font is loaded by hand.
  file = std::make_unique<TempFile>(font);
  LoadFont(file->Path());
  trackBar1.SetMax(8);
  // A size other than zero, so that the 0 x 0 expected below proves the failed draw reset it.
  image1.SetSize(16, 16);
  EXPECT_THROW(DrawChar(), EOutOfResources);
  EXPECT_EQ(image1.size(), QSize(0, 0)) << "nothing of another character is left to click";
  EXPECT_EQ(image1.Picture().Bitmap().Canvas().Brush.Color, clWhite);
}

// Start is not called, so the controls are attached but no font is loaded; the slider's handler is
// wired all the same.
TEST_F(EditorTest, WithoutAFontClicksAndSliderMovesDoNothing) {
  Image1MouseDown(35, 5);
  trackBar1.SetPosition(3);
  DrawChar();
  EXPECT_EQ(CharWidths[0], 0);
  EXPECT_FALSE(image1.Picture().HasBitmap());
}

}  // namespace
