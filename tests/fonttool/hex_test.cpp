// Reading, importing and writing GNU Unifont hex text, in process.
#include "Hex.h"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

#include "Exception.h"
#include "Messages.h"
#include "Pictures.h"

namespace {

// Unifont's own U+0041 (8 wide) and U+3042 (16 wide), as unifont.hex holds them.
const std::string A = "0041:0000000018242442427E424242420000";
// The number of digits gives the width, as a glyph has 16 rows: 64 digits are 4 a row, so 16
// pixels, and the 32 of A are 2 a row, so 8.
const std::string Hiragana =
    "3042:00000400020002C01F000480048007E00D101508220826082A10106000000000";

TEST(HexReader, ReadsGlyphsEightAndSixteenWideAndSkipsCommentsAndBlankLines) {
  const std::vector<HexGlyph> glyphs =
      ParseHex("# Unifont\n\n" + A + "\r\n  \t\n" + Hiragana + "  \n#end");
  ASSERT_EQ(glyphs.size(), 2u);
  EXPECT_EQ(glyphs[0].code, 0x41);
  EXPECT_EQ(glyphs[0].line, 3);
  EXPECT_EQ(glyphs[0].width, 8);
  EXPECT_EQ(glyphs[1].code, 0x3042);
  EXPECT_EQ(glyphs[1].line, 5);
  EXPECT_EQ(glyphs[1].width, 16);
  FontFile::Font font;
  font.rows[0] = glyphs[0].rows;
  font.rows[1] = glyphs[1].rows;
  EXPECT_EQ(PictureOf(font.rows[0], 8, 16),
            (Picture{"........", "........", "........", "........", "...##...", "..#..#..",
                     "..#..#..", ".#....#.", ".#....#.", ".######.", ".#....#.", ".#....#.",
                     ".#....#.", ".#....#.", "........", "........"}));
  EXPECT_EQ(PictureOf(font.rows[1], 16, 6),
            (Picture{"................", ".....#..........", "......#.........", "......#.##......",
                     "...#####........", ".....#..#......."}));
}

TEST(HexReader, RefusesEveryOtherLineWithItsNumber) {
  // A valid bitmap, so that in the cases using it alone only the code or the separator can be at
  // fault.
  const std::string digits32(32, '0');
  const struct {
    std::string line;
    std::string problem;
  } cases[] = {
      {"0041 " + digits32, "not CODE:HEX"},
      {":" + digits32, "the code is not 1 to 8 hex digits"},
      {"00000041A:" + digits32, "the code is not 1 to 8 hex digits"},
      {"-41:" + digits32, "the code is not 1 to 8 hex digits"},
      {"110000:" + digits32, "above 10FFFF"},
      {"0041:" + std::string(31, '0') + "g", "not a hex digit"},
      {"0041:" + std::string(48, '0'), "48 hex digits, not 32"},
      {"0041:", "0 hex digits"},
      {"0041:" + digits32 + ":00", "not a hex digit"},
      {" # an indented comment", "not CODE:HEX"},
  };
  // The bad line is the third, after a good glyph and a comment, so its number shows that skipped
  // lines are counted; the good line after it shows that the error does not wait for the end of
  // the text.
  for (const auto& c : cases) {
    try {
      ParseHex(A + "\n#\n" + c.line + "\n" + A + "\n");
      ADD_FAILURE() << c.line;
    } catch (const HexError& error) {
      EXPECT_EQ(error.line, 3) << c.line;
      EXPECT_NE(error.problem.find(c.problem), std::string::npos) << error.problem;
    }
  }
}

TEST(HexImport, TakesTheFilesOwnCodesFromSpaceUpInRisingOrder) {
  // Out of order, with codes below U+0020 and one glyph 16 wide.
  const std::string text = "0042:" + std::string(32, 'F') + "\n0001:" + std::string(32, 'F') +
                           "\n" + A + "\n0020:" + std::string(64, '0') + "\n";
  // The characters follow the codes and not the lines: U+0020 becomes character 0, U+0041
  // character 1 and U+0042 character 2, though U+0042 comes first in the text. U+0020 is blank but
  // 16 wide by its 64 digits, and that alone makes maxCharWidth 16.
  const HexImport imported = ImportHex(ParseHex(text), {});
  EXPECT_EQ(imported.codes.Text(), "0x20,0x41-0x42");
  EXPECT_EQ(imported.warnings,
            std::vector<std::string>{"skipped 1 glyph without a code in 0x20,0x41-0x42: U+0001"});
  const FontFile::Font& font = imported.font;
  EXPECT_EQ(font.maxCharWidth, 16);
  EXPECT_EQ(font.charHeight, 16);
  EXPECT_EQ(font.widths[0], 16);
  EXPECT_EQ(font.widths[1], 8);
  EXPECT_EQ(font.widths[2], 8);
  EXPECT_EQ(font.widths[3], 0);
  EXPECT_EQ(PictureOf(font.rows[1], 8, 6),
            (Picture{"........", "........", "........", "........", "...##...", "..#..#.."}));

  // More than 241 codes from U+0020: the first 241, whatever the order of the lines.
  std::string many;
  // Codes 0x300 down to 0x10 are 753 glyphs. Taking 32 to 272 leaves 512: the 496 above 272 and
  // the 16 below U+0020. The warning names the first five in the order of the lines, hence from
  // U+0300 down, and counts the other 507.
  for (int code = 0x300; code >= 0x10; --code)
    many += Hex(static_cast<unsigned>(code), 4) + ":" + std::string(32, '0') + "\n";
  const HexImport first = ImportHex(ParseHex(many), {});
  EXPECT_EQ(first.codes.Text(), "32..272");
  ASSERT_EQ(first.warnings.size(), 1u);
  EXPECT_EQ(first.warnings[0],
            "skipped 512 glyphs without a code in 32..272: U+0300, U+02FF, U+02FE, U+02FD, "
            "U+02FC and 507 more");
  EXPECT_EQ(first.font.maxCharWidth, 8);
}

TEST(HexImport, TakesTheCodesAskedForAndRefusesWhatCannotBeMeant) {
  const std::vector<HexGlyph> glyphs = ParseHex(A + "\n" + Hiragana + "\n");
  // A run covers 241 codes, here 64 to 304, so U+3042 is skipped. Its 16 columns then do not count
  // towards maxCharWidth, which is taken from the glyphs imported.
  const HexImport run = ImportHex(glyphs, {.codes = CharCodes::Run(0x40)});
  EXPECT_EQ(run.font.widths[0], 0);  // U+0040 has no glyph
  EXPECT_EQ(run.font.widths[1], 8);
  EXPECT_EQ(run.font.maxCharWidth, 8);
  EXPECT_EQ(run.warnings,
            std::vector<std::string>{"skipped 1 glyph without a code in 64..304: U+3042"});

  // Both imports would give a font without a single glyph: the first asks for a code that the text
  // lacks, the second holds only a code below U+0020.
  EXPECT_THROW(ImportHex(glyphs, {.codes = CharCodes::List("0x100")}), Exception);
  EXPECT_THROW(ImportHex(ParseHex("0010:" + std::string(32, '0')), {}), Exception);
  try {
    // A code given twice is an error at the later line, and the message points back to the earlier
    // one.
    ImportHex(ParseHex(A + "\n" + Hiragana + "\n" + A + "\n"), {});
    ADD_FAILURE();
  } catch (const HexError& error) {
    EXPECT_EQ(error.line, 3);
    EXPECT_EQ(error.problem, "the glyph of U+0041 was given on line 1 already");
  }
}

// Unifont writes some glyphs 24 or 32 pixels wide, which no character holds: a file
// holding one is refused only when the glyph is taken.
TEST(HexImport, AGlyphWiderThanSixteenIsRefusedOnlyWhenTaken) {
  // 128 digits are 8 a row, so 32 pixels, and 96 are 6 a row, so 24. ParseHex accepts both widths;
  // the limit of 16 is ImportHex's.
  const std::vector<HexGlyph> glyphs =
      ParseHex(A + "\n1F600:" + std::string(128, 'F') + "\n3000:" + std::string(96, 'F') + "\n");
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_EQ(glyphs[1].width, 32);
  EXPECT_EQ(glyphs[2].width, 24);
  const HexImport asked = ImportHex(glyphs, {.codes = CharCodes::List("0x41")});
  EXPECT_EQ(asked.font.maxCharWidth, 8);
  EXPECT_EQ(asked.warnings,
            std::vector<std::string>{"skipped 2 glyphs without a code in 0x41: U+1F600, U+3000"});
  for (const auto& [codes, line, problem] : {
           std::tuple{std::optional<CharCodes>{}, 2,
                      "the glyph of U+1F600 is 32 pixels wide; a character has at most 16 columns "
                      "(--codes can leave it out)"},
           std::tuple{std::optional{CharCodes::List("0x41,0x3000")}, 3,
                      "the glyph of U+3000 is 24 pixels wide; a character has at most 16 columns "
                      "(--codes can leave it out)"},
       }) {
    try {
      ImportHex(glyphs, {.codes = codes});
      ADD_FAILURE() << problem;
    } catch (const HexError& error) {
      EXPECT_EQ(error.line, line);
      EXPECT_EQ(error.problem, problem);
    }
  }
}

TEST(HexWriter, WritesTheVisiblePixelsEightOrSixteenWideInOrderOfCode) {
  FontFile::Font font;
  font.maxCharWidth = 16;
  font.charHeight = 3;
  // Characters of width 0 are not written, so the output can hold only those given a width below.
  font.widths = {};
  font.widths[0] = 3;  // narrow: 8 wide, the pixels past its width dropped
  font.rows[0] = RowsOf({"#.##", ".#..", "..#.", "####"});
  font.widths[1] = 9;  // wide: 16 wide, rows from CharHeight on blank
  font.rows[1] = RowsOf({"#.......#.#", "", "........#", "#"});
  font.widths[2] = 0;  // no width: left out
  font.rows[2] = RowsOf({"#"});
  font.widths[3] = 8;  // no code: left out
  const CharCodes codes = CharCodes::List("0x10FFFF,0x41,0x42");
  // The list gives character 0 the code 10FFFF and character 1 the code 41, so character 1 is
  // written first. Its top row, cut to 9 columns, is 8080, and its fourth row is past CharHeight.
  // Character 0 cut to 3 columns gives A0, 40 and 20. Zeros fill both up to 16 rows.
  EXPECT_EQ(WriteHex(font, codes), "0041:808000000080" + std::string(52, '0') + "\n" +
                                       "10FFFF:A04020" + std::string(26, '0') + "\n");
  // What it writes reads back as it was shown.
  const HexImport back = ImportHex(ParseHex(WriteHex(font, codes)), {.codes = codes});
  // The text has no place for a width of 3, so the picture is compared 8 columns wide, with the
  // cut pixels dark.
  EXPECT_EQ(PictureOf(back.font.rows[0], 8, 4),
            (Picture{"#.#.....", ".#......", "..#.....", "........"}));
  EXPECT_EQ(PictureOf(back.font.rows[1], 16, 4), (Picture{"#.......#.......", "................",
                                                          "........#.......", "................"}));

  // One row more than the 16 that a glyph in this format has.
  font.charHeight = 17;
  EXPECT_THROW(WriteHex(font, codes), Exception);
  // The height is valid again, so the refusal below can only come from there being no character
  // with a width to write.
  font.charHeight = 16;
  font.widths = {};
  EXPECT_THROW(WriteHex(font, codes), Exception);
}

}  // namespace
