// The sheet and the editor drawn from a font in memory, with no application object, and
// drawn alike from the open file and from the same bytes parsed in memory.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <string>
#include <vector>

#include "CharDrawing.h"
#include "Exception.h"
#include "FontDocument.h"
#include "FontFile.h"
#include "FontSource.h"
#include "ImageRows.h"
#include "SheetDrawing.h"
#include "TempFile.h"
#include "TestFonts.h"

namespace {

// The rows of a bitmap given as words, row 0 first.
FontFormat::CharRows Rows(std::initializer_list<std::uint16_t> words) {
  FontFormat::CharRows rows{};
  std::copy(words.begin(), words.end(), rows.begin());
  return rows;
}

TEST(DrawingFromData, SheetOfAFontInMemory) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  FontFile::Font font;
  font.maxCharWidth = 1;
  font.charHeight = 1;  // cells of 2 x 2, a sheet of 44 x 22
  font.widths[0] = 1, font.rows[0] = Rows({0x8000});
  font.widths[1] = 0, font.rows[1] = Rows({0xFFFF});     // width 0: an empty cell
  font.widths[2] = 2, font.rows[2] = Rows({0xC000});     // runs into cell 3
  font.widths[5] = 1, font.rows[5] = Rows({0, 0x8000});  // row 1 lands in the cell below
  font.widths[21] = 3, font.rows[21] = Rows({0xE000});   // clipped at the right edge
  font.widths[230] = 1, font.rows[230] = Rows({0, 0, 0, 0, 0, 0x8000});  // below the raster
  font.widths[240] = 1, font.rows[240] = Rows({0x8000});                 // in cells 240 and 241

  TBitmap bitmap;
  bitmap.SetSize(44, 22);
  bitmap.Canvas().Brush.Color = clBlack;  // what was there before is cleared
  bitmap.Canvas().Rectangle(0, 0, 44, 22);
  bitmap.Canvas().Brush.Color = clWhite;
  DrawCharSheetOn(bitmap.Canvas(), FontInMemory(font));

  const std::vector<std::string> expected = {
      "##..####..................................##",
      "##..####..................................##",
      "..........##................................",
      "..........##................................",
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
  EXPECT_EQ(ImageRows(bitmap.Image()), expected);
  EXPECT_EQ(bitmap.Canvas().Brush.Color, clWhite);
}

// blocks, one character a 16 x 16 block, with the line that marks MaxCharWidth at
// x = lineX (none when negative).
std::vector<std::string> Enlarged(const std::vector<std::string>& blocks, int lineX) {
  std::vector<std::string> rows;
  for (const std::string& block : blocks) {
    std::string line;
    for (char c : block) line += std::string(16, c);
    if (lineX >= 0) line[lineX] = '#';
    for (int k = 0; k < 16; ++k) rows.push_back(line);
  }
  return rows;
}

TEST(DrawingFromData, EditorOfAFontInMemory) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  FontFile::Font font;
  font.maxCharWidth = 2;
  font.charHeight = 2;
  // Column 3 is past the width and row 2 past CharHeight: neither shows.
  font.widths[9] = 3, font.rows[9] = Rows({0xA000, 0x5000, 0xFFFF});
  font.widths[10] = 2, font.rows[10] = Rows({0x4000, 0xFFFF});

  const struct {
    int index;
    std::vector<std::string> expected;
  } cases[] = {
      // Wider than MaxCharWidth: the line at x = 32, covered by the lit square of row 0.
      {9, Enlarged({"#.#", ".#."}, 32)},
      {10, Enlarged({".#", "##"}, -1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    TBitmap bitmap;
    bitmap.SetSize(16 * font.widths[c.index], 16 * font.charHeight);
    DrawCharOn(bitmap.Canvas(), FontInMemory(font), c.index);
    EXPECT_EQ(ImageRows(bitmap.Image()), c.expected);
    EXPECT_EQ(bitmap.Canvas().Brush.Color, clWhite);
  }
}

// A font whose rows cannot be read.
class FailingSource : public FontSource {
 public:
  int MaxCharWidth() const override { return 2; }
  int CharHeight() const override { return 2; }
  int Width(int) const override { return 2; }
  FontFormat::CharRows Rows(int) const override {
    throw EReadError("Cannot read file f", "I/O error");
  }
};

TEST(DrawingFromData, AFailedReadLeavesTheBrushWhite) {
  TBitmap bitmap;
  bitmap.SetSize(32, 32);
  EXPECT_THROW(DrawCharOn(bitmap.Canvas(), FailingSource(), 0), EReadError);
  EXPECT_EQ(bitmap.Canvas().Brush.Color, clWhite);
  EXPECT_THROW(DrawCharSheetOn(bitmap.Canvas(), FailingSource()), EReadError);
}

// Draws with draw on a bitmap of width x height; false when no such bitmap can be made.
template <typename Draw>
bool DrawnOn(TBitmap& bitmap, long long width, long long height, Draw draw) {
  if (width > MaxRasterSide || height > MaxRasterSide || width * height > MaxRasterPixels)
    return false;
  bitmap.SetSize(static_cast<int>(width), static_cast<int>(height));
  draw(bitmap.Canvas());
  return true;
}

class SameDrawingTest : public ::testing::TestWithParam<NamedFont> {
 protected:
  void TearDown() override { ResetFontDocument(); }
};

TEST_P(SameDrawingTest, FromTheOpenFileAsFromMemory) {
  const Bytes& bytes = GetParam().bytes;
  TempFile file(bytes);
  LoadFont(file.Path());
  const FontFile::Font parsed =
      FontFile::Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  const FontInMemory memory(parsed);

  const long long sheetWidth = 44LL * MaxCharWidth, sheetHeight = 22LL * CharHeight;
  TBitmap fromFile, fromMemory;
  if (DrawnOn(fromFile, sheetWidth, sheetHeight,
              [](TCanvas& c) { DrawCharSheetOn(c, OpenFont()); })) {
    DrawnOn(fromMemory, sheetWidth, sheetHeight, [&](TCanvas& c) { DrawCharSheetOn(c, memory); });
    EXPECT_TRUE(fromFile.Image() == fromMemory.Image()) << "the sheet";
  }
  for (int cell = 0; cell < CellCount; ++cell) {
    const long long width = 16LL * CharWidths[cell], height = 16LL * CharHeight;
    if (!DrawnOn(fromFile, width, height, [&](TCanvas& c) { DrawCharOn(c, OpenFont(), cell); }))
      continue;
    DrawnOn(fromMemory, width, height, [&](TCanvas& c) { DrawCharOn(c, memory, cell); });
    EXPECT_TRUE(fromFile.Image() == fromMemory.Image()) << "the editor on cell " << cell;
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, SameDrawingTest, ::testing::ValuesIn(TestFonts()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
