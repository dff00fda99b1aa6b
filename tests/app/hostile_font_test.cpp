// Fonts from outside can hold any value in any field. Whatever the file, the window
// either starts on it and survives every action, or refuses it with EOutOfResources
// and is left without a font; and it writes only the fields a click asks for.
#include <gtest/gtest.h>

#include <algorithm>

#include "Exception.h"
#include "FontBuilder.h"
#include "FontDocument.h"
#include "HostileFonts.h"
#include "TempFile.h"
#include "Unit1.h"

namespace {

// The file after a click at editor point (x, y) on the current character, as a flip is
// to change it: the character's width field takes the width in memory, then the bit of
// the clicked column flips in the clicked row's word (no bit beyond column 15), and
// nothing else changes; the file grows, with zeros, only to the end of a written word.
// Rows beyond 15 are no part of the character and change nothing.
Bytes Flipped(Bytes file, int x, int y) {
  const int row = y / 16, column = x / 16, c = CurrentChar;
  if (row > 15) return file;
  const std::size_t widthAt = 6 + 4 * c;
  const std::size_t rowAt =
      static_cast<std::size_t>(CharOffsets[c]) + 2 * static_cast<std::size_t>(row);
  file.resize(std::max({file.size(), widthAt + 2, rowAt + 2}), 0);
  file[widthAt] = CharWidths[c] & 0xFF;
  file[widthAt + 1] = (CharWidths[c] >> 8) & 0xFF;
  if (column < 16) file[rowAt + 1 - column / 8] ^= 0x80 >> (column % 8);
  return file;
}

class HostileFontTest : public ::testing::TestWithParam<HostileFont> {
 protected:
  void TearDown() override { ResetFontDocument(); }
};

TEST_P(HostileFontTest, StartsOrIsRefusedAndSurvivesEveryAction) {
  const HostileFont& c = GetParam();
  TempFile file(c.font);
  TForm1 form;
  form.Timer1->SetEnabled(false);

  if (!c.starts) {
    EXPECT_THROW(form.StartUp(file.Path()), EOutOfResources);
    EXPECT_FALSE(FontLoaded());
    EXPECT_EQ(file.Read(), c.font);
    return;
  }
  ASSERT_NO_THROW(form.StartUp(file.Path()));
  ASSERT_TRUE(FontLoaded());

  const std::vector<std::pair<int, int>> points = {{0, 0}, {17, 21}, {1000, 1000}, {351, 219}};
  for (auto [x, y] : points) {
    // A character wider than any raster may be picked while the slider is at its
    // maximum; that one action is refused, the window goes on.
    try {
      form.Image2MouseDown(x, y);
    } catch (const EOutOfResources&) {
    }
    for (int position : {0, 3, 17, 65535}) form.TrackBar1->SetPosition(position);
    const int clickX = x % std::max(1, form.Image1->width());
    const int clickY = y % std::max(1, form.Image1->height());
    const Bytes expected = Flipped(file.Read(), clickX, clickY);
    form.Image1MouseDown(clickX, clickY);
    EXPECT_EQ(file.Read(), expected) << "click at " << clickX << ", " << clickY;
  }
  form.close();
  EXPECT_FALSE(FontLoaded());
}

INSTANTIATE_TEST_SUITE_P(Fonts, HostileFontTest, ::testing::ValuesIn(HostileFonts()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HostileFont, OnlyTheClickedFieldsAreWritten) {
  // Every offset 65535: the row words lie past the end of the file.
  Bytes font = FontBuilder(8, 10).Build();
  FontBuilder builder(8, 10);
  for (int i = 0; i < 241; ++i) builder.Char(i, 65535, 8);
  font = builder.Build();
  TempFile file(font);
  TForm1 form;
  form.Timer1->SetEnabled(false);
  form.StartUp(file.Path());
  form.Image1MouseDown(16 * 3, 16 * 2);  // row 2, column 3: word at 65535 + 4

  Bytes expected = font;
  expected.resize(65535 + 6, 0);
  expected[65535 + 4] = 0x00;
  expected[65535 + 5] = 0x10;
  EXPECT_EQ(file.Read(), expected);
  ResetFontDocument();
}

}  // namespace
