/*
 * Checks how PlaceGlyph puts one glyph into a character of a font, its pixels given as a function
 * that calls back with the column and row of each lit one. Both tests set MaxCharWidth and
 * CharHeight first, since these bound what is kept, then compare the font's rows and the returned
 * placement with what is expected. Pixels outside the bounds are cut and named in problems, which
 * stays empty when all went in.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "GlyphPlacer.h"
#include "Pictures.h"

namespace {

// The lit pixels of picture, its column 0 at column origin of the character.
LitPixels PixelsOf(const Picture& picture, int origin) {
  // Captured by copy: the function is called after PixelsOf has returned, when references to its
  // parameters would dangle.
  return [picture, origin](const auto& each) {
    for (std::size_t r = 0; r < picture.size(); ++r)
      for (std::size_t c = 0; c < picture[r].size(); ++c)
        if (picture[r][c] == '#') each(static_cast<int>(c) + origin, static_cast<int>(r));
  };
}

TEST(GlyphPlacer, PlacesShiftsAndCutsAsEveryImportDoes) {
  const Picture glyph = {
      "#..#",
      ".##.",
      "#..#",
  };
  struct Case {
    const char* name;
    int origin, advance;
    bool shift;
    int width, neededWidth;
    Picture shown;
    const char* problems;
  };
  const std::vector<Case> cases = {
      {"within its width", 0, 4, false, 4, 4, {"#..#", ".##.", "#..#"}, ""},
      {"left of the origin, cut",
       -1,
       3,
       false,
       3,
       3,
       {"..#", "##.", "..#"},
       "its pixels in columns -1..2, rows 0..2 do not fit columns 0..2, rows 0..2"},
      {"left of the origin, shifted", -1, 3, true, 4, 4, {"#..#", ".##.", "#..#"}, ""},
      {"shifted past MaxCharWidth",
       2,
       3,
       true,
       5,
       6,
       {"..#..", "...##", "..#.."},
       "its pixels in columns 2..5, rows 0..2 do not fit columns 0..4, rows 0..2"},
      {"an advance above MaxCharWidth",
       0,
       7,
       false,
       5,
       7,
       {"#..#.", ".##..", "#..#."},
       "width 7 is above MaxCharWidth 5"},
  };
  for (const Case& c : cases) {
    FontFile::Font font;
    font.maxCharWidth = 5;
    font.charHeight = 3;
    const Placement placed = PlaceGlyph(PixelsOf(glyph, c.origin), c.advance, c.shift, font, 7);
    // The stored width stops at MaxCharWidth while neededWidth does not: origin 2 puts the last of
    // 4 columns at 5, so 6 are needed and 5 stored.
    EXPECT_EQ(font.widths[7], c.width) << c.name;
    EXPECT_EQ(placed.neededWidth, c.neededWidth) << c.name;
    EXPECT_EQ(PictureOf(font.rows[7], c.width, 3), c.shown) << c.name;
    EXPECT_EQ(placed.problems, c.problems) << c.name;
  }
}

TEST(GlyphPlacer, RowsOutsideTheCharacterAreDroppedAndNamed) {
  FontFile::Font font;
  font.maxCharWidth = 2;
  font.charHeight = 2;
  const LitPixels pixels = [](const auto& each) {
    each(0, -1);
    each(1, 0);
    each(0, 2);
  };
  // Only (1, 0) is inside; the message still gives the extent of all three pixels.
  const Placement placed = PlaceGlyph(pixels, 2, false, font, 0);
  EXPECT_EQ(PictureOf(font.rows[0], 2, 2), (Picture{".#", ".."}));
  EXPECT_EQ(placed.problems,
            "its pixels in columns 0..1, rows -1..2 do not fit columns 0..1, rows 0..1");
}

}  // namespace
