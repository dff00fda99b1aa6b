// Reading, writing and importing BDF text, in process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "BdfFont.h"
#include "BdfImport.h"
#include "BdfWriter.h"

namespace {

using Picture = std::vector<std::string>;
using testing::AllOf;
using testing::HasSubstr;
using testing::Property;
using testing::StrEq;
using testing::Throws;
using testing::ThrowsMessage;

// For Throws<BdfError>: the line and the problem it names.
auto LineAndProblem(int line, const std::string& problem) {
  // Throws<BdfError> hands the caught exception to this matcher. Both parts must hold, and the
  // problem is compared as a whole string, so a change of wording in a message fails the tests
  // that quote it.
  return AllOf(Property("Line", &BdfError::Line, line),
               Property("Problem", &BdfError::Problem, problem));
}

// What Bdf() writes as one STARTCHAR block. The box and the rows are text that goes out unchecked,
// so the number of rows has to agree with the box's height for ParseBdf to accept the result. The
// box is in BBX order: width, height, then the x and y of its lower left corner.
struct Glyph {
  std::string name;
  int encoding;
  int advance;
  std::string box;  // BBX's four numbers
  std::vector<std::string> rows;
};

// A BDF text: header (FONTBOUNDINGBOX and properties), then the glyphs.
std::string Bdf(const std::string& header, const std::vector<Glyph>& glyphs) {
  std::string text = "STARTFONT 2.1\n" + header + "CHARS " + std::to_string(glyphs.size()) + "\n";
  for (const Glyph& g : glyphs) {
    text += "STARTCHAR " + g.name + "\nENCODING " + std::to_string(g.encoding) + "\nDWIDTH " +
            std::to_string(g.advance) + " 0\nBBX " + g.box + "\nBITMAP\n";
    for (const std::string& row : g.rows) text += row + "\n";
    text += "ENDCHAR\n";
  }
  return text + "ENDFONT\n";
}

// Rows 0 .. rows - 1 of character i, columns 0 .. columns - 1.
Picture Rows(const FontFile::Font& font, int i, int columns, int rows) {
  // Draws the character as text, so that a failed comparison shows the two pictures. A row holds
  // 16 columns, so callers keep the column count at 16 or below even for a wider character.
  Picture picture;
  for (int r = 0; r < rows; ++r) {
    std::string line;
    for (int c = 0; c < columns; ++c) line += FontFormat::IsLit(font.rows[i][r], c) ? '#' : '.';
    picture.push_back(line);
  }
  return picture;
}

// Written out by hand instead of through Bdf(), because it needs what that helper does not
// produce: CRLF line ends, a comment ahead of STARTFONT, a quoted property holding the word
// ENDFONT, SWIDTH lines, and a glyph without a code.
TEST(BdfReader, ReadsGlyphsAndSkipsWhatItDoesNotUse) {
  const BdfFont font = ParseBdf(
      "COMMENT made by hand\r\n"
      "STARTFONT 2.1\r\n"
      "FONT -misc-test-medium-r-normal--10-100-75-75-c-80-iso10646-1\r\n"
      "SIZE 10 75 75\r\n"
      "FONTBOUNDINGBOX 9 10 -1 -2\r\n"
      "STARTPROPERTIES 3\r\n"
      "COPYRIGHT \"ENDFONT is only a word here\"\r\n"
      "FONT_ASCENT 8\r\n"
      "FONT_DESCENT 2\r\n"
      "ENDPROPERTIES\r\n"
      "CHARS 2\r\n"
      "STARTCHAR A\r\n"
      "ENCODING 65\r\n"
      "SWIDTH 600 0\r\n"
      "DWIDTH 6 0\r\n"
      "BBX 9 2 -1 0\r\n"
      "BITMAP\r\n"
      "8080\r\n"
      "41000000\r\n"  // padded beyond the two bytes a 9-pixel row needs
      "ENDCHAR\r\n"
      "STARTCHAR unnumbered\r\n"
      "ENCODING -1 32\r\n"
      "DWIDTH 4 0\r\n"
      "BBX 0 0 0 0\r\n"
      "BITMAP\r\n"
      "ENDCHAR\r\n"
      "ENDFONT\r\n");
  EXPECT_EQ(font.boundingBox.width, 9);
  EXPECT_EQ(font.boundingBox.height, 10);
  EXPECT_EQ(font.boundingBox.x, -1);
  EXPECT_EQ(font.boundingBox.y, -2);
  EXPECT_EQ(font.ascent, 8);
  EXPECT_EQ(font.descent, 2);
  ASSERT_EQ(font.glyphs.size(), 2u);
  const BdfGlyph& a = font.glyphs[0];
  EXPECT_EQ(a.name, "A");
  // The glyph's line is that of its STARTCHAR, counted from 1 in the whole text, so the COMMENT
  // ahead of STARTFONT counts too.
  EXPECT_EQ(a.line, 12);
  EXPECT_EQ(a.encoding, 65);
  EXPECT_EQ(a.advance, 6);
  EXPECT_EQ(a.box.width, 9);
  EXPECT_EQ(a.box.x, -1);
  // Columns and rows are counted from the top left of the glyph's own box, not from its origin:
  // the box starts at x = -1, yet the first pixel is column 0. 8080 has bits 0 and 8 set, counted
  // from the left, and 41 has bits 1 and 7; the padding after 4100 adds nothing.
  std::vector<std::pair<int, int>> lit;
  ForEachLitPixel(a, [&](int column, int row) { lit.emplace_back(column, row); });
  EXPECT_EQ(lit, (std::vector<std::pair<int, int>>{{0, 0}, {8, 0}, {1, 1}, {7, 1}}));
  // Of "ENCODING -1 32" the first number is the one kept. The box of 0 by 0 means no bitmap rows,
  // so ENDCHAR may follow BITMAP directly.
  EXPECT_EQ(font.glyphs[1].encoding, -1);
  EXPECT_TRUE(font.glyphs[1].bitmap.empty());
}

TEST(BdfReader, MalformedTextNamesTheLineAndTheProblem) {
  const std::string head = "STARTFONT 2.1\nFONTBOUNDINGBOX 8 8 0 0\nCHARS 1\n";
  const std::string glyphHead = "STARTCHAR A\nENCODING 65\nDWIDTH 8 0\n";  // lines 4..6
  struct Case {
    std::string text;
    int line;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {"", 1, "the file ends before STARTFONT"},
      {"FONT x\n", 1, "not a BDF font: STARTFONT is missing"},
      {"STARTFONT 3.0\n", 1, "unsupported BDF version; 2.1 is read"},
      {"STARTFONT 2.1\nCHARS 0\nENDFONT\n", 3, "FONTBOUNDINGBOX is missing"},
      {"STARTFONT 2.1\nFONTBOUNDINGBOX 8 8 0\n", 2, "FONTBOUNDINGBOX needs 4 numbers"},
      {head + glyphHead + "BBX 8 x 0 0\n", 7, "'x' in BBX is not a whole number"},
      {head + glyphHead + "BBX -1 8 0 0\n", 7, "BBX value -1 is out of range 0..1048576"},
      {head + glyphHead + "BITMAP\n", 7, "BITMAP before BBX in glyph \"A\""},
      {head + glyphHead + "BBX 8 1 0 0\nBITMAP\nZZ\nENDCHAR\n", 9, "bitmap row 'ZZ' is not hex"},
      {head + glyphHead + "BBX 9 1 0 0\nBITMAP\n80\nENDCHAR\n", 9,
       "bitmap row '80' has 2 hex digits; BBX width 9 needs 4"},
      {head + glyphHead + "BBX 8 2 0 0\nBITMAP\n80\nENDCHAR\n", 10,
       "ENDCHAR after 1 of 2 bitmap rows"},
      {head + glyphHead + "BBX 8 1 0 0\nBITMAP\n80\n80\n", 10,
       "expected ENDCHAR after the 1 bitmap row of glyph \"A\", found '80'"},
      {head + glyphHead + "BBX 8 1 0 0\nSTARTCHAR B\n", 8,
       "STARTCHAR inside glyph \"A\" (line 4): ENDCHAR is missing"},
      {head + glyphHead + "BBX 8 1 0 0\nENDCHAR\n", 8, "glyph \"A\" has no BITMAP"},
      {head + glyphHead, 7, "the file ends inside glyph \"A\" (line 4)"},
      {head + "STARTCHAR A\nBBX 8 0 0 0\nBITMAP\nENDCHAR\nENDFONT\n", 7,
       "glyph \"A\" has no DWIDTH"},
      {head + "ENDFONT\n", 4, "CHARS on line 3 says 1 glyph, but there are 0"},
      {head, 4, "the file ends before ENDFONT"},
  };
  for (const Case& c : cases) {
    EXPECT_THAT([&] { ParseBdf(c.text); }, Throws<BdfError>(LineAndProblem(c.line, c.problem)))
        << c.text;
  }
}

// Editors differ in how they write a number property: plain or as a quoted string.
TEST(BdfReader, NumberPropertiesMayBeQuotedAndAHintMayBeSkipped) {
  // The ascent is expected to be read in each of these cases. The width hint is nullopt where its
  // value cannot be used, and a warning then holds the line number and the text as a pair. Cases
  // without a warning leave that member out.
  struct Case {
    std::string properties;  // lines 4 and 5
    std::optional<int> ascent, maxCharWidth;
    std::vector<std::pair<int, std::string>> warnings = {};
  };
  const std::vector<Case> cases = {
      {"FONT_ASCENT 7\n_VELLOQUIN_MAX_CHAR_WIDTH 12\n", 7, 12},
      {"FONT_ASCENT \"7\"\n_VELLOQUIN_MAX_CHAR_WIDTH \"12\"\n", 7, 12},
      {"FONT_ASCENT \" -3 \"\n_VELLOQUIN_MAX_CHAR_WIDTH \"12\"  \r\n", -3, 12},
      {"FONT_ASCENT 7\n_VELLOQUIN_MAX_CHAR_WIDTH \"wide\"\n",
       7,
       std::nullopt,
       {{5, "'wide' in _VELLOQUIN_MAX_CHAR_WIDTH is not a whole number; the property is skipped"}}},
      {"FONT_ASCENT 7\n_VELLOQUIN_MAX_CHAR_WIDTH 70000\n",
       7,
       std::nullopt,
       {{5,
         "_VELLOQUIN_MAX_CHAR_WIDTH value 70000 is out of range 0..65535; the property is "
         "skipped"}}},
      {"FONT_ASCENT 7\n_VELLOQUIN_MAX_CHAR_WIDTH \"\"\n",
       7,
       std::nullopt,
       {{5, "_VELLOQUIN_MAX_CHAR_WIDTH is missing a number; the property is skipped"}}},
  };
  for (const Case& c : cases) {
    const BdfFont font = ParseBdf("STARTFONT 2.1\nFONTBOUNDINGBOX 8 8 0 0\nSTARTPROPERTIES 2\n" +
                                  c.properties + "ENDPROPERTIES\nCHARS 0\nENDFONT\n");
    EXPECT_EQ(font.ascent, c.ascent) << c.properties;
    EXPECT_EQ(font.maxCharWidth, c.maxCharWidth) << c.properties;
    EXPECT_EQ(font.warnings, c.warnings) << c.properties;
  }
  // What places the glyphs is not guessed: a quoted ascent that is no number refuses the font.
  EXPECT_THAT(
      [] {
        ParseBdf(
            "STARTFONT 2.1\nFONTBOUNDINGBOX 8 8 0 0\nSTARTPROPERTIES 1\nFONT_DESCENT \"2x\"\n"
            "ENDPROPERTIES\nCHARS 0\nENDFONT\n");
      },
      Throws<BdfError>(LineAndProblem(4, "'2x' in FONT_DESCENT is not a whole number")));
}

// Three characters differ from the rest: one has pixels outside its width and height, one has
// width 0, and one is wider than a row can hold. The others have width 3 and no pixels set here.
TEST(BdfWriter, WritesTheVisiblePartOfEveryCharacter) {
  FontFile::Font font;
  font.maxCharWidth = 3;
  font.charHeight = 2;
  font.widths.fill(3);
  font.widths[0] = 3;
  // The highest bit is column 0. With width 3, 0xA001 shows its top three bits, 101, written as
  // A0, and 0x4000 shows 010, written as 40. The third row lies below CharHeight 2.
  font.rows[0] = {0xA001, 0x4000, 0xFFFF};  // column 15 and row 2 are not shown
  font.widths[1] = 0;                       // shows nothing: left out
  font.rows[1] = {0xFFFF, 0xFFFF};
  font.widths[2] = 20;  // wider than the 16 columns there are
  // DWIDTH keeps the full 20 while BBX and the bitmap stop at 16 columns, so the rows are written
  // whole as 8001 and FFFF. SWIDTH follows the width in thousandths of the height: 20 x 1000 / 2 =
  // 10000.
  font.rows[2] = {0x8001, 0xFFFF};
  BdfExportOptions options;
  // Character i gets code 65 + i, so character 0 is U+0041, character 2 is U+0043 and the last,
  // 240, is 305, or U+0131.
  options.codes = CharCodes::Run(65);
  options.family = "my-font 2.x";
  const std::string text = WriteBdf(font, options);

  // Calling rfind with position 0 tests for a prefix: it can match only at the very start, so the
  // result is 0 or npos. The family's hyphen is a space in the FONT line, since hyphens separate
  // the fields there.
  EXPECT_EQ(text.rfind("STARTFONT 2.1\n"
                       "COMMENT Velloquin font: MaxCharWidth 3, CharHeight 2.\n"
                       "COMMENT Character i has encoding i + 65; row 0 is the top of the ascent.\n"
                       // the 240 glyphs written: (239 x 3 + 20) / 240 = 3.07, 31 tenths
                       "FONT -Velloquin-my font 2.x-Medium-R-Normal--2-20-72-72-P-31-ISO10646-1\n"
                       "SIZE 2 72 72\n"
                       "FONTBOUNDINGBOX 16 2 0 0\n",
                       0),
            0u)
      << text.substr(0, 400);
  // Pieces are looked up separately, so a failure names the one that is missing. The first glyph
  // piece runs on to "STARTCHAR uni0043", which shows that nothing stands between characters 0 and
  // 2.
  for (const char* expected :
       {"AVERAGE_WIDTH 31\n",
        "FONT_ASCENT 2\nFONT_DESCENT 0\n_VELLOQUIN_MAX_CHAR_WIDTH 3\n"
        "_VELLOQUIN_CODES \"first-code 65\"\nENDPROPERTIES\nCHARS 240\n",
        "STARTCHAR uni0041\nENCODING 65\nSWIDTH 1500 0\nDWIDTH 3 0\nBBX 3 2 0 0\nBITMAP\n"
        "A0\n40\nENDCHAR\nSTARTCHAR uni0043\n",
        "STARTCHAR uni0043\nENCODING 67\nSWIDTH 10000 0\nDWIDTH 20 0\nBBX 16 2 0 0\nBITMAP\n"
        "8001\nFFFF\nENDCHAR\n",
        "STARTCHAR uni0131\nENCODING 305\n", "ENDCHAR\nENDFONT\n"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
  EXPECT_EQ(text.find("ENCODING 66\n"), std::string::npos) << "width 0 is left out";
  EXPECT_EQ(text, WriteBdf(font, options)) << "the same font gives the same text";

  // Taller than 16 rows: the 16 rows stand at the top of the ascent.
  font.charHeight = 20;
  // The y of BBX is the ascent less the rows written. Without an ascent option the ascent is the
  // whole height, so 20 - 16 = 4; with ascent 15 it is 15 - 16 = -1, one row below the baseline.
  EXPECT_NE(WriteBdf(font, options).find("DWIDTH 3 0\nBBX 3 16 0 4\n"), std::string::npos);
  options.ascent = 15;
  EXPECT_NE(WriteBdf(font, options).find("DWIDTH 3 0\nBBX 3 16 0 -1\n"), std::string::npos);
  // Codes that need more than four hex digits get the prefix "u", where U+0041 above is "uni0041".
  EXPECT_EQ(GlyphName(0x1F600), "u1F600");
  EXPECT_EQ(GlyphName(0x10FFFF), "u10FFFF");
}

// The lines of text that start with one of the keys, in order.
std::string Lines(const std::string& text, const std::vector<std::string>& keys) {
  // The lines come out in the order of the text, not of the keys. The space added to a key makes
  // it match a whole keyword: "FONT" finds neither FONTBOUNDINGBOX nor FONT_ASCENT. The text must
  // end in a newline, as WriteBdf's does after ENDFONT, because the scan goes on from the newline
  // it finds.
  std::string found;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    for (const std::string& key : keys)
      if (line.rfind(key + " ", 0) == 0) found += line + "\n";
    start = end + 1;
  }
  return found;
}

// The values written come from the characters that are really exported. MaxCharWidth is 9 in each
// case, and none of the expected boxes is 9 wide.
TEST(BdfWriter, PropertiesDescribeTheGlyphsWritten) {
  struct Case {
    std::string what;
    std::vector<int> widths;  // of characters 0, 1, ...; the rest have width 0
    int height;
    std::optional<int> ascent;
    std::optional<std::string> codes;
    std::string expected;  // the lines of FONTBOUNDINGBOX, the properties and CHARS
  };
  // AVERAGE_WIDTH is rounded to tenths of a pixel, while SWIDTH is cut to a whole number. Widths
  // 2, 5 and 4 average 3.67, written as 37; width 6 at height 13 gives 6000 / 13 = 461.5, written
  // as 461. The descent is the height less the ascent, 13 - 11 = 2, and the box starts that far
  // below the baseline.
  const std::vector<Case> cases = {
      {"one width, blanks of width 0 left out",
       {6, 0, 6, 6, 0},
       13,
       11,
       {},
       "FONTBOUNDINGBOX 6 13 0 -2\nSPACING \"C\"\nAVERAGE_WIDTH 60\nFONT_ASCENT 11\n"
       "FONT_DESCENT 2\nCHARS 3\nSWIDTH 461 0\nSWIDTH 461 0\nSWIDTH 461 0\n"},
      {"proportional",
       {2, 5, 0, 4},
       8,
       {},
       {},
       "FONTBOUNDINGBOX 5 8 0 0\nSPACING \"P\"\nAVERAGE_WIDTH 37\nFONT_ASCENT 8\n"
       "FONT_DESCENT 0\nCHARS 3\nSWIDTH 250 0\nSWIDTH 625 0\nSWIDTH 500 0\n"},
      {"characters past --codes left out",
       {3, 3, 9},
       4,
       0,
       "0x41-0x42",
       "FONTBOUNDINGBOX 3 4 0 -4\nSPACING \"C\"\nAVERAGE_WIDTH 30\nFONT_ASCENT 0\n"
       "FONT_DESCENT 4\nCHARS 2\nSWIDTH 750 0\nSWIDTH 750 0\n"},
      {"nothing to write",
       {},
       4,
       {},
       {},
       "FONTBOUNDINGBOX 0 0 0 0\nSPACING \"P\"\n"
       "AVERAGE_WIDTH 0\nFONT_ASCENT 4\nFONT_DESCENT 0\nCHARS 0\n"},
  };
  for (const Case& c : cases) {
    FontFile::Font font;
    font.maxCharWidth = 9;
    font.charHeight = c.height;
    // Fills the widths from character 0 on and leaves the others at their default. No pixels are
    // set, so what is written here depends on widths, height and options alone.
    std::copy(c.widths.begin(), c.widths.end(), font.widths.begin());
    BdfExportOptions options;
    options.ascent = c.ascent;
    // Two codes cover characters 0 and 1. The third character, 9 wide, then counts neither for the
    // box nor for the average nor for the spacing, which stays "C".
    if (c.codes) options.codes = CharCodes::List(*c.codes);
    const std::string text = WriteBdf(font, options);
    EXPECT_EQ(Lines(text, {"FONTBOUNDINGBOX", "SPACING", "AVERAGE_WIDTH", "FONT_ASCENT",
                           "FONT_DESCENT", "CHARS", "SWIDTH"}),
              c.expected)
        << c.what;
  }
}

// The names stay as given in FAMILY_NAME and WEIGHT_NAME, and come back so; the XLFD
// name of the FONT line holds a space for each character the XLFD forbids in a field
// ('-', '?', '*', ',', '"') and for each one outside printable ASCII.
TEST(BdfExport, NamesAsGivenAndTheirXlfdFields) {
  // Both names are checked in two forms: as a field of the FONT line, and as the quoted property
  // that ParseBdf reads back.
  struct Case {
    std::string family, weight;
    std::string font;  // the FONT line's family and weight fields
    std::string familyLine, weightLine;
  };
  // A replaced character gives one space however many bytes it takes in UTF-8, and spaces at the
  // end of a field are dropped: the quote, comma, space and star between Hi and now give four
  // spaces, while the star and question mark at the end leave none. A field with nothing left
  // becomes "Untitled" or "Medium". A quote inside a property is doubled.
  const std::vector<Case> cases = {
      {"Fixed-Edit_v2.1", "Semi-Bold", "Fixed Edit_v2.1-Semi Bold", "\"Fixed-Edit_v2.1\"",
       "\"Semi-Bold\""},
      {"Terminus (TTF)", "bold", "Terminus (TTF)-bold", "\"Terminus (TTF)\"", "\"bold\""},
      {"Say \"Hi\", *now*?", "a,b", "Say  Hi    now-a b", "\"Say \"\"Hi\"\", *now*?\"", "\"a,b\""},
      {"Caf\u00E9 \u2211x", "\u00BD", "Caf   x-Medium", "\"Caf\u00E9 \u2211x\"", "\"\u00BD\""},
      {"---", "", "Untitled-Medium", "\"---\"", "\"Medium\""},
  };
  FontFile::Font font;
  font.charHeight = 8;
  // One character of width 1 is enough to get a font written, and it fixes the end of the FONT
  // line: spacing C and an average of 10 tenths.
  font.widths[0] = 1;
  for (const Case& c : cases) {
    BdfExportOptions named;
    named.family = c.family;
    named.weight = c.weight;
    const std::string text = WriteBdf(font, named);
    EXPECT_EQ(Lines(text, {"FONT", "FAMILY_NAME", "WEIGHT_NAME"}),
              "FONT -Velloquin-" + c.font + "-R-Normal--8-80-72-72-C-10-ISO10646-1\n" +
                  "FAMILY_NAME " + c.familyLine + "\nWEIGHT_NAME " + c.weightLine + "\n")
        << c.family;
    const BdfFont back = ParseBdf(text);
    EXPECT_EQ(back.family, c.family) << c.family;
    // An empty weight is written as "Medium" and so comes back as that. A weight such as a lone
    // fraction sign has no usable XLFD field, yet still comes back unchanged from its property.
    EXPECT_EQ(back.weight, c.weight.empty() ? "Medium" : c.weight) << c.family;
  }
}

TEST(BdfImport, RowZeroIsTheTopOfTheAscent) {
  const std::vector<Glyph> glyphs = {
      {"g", 32, 4, "3 3 1 -1", {"E0", "A0", "60"}},  // one row below the baseline
      {"dot", 33, 2, "1 1 0 2", {"80"}},             // at the top of the ascent
  };
  BdfImport imported =
      ImportBdf(ParseBdf(Bdf("FONTBOUNDINGBOX 4 4 0 -1\nSTARTPROPERTIES 2\nFONT_ASCENT 3\n"
                             "FONT_DESCENT 1\nENDPROPERTIES\n",
                             glyphs)),
                {});
  EXPECT_EQ(imported.font.maxCharWidth, 4);
  EXPECT_EQ(imported.font.charHeight, 4);
  // A glyph's top row is the ascent less its BBX y and height. For "g" that is 3 - (-1 + 3) = 1,
  // so its three rows land on rows 1 to 3, and its x of 1 leaves column 0 dark. For "dot" it is 3
  // - (2 + 1) = 0.
  EXPECT_EQ(Rows(imported.font, 0, 4, 4), (Picture{"....", ".###", ".#.#", "..##"}));
  EXPECT_EQ(Rows(imported.font, 1, 2, 4), (Picture{"#.", "..", "..", ".."}));
  EXPECT_EQ(imported.font.widths[0], 4);
  EXPECT_EQ(imported.font.widths[1], 2);
  EXPECT_EQ(imported.font.widths[2], 0) << "no glyph: blank, width 0";
  EXPECT_TRUE(imported.warnings.empty());

  // Without the properties the bounding box gives ascent 3 and descent 2; the widest
  // DWIDTH (6) beats the box's right edge (4). Options override both sizes.
  const std::string boxOnly = Bdf("FONTBOUNDINGBOX 4 5 0 -2\n", {{"w", 32, 6, "1 1 0 -2", {"80"}}});
  // The bounding box has its bottom at -2 and is 5 high, so its top gives the ascent 5 - 2 = 3.
  // The pixel at y = -2 lands on row 3 - (-2 + 1) = 4, the last one.
  imported = ImportBdf(ParseBdf(boxOnly), {});
  EXPECT_EQ(imported.font.maxCharWidth, 6);
  EXPECT_EQ(imported.font.charHeight, 5);
  EXPECT_EQ(Rows(imported.font, 0, 1, 5), (Picture{".", ".", ".", ".", "#"}));
  BdfImportOptions sized;
  sized.maxCharWidth = 7;
  sized.charHeight = 6;
  sized.codes = CharCodes::Run(30);
  imported = ImportBdf(ParseBdf(boxOnly), sized);
  EXPECT_EQ(imported.font.maxCharWidth, 7);
  EXPECT_EQ(imported.font.charHeight, 6);
  EXPECT_EQ(imported.font.widths[2], 6) << "encoding 32 is character 2 from code 30 on";
}

TEST(BdfImport, GlyphsThatDoNotFitAreNamedOrCut) {
  // Ascent 4, descent 0, MaxCharWidth 4 unless a case says otherwise.
  struct Case {
    // One glyph on its own, encoding 65, with the same complaint expected twice: in the refusal
    // without --crop and in the warning with it.
    Glyph glyph;
    std::optional<int> maxCharWidth;
    std::string problem;
    Picture cropped;          // the character's top rows after --crop, min(width, 16) columns
    std::string advice = {};  // what the refusal names that makes it fit
  };
  // With ascent 4, "high" starts on row 4 - (3 + 2) = -1, which an ascent of 5 moves to 0, and
  // "low" lies on row 4 - (-1 + 1) = 4, which a height of 5 takes in. Misfits in columns get no
  // such advice. "huge" has MaxCharWidth 20 but still 16 columns, and "both" joins its two
  // problems with a semicolon, measuring its pixels against the width already cut to 4.
  const std::vector<Case> cases = {
      {{"left", 65, 3, "2 1 -1 3", {"C0"}},
       {},
       "its pixels in columns -1..0, rows 0..0 do not fit columns 0..2, rows 0..3",
       {"#.."}},
      {{"past", 65, 2, "3 1 0 3", {"E0"}},
       {},
       "its pixels in columns 0..2, rows 0..0 do not fit columns 0..1, rows 0..3",
       {"##"}},
      {{"high", 65, 1, "1 2 0 3", {"80", "80"}},
       {},
       "its pixels in columns 0..0, rows -1..0 do not fit columns 0..0, rows 0..3",
       {"#"},
       "\nWith --ascent 5 every glyph fits."},
      {{"low", 65, 1, "1 1 0 -1", {"80"}},
       {},
       "its pixels in columns 0..0, rows 4..4 do not fit columns 0..0, rows 0..3",
       {"."},
       "\nWith --height 5 every glyph fits."},
      {{"wide", 65, 6, "1 1 0 3", {"80"}}, 4, "width 6 is above MaxCharWidth 4", {"#..."}},
      {{"huge", 65, 20, "20 1 0 3", {"FFFFF0"}},
       20,
       "its pixels in columns 0..19, rows 0..0 do not fit columns 0..15, rows 0..3",
       {std::string(16, '#')}},
      {{"both", 65, 5, "6 1 0 3", {"FC"}},
       4,
       "width 5 is above MaxCharWidth 4; its pixels in columns 0..5, rows 0..0 do not fit columns "
       "0..3, rows 0..3",
       {"####"}},
  };
  for (const Case& c : cases) {
    const BdfFont bdf = ParseBdf(Bdf("FONTBOUNDINGBOX 4 4 0 0\n", {c.glyph}));
    BdfImportOptions options;
    options.maxCharWidth = c.maxCharWidth.value_or(4);
    options.charHeight = 4;
    // Needed for "huge": its MaxCharWidth of 20 is above the usual limit of 16, and would be
    // refused for that before its pixels are looked at.
    options.sizeLimit = 65535;
    const std::string line = "glyph \"" + c.glyph.name + "\" (encoding 65, line 4): " + c.problem;
    EXPECT_THAT([&] { ImportBdf(bdf, options); },
                ThrowsMessage<Exception>(
                    StrEq("1 glyph does not fit (--crop cuts them to fit):\n  " + line + c.advice)))
        << c.glyph.name;
    options.crop = true;
    const BdfImport imported = ImportBdf(bdf, options);
    EXPECT_EQ(imported.warnings, std::vector<std::string>{"cropped " + line});
    // The font's only encoding is its only code: character 0.
    EXPECT_EQ(imported.font.widths[0], std::min(c.glyph.advance, *options.maxCharWidth));
    const int columns = std::min(imported.font.widths[0], 16);
    EXPECT_EQ(Rows(imported.font, 0, columns, 1), c.cropped) << c.glyph.name;
  }

  // Of many misfits the first 20 are named and the rest counted.
  std::vector<Glyph> wide;
  // Codes 32 to 56 are 25 glyphs, each 5 wide against a MaxCharWidth of 4. The first 20 are w32 to
  // w51, which leaves 5 to be counted.
  for (int code = 32; code < 57; ++code)
    wide.push_back({"w" + std::to_string(code), code, 5, "1 1 0 0", {"80"}});
  BdfImportOptions narrow;
  narrow.maxCharWidth = 4;
  const auto lineBreaks = [](const std::string& message) {
    return std::count(message.begin(), message.end(), '\n');
  };
  // A line break stands before each of the 20 named glyphs and before the closing count, 21 in
  // total. The message ends with the count, so no advice follows it.
  EXPECT_THAT([&] { ImportBdf(ParseBdf(Bdf("FONTBOUNDINGBOX 4 4 0 0\n", wide)), narrow); },
              ThrowsMessage<Exception>(
                  AllOf(testing::ResultOf(lineBreaks, 21), HasSubstr("\"w51\""),
                        testing::Not(HasSubstr("\"w52\"")), testing::EndsWith("\n  and 5 more"))));
  narrow.crop = true;
  const BdfImport cropped = ImportBdf(ParseBdf(Bdf("FONTBOUNDINGBOX 4 4 0 0\n", wide)), narrow);
  // The warnings are capped like the refusal: 20 glyphs by name, then one warning for the other 5.
  ASSERT_EQ(cropped.warnings.size(), 21u);
  EXPECT_EQ(cropped.warnings.back(), "cropped 5 more glyphs");

  // Dark pixels may lie anywhere.
  const BdfFont roomy = ParseBdf(
      Bdf("FONTBOUNDINGBOX 4 4 0 0\n", {{"roomy", 65, 4, "8 3 -2 -1", {"00", "10", "00"}}}));
  // The box reaches from column -2 to 5 and one row below the font, but its single lit pixel is
  // what has to fit. Bit 3 of the middle row gives column 3 - 2 = 1, and the row is 4 - (-1 + 3) +
  // 1 = 3. The dark row below does not make the font taller.
  EXPECT_EQ(Rows(ImportBdf(roomy, {}).font, 0, 4, 4), (Picture{"....", "....", "....", ".#.."}));
}

TEST(BdfImport, EncodingsOutsideTheRangeAreSkippedAndRepeatsRefused) {
  std::vector<Glyph> glyphs;
  // Values on both sides of each end of the range 32..272: 31 and 273 are just outside, 32 and 272
  // just inside and land on characters 0 and 240.
  for (int code : {-1, 0, 31, 32, 272, 273, 300})
    glyphs.push_back({"c" + std::to_string(code), code, 1, "1 1 0 0", {"80"}});
  BdfImportOptions run;
  run.codes = CharCodes::Run(32);
  const BdfImport imported = ImportBdf(ParseBdf(Bdf("FONTBOUNDINGBOX 1 1 0 0\n", glyphs)), run);
  EXPECT_EQ(imported.font.widths[0], 1);
  EXPECT_EQ(imported.font.widths[240], 1);
  EXPECT_EQ(imported.warnings,
            std::vector<std::string>{"skipped 5 glyphs without an encoding in 32..272: \"c-1\" "
                                     "(-1), \"c0\" (0), \"c31\" (31), \"c273\" (273), \"c300\" "
                                     "(300)"});
  // A sixth glyph outside the range. Five are named at most, so this one is counted instead.
  glyphs.push_back({"c301", 301, 1, "1 1 0 0", {"80"}});
  EXPECT_NE(ImportBdf(ParseBdf(Bdf("FONTBOUNDINGBOX 1 1 0 0\n", glyphs)), run)
                .warnings[0]
                .find("(300) and 1 more"),
            std::string::npos);

  const std::string twice = Bdf("FONTBOUNDINGBOX 1 1 0 0\n",
                                {{"a", 65, 1, "1 1 0 0", {"80"}}, {"b", 65, 1, "1 1 0 0", {"80"}}});
  EXPECT_THAT(
      [&] { ImportBdf(ParseBdf(twice), {}); },
      Throws<BdfError>(LineAndProblem(
          11, "glyph \"b\" (encoding 65, line 11) has the encoding of glyph \"a\" (line 4)")));
}

// Without --codes or --first-code, the font's own codes from U+0020 up are the code map,
// one a glyph, at most 241 (the choice from-bdf and from-psf share).
TEST(BdfImport, WithoutCodesTheFontsOwnEncodingsFromTheSpaceUpAreTaken) {
  struct Case {
    std::string name;
    std::vector<std::pair<int, int>> codes;  // (code, glyph)
    std::string chosen;                      // CharCodes::Text()
  };
  // "many" has codes on both sides of the 241 taken, and "sparse" has 250 codes, 9 more than fit.
  // In "shared", 0x10 lies below the space, -1 is no code, and 0x110000 is past the last Unicode
  // code point, so glyphs 3, 4 and 5 give nothing.
  std::vector<std::pair<int, int>> many, sparse, shared;
  for (int code = 0; code < 400; ++code) many.emplace_back(code, code);
  for (int code = 0x20; code < 0x20 + 2 * 250; code += 2) sparse.emplace_back(code, code);
  // Glyph 1 has U+0041 and U+0391: one character, the lower code.
  shared = {{0x391, 1}, {0x41, 1}, {0x42, 2}, {0x10, 3}, {-1, 4}, {0x110000, 5}};
  const std::vector<Case> cases = {
      {"a run of 241 from the space", many, "32..272"},
      {"every other code, the first 241", sparse, "0x20,0x22,0x24"},
      {"a glyph's lowest code", shared, "0x41-0x42"},
      {"none from the space up", {{0x10, 0}}, "32..272"},
  };
  for (const Case& c : cases) {
    // The start of the text is compared, as the list of 241 separate codes is long; the checks
    // after the loop cover its count and its last code. With no usable code the result is the
    // plain run from the space.
    const std::string text = CharCodes::OfGlyphs(c.codes).Text();
    EXPECT_EQ(text.substr(0, c.chosen.size()), c.chosen) << c.name;
  }
  EXPECT_EQ(CharCodes::OfGlyphs(sparse).Count(), 241);
  EXPECT_EQ(CharCodes::OfGlyphs(sparse).Code(240), 0x20 + 2 * 240);
  EXPECT_TRUE(CharCodes::OfGlyphs(many).IsRun());

  // A BDF font: the encodings below the space and those beyond are left out, once warned.
  std::vector<Glyph> glyphs;
  // 300 stands before 32 here, yet the codes taken are in ascending order: 32 is character 0, 300
  // is character 1 and 0x2022 is character 2.
  for (int code : {-1, 0, 31, 300, 32, 0x2022})
    glyphs.push_back({"c" + std::to_string(code), code, 1, "1 1 0 0", {"80"}});
  const BdfImport imported = ImportBdf(ParseBdf(Bdf("FONTBOUNDINGBOX 1 1 0 0\n", glyphs)), {});
  EXPECT_EQ(imported.codes.Text(), "0x20,0x12C,0x2022");
  for (int i : {0, 1, 2}) EXPECT_EQ(imported.font.widths[i], 1) << i;
  EXPECT_EQ(imported.font.widths[3], 0);
  EXPECT_EQ(imported.warnings,
            std::vector<std::string>{"skipped 3 glyphs without an encoding in 0x20,0x12C,0x2022: "
                                     "\"c-1\" (-1), \"c0\" (0), \"c31\" (31)"});
}

// BDF lets glyphs reach below FONT_DESCENT, as otf2bdf's descenders do: the default
// CharHeight takes them in, the ascent staying where the font puts it, up to the 16 rows
// a character shows.
TEST(BdfImport, GlyphsBelowTheDescentMakeTheFontTaller) {
  const std::string header =
      "FONTBOUNDINGBOX 3 6 0 -3\nSTARTPROPERTIES 2\nFONT_ASCENT 3\nFONT_DESCENT 1\nENDPROPERTIES\n";
  const std::vector<Glyph> glyphs = {
      {"j", 32, 3, "2 5 0 -3", {"40", "00", "40", "40", "80"}},  // three rows below
      {"x", 33, 3, "3 2 0 0", {"A0", "40"}},
  };
  const BdfFont bdf = ParseBdf(Bdf(header, glyphs));
  BdfImport imported = ImportBdf(bdf, {});
  EXPECT_EQ(imported.ascent, 3);
  // The properties give 3 + 1 = 4 rows. "j" has its top row at 3 - (-3 + 5) = 1 and five rows, so
  // it reaches row 5, and the height grows to 6. The ascent stays 3, which keeps "x" on rows 1 and
  // 2.
  EXPECT_EQ(imported.font.charHeight, 6);
  EXPECT_EQ(Rows(imported.font, 0, 3, 6), (Picture{"...", ".#.", "...", ".#.", ".#.", "#.."}));
  EXPECT_EQ(Rows(imported.font, 1, 3, 6), (Picture{"...", "#.#", ".#.", "...", "...", "..."}));

  // A height given is kept: the descender does not fit it.
  BdfImportOptions given;
  given.charHeight = 4;
  EXPECT_THAT(
      [&] { ImportBdf(bdf, given); },
      ThrowsMessage<Exception>(StrEq(
          "1 glyph does not fit (--crop cuts them to fit):\n  glyph \"j\" (encoding 32, "
          "line 8): its pixels in columns 0..1, rows 1..5 do not fit columns 0..2, rows 0..3\n"
          "With --height 6 every glyph fits.")));
  // The glyphs not taken count for nothing.
  given = {};
  // Code 33 takes "x" alone. "j" is not imported, so it does not stretch the height beyond the 4
  // rows of the properties.
  given.codes = CharCodes::List("33");
  EXPECT_EQ(ImportBdf(bdf, given).font.charHeight, 4);

  // At most 16 rows: a glyph reaching further does not fit, unless a smaller ascent
  // drops the empty rows above it.
  const BdfFont deep = ParseBdf(Bdf(header, {{"deep", 32, 1, "1 1 0 -14", {"80"}}}));
  EXPECT_THAT([&] { ImportBdf(deep, {}); },
              ThrowsMessage<Exception>(
                  testing::EndsWith("rows 16..16 do not fit columns 0..0, rows 0..15")));
  // "tall" fills rows 10 - (-7 + 14) = 3 to 16, with three empty rows above it. An ascent of 7
  // moves it to rows 0 to 13, which is why the height is then 14.
  const BdfFont high =
      ParseBdf(Bdf("FONTBOUNDINGBOX 1 17 0 -7\nSTARTPROPERTIES 2\nFONT_ASCENT 10\nFONT_DESCENT "
                   "1\nENDPROPERTIES\n",
                   {{"tall", 32, 1, "1 14 0 -7", Picture(14, "80")}}));
  EXPECT_THAT(
      [&] { ImportBdf(high, {}); },
      ThrowsMessage<Exception>(testing::EndsWith(
          "rows 3..16 do not fit columns 0..0, rows 0..15\nWith --ascent 7 every glyph fits.")));
  BdfImportOptions lower;
  lower.ascent = 7;
  EXPECT_EQ(ImportBdf(high, lower).font.charHeight, 14);
}

// The codes to-bdf wrote a font under put each glyph back at its character, the blank
// ones of width 0 it left out included, while every glyph's encoding is among them;
// a font whose glyphs are not (changed elsewhere since) is taken by its own encodings.
TEST(BdfImport, TheCodesToBdfWroteKeepEachCharacterAtItsIndex) {
  // Four widths are enough to tell the two outcomes apart: a 0 between two 1s means that the
  // written codes were used and a left-out character kept its place; 1s packed at the front mean
  // that the font's own encodings were taken.
  struct Case {
    std::string property;        // the CodesProperty line's value
    std::vector<int> encodings;  // the glyphs'
    std::string codes;           // CharCodes::Text() of the codes taken
    std::vector<int> widths;     // of characters 0 to 3
  };
  // The written codes are used only if they cover the encodings of the whole font: 0x10 is outside
  // 32..272, so the run is dropped and even 0x20 and 0x22 are numbered anew. A list keeps its own
  // order, so 0x2022 is character 2 although 0x45 follows it. A property that holds no readable
  // codes is passed over, and the import still succeeds.
  const std::vector<Case> cases = {
      {"\"first-code 32\"", {0x20, 0x22, 0x23}, "32..272", {1, 0, 1, 1}},
      {"\"codes 0x41,0x43,0x2022,0x45\"", {0x41, 0x2022}, "0x41,0x43,0x2022,0x45", {1, 0, 1, 0}},
      {"\"first-code 32\"", {0x20, 0x22, 0x10}, "0x20,0x22", {1, 1, 0, 0}},  // 0x10 is not in it
      {"\"codes 0x41\"", {0x41, 0x43}, "0x41,0x43", {1, 1, 0, 0}},
      {"\"ascent 3\"", {0x20, 0x22}, "0x20,0x22", {1, 1, 0, 0}},  // no codes in it
      {"\"first-code x\"", {0x20, 0x22}, "0x20,0x22", {1, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<Glyph> glyphs;
    for (int code : c.encodings)
      glyphs.push_back({"c" + std::to_string(code), code, 1, "1 1 0 0", {"80"}});
    // CodesProperty is the name of the property, taken from the code under test so that this
    // header follows it if it is renamed.
    const std::string header = "FONTBOUNDINGBOX 1 1 0 0\nSTARTPROPERTIES 1\n" +
                               std::string(CodesProperty) + " " + c.property + "\nENDPROPERTIES\n";
    const BdfImport imported = ImportBdf(ParseBdf(Bdf(header, glyphs)), {});
    EXPECT_EQ(imported.codes.Text(), c.codes) << c.property;
    EXPECT_EQ(std::vector<int>(imported.font.widths.begin(), imported.font.widths.begin() + 4),
              c.widths)
        << c.property;
  }
}

TEST(BdfImport, SizesOutsideTheLimitAreRefused) {
  // The height comes from the bounding box, 20 rows above the baseline. The glyph itself is one
  // pixel on row 20 - (19 + 1) = 0, so the height is what gets refused, and with the limit raised
  // the import succeeds.
  const BdfFont tall =
      ParseBdf(Bdf("FONTBOUNDINGBOX 8 20 0 0\n", {{"a", 65, 8, "1 1 0 19", {"80"}}}));
  EXPECT_THAT([&] { ImportBdf(tall, {}); },
              ThrowsMessage<Exception>(StrEq(
                  "CharHeight 20 (the font's ascent 20 plus descent 0) is outside 1..16: pass "
                  "--height with a value in that range, or --force to allow values up to 65535")));
  BdfImportOptions forced;
  forced.sizeLimit = 65535;
  EXPECT_EQ(ImportBdf(tall, forced).font.charHeight, 20);

  // No glyph taken: nothing gives a width.
  const BdfFont empty =
      ParseBdf(Bdf("FONTBOUNDINGBOX 8 8 0 0\n", {{"a", 20, 8, "1 1 0 0", {"80"}}}));
  EXPECT_THAT([&] { ImportBdf(empty, {}); },
              ThrowsMessage<Exception>(
                  StrEq("MaxCharWidth 0 (no glyph has an encoding in 32..272) is outside "
                        "1..16: pass --max-width with a value in that range")));
}

TEST(BdfReader, SkipsAByteOrderMark) {
  const std::string bom = "\xEF\xBB\xBF";
  const BdfFont font =
      ParseBdf(bom + Bdf("FONTBOUNDINGBOX 1 1 0 0\n", {{"a", 65, 1, "1 1 0 0", {"80"}}}));
  ASSERT_EQ(font.glyphs.size(), 1u);
  EXPECT_EQ(font.glyphs[0].line, 4);
  EXPECT_THAT([&] { ParseBdf(bom + "FONT x\n"); },
              Throws<BdfError>(LineAndProblem(1, "not a BDF font: STARTFONT is missing")));
}

TEST(BdfImport, AscentCodesAndTheWidestGlyph) {
  // The box is as wide as the widest glyph of the whole font would be; the glyphs
  // taken are at most 4 wide.
  const std::vector<Glyph> glyphs = {
      {"g", 32, 4, "3 3 1 -1", {"E0", "A0", "60"}},  // one row below the baseline
      {"dot", 33, 2, "1 1 0 2", {"80"}},             // at the top of the ascent
  };
  const std::string header =
      "FONTBOUNDINGBOX 16 4 0 -1\nSTARTPROPERTIES 2\nFONT_ASCENT 3\nFONT_DESCENT "
      "1\nENDPROPERTIES\n";
  const BdfFont bdf = ParseBdf(Bdf(header, glyphs));
  EXPECT_EQ(ImportBdf(bdf, {}).font.maxCharWidth, 4);

  // An ascent of 2 drops the top row: the dot no longer fits.
  BdfImportOptions lower;
  lower.ascent = 2;
  EXPECT_THAT(
      [&] { ImportBdf(bdf, lower); },
      ThrowsMessage<Exception>(StrEq(
          "1 glyph does not fit (--crop cuts them to fit):\n  glyph \"dot\" (encoding 33, "
          "line 17): its pixels in columns 0..0, rows -1..-1 do not fit columns 0..1, rows 0..2\n"
          "With --ascent 3 every glyph fits.")));
  lower.crop = true;
  BdfImport imported = ImportBdf(bdf, lower);
  EXPECT_EQ(imported.font.charHeight, 3);
  // "g" moves up one row and now starts at row 0. The dot's one pixel is cut off, which leaves
  // that character blank but with its width.
  EXPECT_EQ(Rows(imported.font, 0, 4, 3), (Picture{".###", ".#.#", "..##"}));
  EXPECT_EQ(Rows(imported.font, 1, 2, 3), (Picture{"..", "..", ".."}));
  // A height below ascent plus descent cuts from the bottom: the row of "g" under the baseline is
  // lost.
  lower.charHeight = 2;
  EXPECT_EQ(Rows(ImportBdf(bdf, lower).font, 0, 4, 2), (Picture{".###", ".#.#"}));

  // A list of codes, in its own order; characters past it stay blank.
  BdfImportOptions listed;
  // The order of the list decides the index: 33 comes first, so "dot" is character 0 and "g" is
  // character 1. Decimal and hex codes may be mixed.
  listed.codes = CharCodes::List("33,0x20");
  imported = ImportBdf(bdf, listed);
  EXPECT_EQ(imported.font.widths[0], 2);
  EXPECT_EQ(imported.font.widths[1], 4);
  EXPECT_EQ(Rows(imported.font, 0, 2, 1), (Picture{"#."}));
  EXPECT_EQ(imported.font.widths[2], 0);
  EXPECT_TRUE(imported.warnings.empty());
  listed.codes = CharCodes::List("0x20,0x41-0x42");
  EXPECT_EQ(ImportBdf(bdf, listed).warnings,
            std::vector<std::string>{"skipped 1 glyph without an encoding in 0x20,0x41-0x42: "
                                     "\"dot\" (33)"});
  // A long list is quoted short, as other long text is: whole entries, and its count.
  std::string every2 = "0x20";
  // Together with the first entry this makes 241 codes, 0x20 to 0x200 in steps of 2. They are
  // written in decimal here and quoted in hex in the warning. 33 is odd, so "dot" is left out.
  for (int code = 0x22; code < 0x20 + 2 * 241; code += 2) every2 += "," + std::to_string(code);
  listed.codes = CharCodes::List(every2);
  EXPECT_EQ(ImportBdf(bdf, listed).warnings,
            std::vector<std::string>{"skipped 1 glyph without an encoding in 0x20,0x22,0x24,0x26,"
                                     "0x28,0x2A,0x2C,0x2E,... (241 codes): \"dot\" (33)"});

  // The MaxCharWidth that to-bdf keeps comes back, when above the widest glyph.
  const std::string kept =
      "FONTBOUNDINGBOX 4 4 0 -1\nSTARTPROPERTIES 1\n_VELLOQUIN_MAX_CHAR_WIDTH 10\nENDPROPERTIES\n";
  EXPECT_EQ(ImportBdf(ParseBdf(Bdf(kept, glyphs)), {}).font.maxCharWidth, 10);
}

// With --shift, a glyph whose ink starts left of column 0 is moved right until it starts there,
// and a width smaller than the ink's right edge grows to it, up to MaxCharWidth.
TEST(BdfImport, ShiftMovesInkLeftOfTheOriginAndWidensToTheInk) {
  // One row, MaxCharWidth 4.
  struct Case {
    Glyph glyph;
    int width;            // after --shift
    std::string row;      // row 0, min(width, 16) columns
    std::string problem;  // "" when it fits
  };
  // "both" has ink in columns -1..2, moved to 0..3, so its width grows from 2 to 4. "upright"
  // starts at column 1 and stays there. "blank" has no ink, so its box at -2 moves and widens
  // nothing. "toowide" would need 6 columns: its width stops at 4, and the warning gives the
  // columns after the move, 0..5.
  const std::vector<Case> cases = {
      {{"italic", 65, 3, "3 1 -1 0", {"E0"}}, 3, "###", ""},
      {{"overhang", 65, 2, "3 1 0 0", {"E0"}}, 3, "###", ""},
      {{"both", 65, 2, "4 1 -1 0", {"F0"}}, 4, "####", ""},
      {{"upright", 65, 4, "2 1 1 0", {"C0"}}, 4, ".##.", ""},
      {{"blank", 65, 3, "6 1 -2 0", {"00"}}, 3, "...", ""},
      {{"toowide", 65, 2, "6 1 -1 0", {"FC"}},
       4,
       "####",
       "its pixels in columns 0..5, rows 0..0 do not fit columns 0..3, rows 0..0"},
  };
  for (const Case& c : cases) {
    const BdfFont bdf = ParseBdf(Bdf("FONTBOUNDINGBOX 4 1 0 0\n", {c.glyph}));
    BdfImportOptions options;
    options.maxCharWidth = 4;
    options.shift = true;
    // Set for the whole table so that "toowide" is cut instead of refused. The others fit after
    // the shift, and their empty warnings show that cropping left them alone.
    options.crop = true;
    const BdfImport imported = ImportBdf(bdf, options);
    EXPECT_EQ(imported.font.widths[0], c.width) << c.glyph.name;
    EXPECT_EQ(Rows(imported.font, 0, c.width, 1), Picture{c.row}) << c.glyph.name;
    const std::vector<std::string> warnings;
    EXPECT_EQ(imported.warnings,
              c.problem.empty()
                  ? warnings
                  : std::vector<std::string>{"cropped glyph \"" + c.glyph.name +
                                             "\" (encoding 65, line 4): " + c.problem})
        << c.glyph.name;
  }
}

}  // namespace
