// to-otb and to-ttf as a user runs them, the fonts taken by their consumers: FreeType
// draws every glyph (the strike as it is, the outlines with its monochrome rasterizer
// at ppem = CharHeight), which must put column x of a character at pen + x and row y
// at baseline - ascent + y, advancing by its width; fontconfig reads the family, the
// pixel size and the spacing.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "FileText.h"
#include "FontFile.h"
#include "FontProperties.h"
#include "Glyph.h"
#include "Pictures.h"
#include "ToolRun.h"

namespace {

namespace fs = std::filesystem;

const std::string Sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct FontOnDisk {
  FontFile::Font font;
  FontProperties properties;
};

FontOnDisk Load(const std::string& path) {
  FontOnDisk loaded{FontFile::Parse(Slurp(path)), {}};
  if (fs::exists(path + ".props")) loaded.properties = ParseProperties(Slurp(path + ".props"));
  return loaded;
}

// What FreeType draws of one code: the picture of the rows and columns the character
// shows, pixels placed by pen and baseline, and what it drew outside them.
struct Drawn {
  bool found = false;
  int advance = -1;       // in pixels; -1 when not whole
  Picture picture;
  std::string strays;     // "(x, y)" of lit pixels outside the picture
};

class FreeTypeFace {
 public:
  FreeTypeFace(const std::string& path, int ppem) {
    EXPECT_EQ(FT_Init_FreeType(&library_), 0);
    error_ = FT_New_Face(library_, path.c_str(), 0, &face_);
    if (!error_) error_ = FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(ppem));
  }
  ~FreeTypeFace() {
    if (face_) FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  FreeTypeFace(const FreeTypeFace&) = delete;
  FreeTypeFace& operator=(const FreeTypeFace&) = delete;

  FT_Error Error() const { return error_; }
  FT_Face Face() const { return face_; }

  Drawn Draw(int code, int columns, int rows, int ascent) const {
    Drawn drawn;
    const FT_UInt index = FT_Get_Char_Index(face_, static_cast<FT_ULong>(code));
    if (!index) return drawn;
    drawn.found = true;
    if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return drawn;
    const FT_GlyphSlot slot = face_->glyph;
    if (slot->advance.x % 64 == 0) drawn.advance = static_cast<int>(slot->advance.x / 64);
    drawn.picture.assign(static_cast<std::size_t>(rows), std::string(static_cast<std::size_t>(columns), '.'));
    const FT_Bitmap& bitmap = slot->bitmap;
    for (unsigned r = 0; r < bitmap.rows; ++r) {
      for (unsigned c = 0; c < bitmap.width; ++c) {
        const unsigned char byte = bitmap.buffer[r * static_cast<unsigned>(bitmap.pitch) + c / 8];
        if (!(byte & (0x80 >> (c % 8)))) continue;
        const int x = slot->bitmap_left + static_cast<int>(c);
        const int y = ascent - slot->bitmap_top + static_cast<int>(r);
        if (x >= 0 && x < columns && y >= 0 && y < rows)
          drawn.picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '#';
        else
          drawn.strays += "(" + std::to_string(x) + ", " + std::to_string(y) + ") ";
      }
    }
    return drawn;
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  FT_Error error_ = 0;
};

// Checks that FreeType draws the font at fontPath written as outPath, each character
// with a width and a code where the font has it, under the font's codes and ascent.
void ExpectDrawnAsTheFont(const std::string& fontPath, const std::string& outPath) {
  const FontOnDisk source = Load(fontPath);
  const FontFile::Font& font = source.font;
  const CharCodes codes = source.properties.codes.value_or(CharCodes::Run(DefaultFirstCode));
  const int ascent = source.properties.ascent.value_or(font.charHeight);
  const FreeTypeFace face(outPath, font.charHeight);
  ASSERT_EQ(face.Error(), 0);
  int drawn = 0;
  for (int i = 0; i < FontFormat::CharCount; ++i) {
    const int code = codes.Code(i);
    if (code < 0 || font.widths[i] <= 0) continue;
    SCOPED_TRACE("character " + std::to_string(i) + ", code " + std::to_string(code));
    const Glyph glyph = ShownGlyph(font, i);
    const Drawn ft = face.Draw(code, glyph.Columns(), glyph.Rows(), ascent);
    ASSERT_TRUE(ft.found);
    EXPECT_EQ(ft.advance, font.widths[i]);
    EXPECT_EQ(ft.picture, PictureOf(glyph.RowWords(), glyph.Columns(), glyph.Rows()));
    EXPECT_EQ(ft.strays, "");
    ++drawn;
  }
  EXPECT_GT(drawn, 0);
}

// The fonts the outputs are tried on: the sample (monospaced, no properties), a
// proportional font made by from-ttf with an ascent below its height, one with a code
// map of its own and shared codes, and the sample again at codes past U+FFFF.
std::vector<std::string> TestFonts(const ToolDirectory& dir) {
  fs::copy_file(SAMPLE_FONT_PATH, dir.In("sample.font"));
  const ToolResult sans = RunTool({"from-ttf", Sans, dir.In("sans.font"), "--size", "12", "--shift",
                                   "--codes", "0x20-0x7E", "--quiet"});
  EXPECT_EQ(sans.status, 0) << sans.err;
  const ToolResult greek = RunTool({"from-ttf", Sans, dir.In("greek.font"), "--size", "11", "--crop",
                                    "--codes", "0x20-0x5A,0x391-0x3A1,0x3A3-0x3A9,0x1F600", "--quiet"});
  EXPECT_EQ(greek.status, 0) << greek.err;
  dir.Put("greek.font.props", Slurp(dir.In("greek.font.props")) + "shared-codes 0x41=0x410;0x42=0x412\n");
  // Codes past U+FFFF, which only cmap's format 12 holds.
  fs::copy_file(SAMPLE_FONT_PATH, dir.In("astral.font"));
  dir.Put("astral.font.props", "first-code 0x1F020\n");
  return {dir.In("sample.font"), dir.In("sans.font"), dir.In("greek.font"), dir.In("astral.font")};
}

TEST(ToOtb, FreeTypeDrawsEveryCharacterOfTheStrikeWhereTheFontHasIt) {
  ToolDirectory dir;
  for (const std::string& font : TestFonts(dir)) {
    SCOPED_TRACE(font);
    const FontOnDisk source = Load(font);
    if (font.find("sans") != std::string::npos) {
      ASSERT_TRUE(source.properties.ascent);
      EXPECT_LT(*source.properties.ascent, source.font.charHeight);
    }
    const ToolResult run = RunTool({"to-otb", font, dir.In("out.otb")});
    ASSERT_EQ(run.status, 0) << run.err;
    ExpectDrawnAsTheFont(font, dir.In("out.otb"));
    const FreeTypeFace face(dir.In("out.otb"), source.font.charHeight);
    ASSERT_EQ(face.Error(), 0);
    EXPECT_FALSE(FT_IS_SCALABLE(face.Face()));
    ASSERT_EQ(face.Face()->num_fixed_sizes, 1);
    EXPECT_EQ(face.Face()->available_sizes[0].y_ppem, source.font.charHeight * 64);
    if (source.properties.sharedCodes) {
      EXPECT_EQ(FT_Get_Char_Index(face.Face(), 0x410), FT_Get_Char_Index(face.Face(), 'A'));
      EXPECT_EQ(FT_Get_Char_Index(face.Face(), 0x412), FT_Get_Char_Index(face.Face(), 'B'));
    }
  }
}

TEST(ToTtf, FreeTypeDrawsEveryCharacterOfTheOutlinesWhereTheFontHasIt) {
  ToolDirectory dir;
  for (const std::string& font : TestFonts(dir)) {
    // WOFF2 as FreeType unpacks it, too.
    for (const std::string out : {"out.ttf", "out.woff2"}) {
      SCOPED_TRACE(font + " as " + out);
      const ToolResult run = RunTool({"to-ttf", font, dir.In(out)});
      ASSERT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.out + run.err, "");
      ExpectDrawnAsTheFont(font, dir.In(out));
      const FreeTypeFace face(dir.In(out), Load(font).font.charHeight);
      ASSERT_EQ(face.Error(), 0);
      EXPECT_TRUE(FT_IS_SCALABLE(face.Face()));
      EXPECT_EQ(face.Face()->num_fixed_sizes, 0);
    }
  }
}

TEST(ToTtf, TheOpenTypeSanitizerPassesTheFontAndItsWoff2) {
  VQ_REQUIRE_TOOLS("ots-sanitize");
  ToolDirectory dir;
  for (const std::string& font : TestFonts(dir)) {
    for (const std::string out : {"out.ttf", "out.woff2"}) {
      SCOPED_TRACE(font + " as " + out);
      const ToolResult run = RunTool({"to-ttf", font, dir.In(out)});
      ASSERT_EQ(run.status, 0) << run.err;
      const ToolResult ots = RunShell("ots-sanitize " + out + " sanitized.ttf", dir.dir.Dir().string());
      EXPECT_EQ(ots.status, 0) << ots.out << ots.err;
      EXPECT_EQ(ots.err, "");
    }
  }
}

// fc-query's value of key ("family: \"sample\"(s)" gives "\"sample\"(s)"), "" when it
// lists none.
std::string FcValue(const std::string& listing, const std::string& key) {
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start != std::string::npos && line.compare(start, key.size() + 2, key + ": ") == 0)
      return line.substr(start + key.size() + 2);
  }
  return "";
}

TEST(ToOtb, FontconfigSeesTheFamilyPixelSizeAndSpacing) {
  VQ_REQUIRE_TOOLS("fc-query");
  ToolDirectory dir;
  const std::vector<std::string> fonts = TestFonts(dir);
  struct Case {
    std::string font;
    std::vector<std::string> options;
    std::string family, style, spacing, weight, slant;
  };
  // fontconfig's own scales: spacing 100 is FC_MONO (a proportional font lists none),
  // weight 80 FC_WEIGHT_REGULAR and 200 FC_WEIGHT_BOLD, slant 0 roman and 100 italic.
  const std::vector<Case> cases = {
      {fonts[0], {}, "\"sample\"(s)", "\"Regular\"(s)", "100(i)(s)", "80(f)(s)", "0(i)(s)"},
      {fonts[1], {"--family", "Pixel Sans", "--weight", "Bold", "--slant", "I"},
       "\"Pixel Sans\"(s)", "\"Bold Italic\"(s)", "", "200(f)(s)", "100(i)(s)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font);
    std::vector<std::string> args = {"to-otb", c.font, dir.In("out.otb")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ToolResult run = RunTool(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const ToolResult query = RunShell("fc-query out.otb", dir.dir.Dir().string());
    ASSERT_EQ(query.status, 0) << query.err;
    EXPECT_EQ(FcValue(query.out, "family"), c.family) << query.out;
    EXPECT_EQ(FcValue(query.out, "style"), c.style);
    EXPECT_EQ(FcValue(query.out, "pixelsize"), std::to_string(Load(c.font).font.charHeight) + "(f)(s)");
    EXPECT_EQ(FcValue(query.out, "spacing"), c.spacing);
    EXPECT_EQ(FcValue(query.out, "weight"), c.weight);
    EXPECT_EQ(FcValue(query.out, "slant"), c.slant);
    EXPECT_EQ(FcValue(query.out, "scalable"), "False(s)");
  }
}

}  // namespace
