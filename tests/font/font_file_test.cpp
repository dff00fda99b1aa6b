// The shared reading and writing of font files (FontFile), checked against the editor's
// own reading of the same files, and the glyph rule.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Exception.h"
#include "FontBuilder.h"
#include "FontDocument.h"
#include "FontFile.h"
#include "Glyph.h"
#include "OutsideFormats.h"
#include "TempFile.h"
#include "TestFonts.h"

namespace {

// One case per font of TestFonts(): the same bytes go through the editor's loader and through
// FontFile, and every value both hold must agree.
class SharedParserTest : public ::testing::TestWithParam<NamedFont> {
 protected:
  // LoadFont leaves its result in shared variables such as MaxCharWidth and CharOffsets, so they
  // are reset lest one font's values reach the next case.
  void TearDown() override { ResetFontDocument(); }
};

TEST_P(SharedParserTest, ReadsWhatTheEditorReads) {
  const Bytes& bytes = GetParam().bytes;
  TempFile file(bytes);
  LoadFont(file.Path());
  // The tool reads no more of a file than can matter.
  const std::string_view reach(reinterpret_cast<const char*>(bytes.data()),
                               std::min(bytes.size(), FontFile::Reach));
  const FontFile::Font font = FontFile::Parse(reach);

  EXPECT_EQ(font.maxCharWidth, MaxCharWidth);
  EXPECT_EQ(font.charHeight, CharHeight);
  for (int cell = 0; cell < CellCount; ++cell) {
    // The font's arrays end at index 240, so the editor's cell after that is compared with the
    // last entry again rather than read past the end.
    const int i = std::min(cell, 240);  // cell 241 is character 240
    SCOPED_TRACE("cell " + std::to_string(cell));
    EXPECT_EQ(font.offsets[i], CharOffsets[cell]);
    EXPECT_EQ(font.widths[i], CharWidths[cell]);
    EXPECT_EQ(font.rows[i], ReadCharRows(cell));
  }
  // ParseTable must give the same offsets and widths as the full Parse, so code that needs no
  // bitmaps may use either.
  const FontFile::Table table = FontFile::ParseTable(reach);
  EXPECT_EQ(table.offsets, font.offsets);
  EXPECT_EQ(table.widths, font.widths);
}

INSTANTIATE_TEST_SUITE_P(Fonts, SharedParserTest, ::testing::ValuesIn(TestFonts()),
                         [](const auto& info) { return info.param.name; });

TEST(FontFileBytes, LaysTheBitmapsOutAfterTheTableAndKeepsLow16Bits) {
  FontFile::Font font;
  font.maxCharWidth = 8;
  // 65548 is 0x1000C, so keeping the low 16 bits leaves 0x000C.
  font.charHeight = 65536 + 12;  // stored as 12
  for (int i = 0; i < 241; ++i) {
    font.widths[i] = i;
    font.offsets[i] = 4;  // ignored: a written font has its own layout
    // The character is in the high byte and the row in the low one, so a row written to the wrong
    // place shows up as a different value. The largest, 240 * 256 + 15 = 61455, still fits 16
    // bits.
    for (int r = 0; r < 16; ++r) font.rows[i][r] = static_cast<std::uint16_t>(i * 256 + r);
  }
  const std::string written = FontFile::Bytes(font);
  const Bytes bytes(written.begin(), written.end());

  // 4 bytes of header and 241 table entries of 4 bytes make 968; 241 bitmaps of 16 two-byte rows
  // add 7712.
  ASSERT_EQ(bytes.size(), 8680u);
  EXPECT_EQ(WordAt(bytes, 0), 8);
  EXPECT_EQ(WordAt(bytes, 2), 12);
  // Entry i has its offset at 4 + 4i and its width two bytes later. Character 1, for example, has
  // its entry at byte 8 and its bitmap at byte 1000.
  for (int i = 0; i < 241; ++i) {
    EXPECT_EQ(WordAt(bytes, 4 + 4 * i), 968 + 32 * i);
    EXPECT_EQ(FontFile::NewOffset(i), 968 + 32 * i);
    EXPECT_EQ(WordAt(bytes, 6 + 4 * i), i);
    for (int r = 0; r < 16; ++r) EXPECT_EQ(WordAt(bytes, 968 + 32 * i + 2 * r), i * 256 + r);
  }

  // The offsets are left out of the comparison: the file holds the new layout, not the 4s set
  // above. The height comes back as the stored 12.
  const FontFile::Font back = FontFile::Parse(written);
  EXPECT_EQ(back.charHeight, 12);
  EXPECT_EQ(back.widths, font.widths);
  EXPECT_EQ(back.rows, font.rows);
}

TEST(FontFileOddity, NamesWhatMakesBytesUnlikeAFont) {
  const auto header = [](int maxCharWidth, int charHeight, std::size_t size = 968) {
    Bytes bytes = FontBuilder(maxCharWidth, charHeight).Build();
    bytes.resize(size);
    return std::string(bytes.begin(), bytes.end());
  };
  const struct {
    std::string bytes;
    std::string oddity;
  } cases[] = {
      {"", "it has 0 bytes, fewer than the 968 of the header and table"},
      {"\x08", "it has 1 byte, fewer than the 968 of the header and table"},
      {header(8, 16, 967), "it has 967 bytes, fewer than the 968 of the header and table"},
      {header(8, 16), ""},
      {header(1, 1), ""},
      {header(16, 16, 9000), ""},
      {header(0, 16), "MaxCharWidth is 0, not 1 to 16"},
      {header(17, 16), "MaxCharWidth is 17, not 1 to 16"},
      {header(17, 0), "MaxCharWidth is 17, not 1 to 16"},  // the first odd field
      {header(8, 0), "CharHeight is 0, not 1 to 16"},
      {header(8, 65535), "CharHeight is 65535, not 1 to 16"},
      // Files of other formats given by mistake are named for what they are.
      {std::string("\x72\xB5\x4A\x86") + std::string(1000, '\0'), "it is a PSF 2 console font"},
      {"STARTFONT 2.1\n" + std::string(1000, ' '), "it is a BDF font"},
      // Named also when too short to be a font.
      {"0041:0000000018242442427E424242420000\n", "it is a hex font (GNU Unifont's format)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    EXPECT_EQ(FontFile::Oddity(c.bytes), c.oddity);
  }
}

// Other formats by their first bytes, and near misses that are no such file: the
// recognisers ask for a format's whole start, never a guess from a few bytes of text.
TEST(OutsideFormats, RecogniseTellsFormatsByTheirFirstBytes) {
  using OutsideFormats::Kind;
  const auto bytes = [](std::initializer_list<int> values) {
    std::string text;
    for (int v : values) text += static_cast<char>(v);
    return text;
  };
  const struct {
    std::string lead;
    Kind kind;
  } cases[] = {
      {bytes({0, 1, 0, 0, 0, 12, 0, 128, 0, 3, 0, 64}) + "GDEF", Kind::TrueType},
      {bytes({'t', 'r', 'u', 'e', 0, 12, 0, 128, 0, 3, 0, 64}) + "cmap", Kind::TrueType},
      {bytes({'O', 'T', 'T', 'O', 0, 9, 0, 128, 0, 3, 0, 16}) + "CFF ", Kind::OpenType},
      {bytes({0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) + "GDEF", Kind::None},            // no tables
      {bytes({0, 1, 0, 0, 0, 12, 0, 128, 0, 3, 0, 64, 0xC8, 3, 8, 0}), Kind::None},  // no tag
      {bytes({0, 1, 0, 0, 0, 12, 0, 128}), Kind::None},  // too short to tell
      {bytes({'t', 't', 'c', 'f', 0, 2, 0, 0, 0, 0, 0, 1}), Kind::Collection},
      {bytes({'t', 't', 'c', 'f', 0, 3, 0, 0, 0, 0, 0, 1}), Kind::None},
      {bytes({'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 0}), Kind::None},
      {"wOFF" + bytes({0, 1, 0, 0}), Kind::Woff},
      {"wOFFOTTO", Kind::Woff},
      {"wOFFttcf", Kind::None},
      {"wOF2ttcf", Kind::Woff2},
      {"wOF2abcd", Kind::None},
      {"0041:0000000018242442427E424242420000\n", Kind::Hex},
      {"#c\r\n\n10FFFF:" + std::string(64, 'f') + " \r\n", Kind::Hex},
      {"0041:0000000018242442427E424242420000", Kind::None},  // the line may go on
      {"0041:0000000018242442427E4242424200\n", Kind::None},  // 30 digits
      {"0041:0000000018242442427E42424242000G\n", Kind::None},
      {"123456789:" + std::string(32, '0') + "\n", Kind::None},
      {":" + std::string(32, '0') + "\n", Kind::None},
      {"MaxCharWidth 8 CharHeight 16\n", Kind::Text},
      {"\xEF\xBB\xBFMaxCharWidth\t65535  CharHeight 0\r\n", Kind::Text},
      {"MaxCharWidth 8\n", Kind::None},
      {"MaxCharWidth 8 CharHeight 16 more\n", Kind::None},
      {"MaxCharWidth eight CharHeight 16\n", Kind::None},
      {"/* Font f.font, written by velloquin-font to-c in the gfx layout.\n", Kind::CHeader},
      {"/* Font f.font */ written by velloquin-font to-c in the gfx layout.\n", Kind::None},
      {"/* Fonts, written by velloquin-font to-c */", Kind::None},
      {"#include <stdint.h>\n", Kind::None},
      {"BMF\3" + bytes({1, 20, 0, 0, 0}), Kind::BmFont},
      {"BMF\1", Kind::BmFont},
      {"BMF\4", Kind::None},
      {"BMF", Kind::None},
      {"info face=\"Arial\" size=32 bold=0\n", Kind::BmFont},
      {"info size=32\n", Kind::None},
      {"<?xml version=\"1.0\"?>\n<font>\n  <info face=\"Arial\" size=\"32\"/>\n", Kind::BmFont},
      {"\xEF\xBB\xBF<font><info face=\"A\"/>", Kind::BmFont},
      {"<?xml version=\"1.0\"?>\n<font>\n  <common lineHeight=\"8\"/>\n", Kind::None},
      {"<?xml version=\"1.0\"?>\n<svg>\n", Kind::None},
      {"<?xml version=\"1.0\"", Kind::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.lead));
    EXPECT_EQ(OutsideFormats::Recognise(c.lead), c.kind);
  }
}

// Only a file that could be no usual font is named for another format: a usual font's
// first bytes (MaxCharWidth and CharHeight 1 to 16) are never text or a magic number,
// whatever the rest holds.
TEST(FontFileOddity, OtherFormatNamesOnlyFilesThatAreNoUsualFont) {
  const auto text = [](const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); };
  Bytes usual = FontBuilder(8, 16).Build();
  const std::string table("\x00\x01\x00\x00\x00\x0C\x00\x80\x00\x03\x00\x40GDEF", 16);
  EXPECT_EQ(FontFile::OtherFormat(text(usual)), OutsideFormats::Kind::None);
  Bytes odd = usual;
  std::copy(table.begin(), table.end(), odd.begin());
  EXPECT_EQ(FontFile::OtherFormat(text(odd)), OutsideFormats::Kind::TrueType);
  // 256 x 0 starts as TrueType does, but the table that follows is this format's.
  EXPECT_EQ(FontFile::OtherFormat(text(FontBuilder(256, 0).AllChars(8).Build())),
            OutsideFormats::Kind::None);
}

TEST(FontFileOddity, CheckRefusesWithTheForceHint) {
  const Bytes font = FontBuilder(8, 16).Build();
  EXPECT_NO_THROW(FontFile::CheckLooksLikeFont(std::string(font.begin(), font.end()), "x"));
  // The second argument is what the message calls the input; the text of Oddity follows the colon.
  EXPECT_THAT([] { FontFile::CheckLooksLikeFont("ab", "the standard input"); },
              testing::ThrowsMessage<Exception>(testing::StrEq(
                  "the standard input does not look like a font file: it has 2 bytes, fewer "
                  "than the 968 of the header and table (--force reads it anyway)")));
}

TEST(GlyphRule, ShowsMinWidth16ColumnsAndMinHeight16Rows) {
  FontFormat::CharRows all;
  all.fill(0xFFFF);
  // Columns and Rows are the width and the height held to 0..16. Column 0 is the highest bit, so 3
  // columns of a lit row give 0xE000 and 5 give 0xF800. With height 0 no row is shown, yet the
  // sheet row stays 0xF800.
  const struct {
    int width, charHeight;
    int columns, rows;
    std::uint16_t shownRow;  // every shown row of an all-lit bitmap
    std::uint16_t sheetRow;  // every row the sheet draws of it
  } cases[] = {
      {3, 2, 3, 2, 0xE000, 0xE000},
      {8, 16, 8, 16, 0xFF00, 0xFF00},
      {16, 1, 16, 1, 0xFFFF, 0xFFFF},
      {17, 16, 16, 16, 0xFFFF, 0xFFFF},
      {65535, 20, 16, 16, 0xFFFF, 0xFFFF},
      {0, 10, 0, 10, 0x0000, 0x0000},
      {-1, 10, 0, 10, 0x0000, 0x0000},
      {5, 0, 5, 0, 0, 0xF800},
      {5, -3, 5, 0, 0, 0xF800},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("width " + std::to_string(c.width) + " height " + std::to_string(c.charHeight));
    const Glyph glyph(c.width, c.charHeight, all);
    // Width() keeps the stored number, even 65535 or -1; the limits apply to Columns() and Rows()
    // alone.
    EXPECT_EQ(glyph.Width(), c.width);
    EXPECT_EQ(glyph.Columns(), c.columns);
    EXPECT_EQ(glyph.Rows(), c.rows);
    for (int r = 0; r < 16; ++r) EXPECT_EQ(glyph.RowWords()[r], r < c.rows ? c.shownRow : 0) << r;
    // The sheet draws the same columns of every row, whatever CharHeight is.
    for (std::uint16_t row : SheetRows(c.width, all)) EXPECT_EQ(row, c.sheetRow);
    // Lit exactly inside the shown part.
    for (int y = -1; y <= 16; ++y)
      for (int x = -1; x <= 16; ++x)
        EXPECT_EQ(glyph.Lit(x, y), x >= 0 && x < c.columns && y >= 0 && y < c.rows)
            << x << "," << y;
  }
}

TEST(GlyphRule, KeepsThePixelsOfTheVisiblePart) {
  FontFile::Font font;
  font.charHeight = 3;
  font.widths[7] = 4;
  font.rows[7] = {0b1010'1000'0000'0001, 0b0110'0000'0000'0000, 0b0001'0000'0000'0000,
                  0b1111'1111'1111'1111};
  const Glyph glyph = VisibleGlyph(font, 7);
  const std::vector<std::string> expected = {
      "#.#.",
      ".##.",
      "...#",
  };
  std::vector<std::string> shown;
  for (int y = 0; y < glyph.Rows(); ++y) {
    shown.emplace_back();
    for (int x = 0; x < glyph.Columns(); ++x) shown.back() += glyph.Lit(x, y) ? '#' : '.';
  }
  EXPECT_EQ(shown, expected);
}

}  // namespace
