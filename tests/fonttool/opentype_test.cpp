// to-otb and to-ttf as a user runs them, the fonts taken by their consumers: FreeType
// draws every glyph (the strike as it is, the outlines with its monochrome rasterizer
// at ppem = CharHeight), which must put column x of a character at pen + x and row y
// at baseline - ascent + y, advancing by its width; fontconfig reads the family, the
// pixel size and the spacing; the OpenType Sanitizer passes the outlines; Pango sets a
// text in the strike, and Chromium a web page in the WOFF2, as render sets it, black
// and white; HarfBuzz gives each glyph its width as its advance.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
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
  int advance = -1;  // in pixels; -1 when not whole
  Picture picture;
  std::string strays;  // "(x, y)" of lit pixels outside the picture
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
    drawn.picture.assign(static_cast<std::size_t>(rows),
                         std::string(static_cast<std::size_t>(columns), '.'));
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
    if (code < 0) continue;
    if (font.widths[i] <= 0) {
      // Shows nothing: left out.
      EXPECT_EQ(FT_Get_Char_Index(face.Face(), static_cast<FT_ULong>(code)), 0u) << code;
      continue;
    }
    SCOPED_TRACE("character " + std::to_string(i) + ", code " + std::to_string(code));
    const Glyph glyph = VisibleGlyph(font, i);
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
  const ToolResult greek =
      RunTool({"from-ttf", Sans, dir.In("greek.font"), "--size", "11", "--crop", "--codes",
               "0x20-0x5A,0x391-0x3A1,0x3A3-0x3A9,0x1F600", "--quiet"});
  EXPECT_EQ(greek.status, 0) << greek.err;
  dir.Put("greek.font.props",
          Slurp(dir.In("greek.font.props")) + "shared-codes 0x41=0x410;0x42=0x412\n");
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
      const ToolResult ots =
          RunShell("ots-sanitize " + out + " sanitized.ttf", dir.dir.Dir().string());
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
      {fonts[1],
       {"--family", "Pixel Sans", "--weight", "Bold", "--slant", "I"},
       "\"Pixel Sans\"(s)",
       "\"Bold Italic\"(s)",
       "",
       "200(f)(s)",
       "100(i)(s)"},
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
    EXPECT_EQ(FcValue(query.out, "pixelsize"),
              std::to_string(Load(c.font).font.charHeight) + "(f)(s)");
    EXPECT_EQ(FcValue(query.out, "spacing"), c.spacing);
    EXPECT_EQ(FcValue(query.out, "weight"), c.weight);
    EXPECT_EQ(FcValue(query.out, "slant"), c.slant);
    EXPECT_EQ(FcValue(query.out, "scalable"), "False(s)");
  }
}

// The text set in the tests: a line of each sort of glyph, one that shows spacing, and
// every printable ASCII character.
const std::string Text =
    "Hello, world! gjpqy {[(|)]}\nThe quick brown fox: 0123456789\n"
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

// text as HTML holds it.
std::string Html(const std::string& text) {
  std::string html;
  for (const char c : text) {
    if (c == '&')
      html += "&amp;";
    else if (c == '<')
      html += "&lt;";
    else if (c == '>')
      html += "&gt;";
    else
      html += c;
  }
  return html;
}

// render's picture of Text in font, rows of '#' and '.'.
Picture Rendered(const std::string& font) {
  const ToolResult run = RunTool({"render", font, Text});
  EXPECT_EQ(run.status, 0) << run.err;
  Picture picture;
  std::istringstream rows(run.out);
  for (std::string row; std::getline(rows, row);) picture.push_back(row);
  return picture;
}

// The picture of image's top left width x height pixels: '#' black, '.' white, '?'
// anything else (a shade of grey or a colour); outside, what is not white.
struct Drawing {
  Picture picture;
  int grey = 0;     // pixels neither black nor white
  int outside = 0;  // pixels not white outside the picture
};

Drawing DrawingOf(const QImage& image, int width, int height) {
  Drawing drawing;
  for (int y = 0; y < image.height(); ++y) {
    std::string row;
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y) & 0xFFFFFF;
      const char shown = pixel == 0 ? '#' : pixel == 0xFFFFFF ? '.' : '?';
      if (shown == '?') ++drawing.grey;
      if (x < width && y < height)
        row += shown;
      else if (shown != '.')
        ++drawing.outside;
    }
    if (y < height) drawing.picture.push_back(row);
  }
  return drawing;
}

TEST(ToOtb, PangoSetsATextInTheStrikeAsRenderDoes) {
  VQ_REQUIRE_TOOLS("pango-view");
  ToolDirectory dir;
  const std::vector<std::string> fonts = TestFonts(dir);
  fs::create_directory(dir.In("fonts"));
  // fontconfig of the test's own: its fonts only, its cache in the directory.
  dir.Put("fonts.conf",
          "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
          "<fontconfig><dir>" +
              dir.In("fonts") + "</dir><cachedir>" + dir.In("cache") +
              "</cachedir></fontconfig>\n");
  dir.Put("text.txt", Text);
  for (const std::string& font : {fonts[0], fonts[1]}) {
    SCOPED_TRACE(font);
    const std::string family = "Velloquin " + fs::path(font).stem().string();
    const ToolResult run =
        RunTool({"to-otb", font, dir.In("fonts/" + fs::path(font).stem().string() + ".otb"),
                 "--family", family});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string size = std::to_string(Load(font).font.charHeight);
    const ToolResult pango =
        RunShell("FONTCONFIG_FILE=" + dir.In("fonts.conf") + " XDG_CACHE_HOME=" + dir.In("cache") +
                     " pango-view -q --margin=0 --font='" + family + " " + size + "px' -o " +
                     fs::path(font).stem().string() + ".png text.txt",
                 dir.dir.Dir().string());
    ASSERT_EQ(pango.status, 0) << pango.out << pango.err;
    const Picture expected = Rendered(font);
    const QImage image(QString::fromStdString(dir.In(fs::path(font).stem().string() + ".png")));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), static_cast<int>(expected[0].size()));
    EXPECT_EQ(image.height(), static_cast<int>(expected.size()));
    const Drawing drawn =
        DrawingOf(image, static_cast<int>(expected[0].size()), static_cast<int>(expected.size()));
    EXPECT_EQ(drawn.picture, expected);
    EXPECT_EQ(drawn.grey, 0);
  }
}

TEST(ToTtf, ChromiumDrawsAWebPageInTheWoff2AsRenderDoes) {
  VQ_REQUIRE_TOOLS("chromium");
  ToolDirectory dir;
  const std::vector<std::string> fonts = TestFonts(dir);
  for (const std::string& font : {fonts[0], fonts[1]}) {
    SCOPED_TRACE(font);
    const ToolResult run = RunTool({"to-ttf", font, dir.In("font.woff2")});
    ASSERT_EQ(run.status, 0) << run.err;
    const int size = Load(font).font.charHeight;
    // The line's height is the font's (line-height: normal), its text as it is.
    dir.Put("page.html",
            "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><style>\n"
            "@font-face { font-family: \"Pixels\"; src: url(\"font.woff2\") format(\"woff2\"); }\n"
            "html, body { margin: 0; padding: 0; background: #fff; }\n"
            "div { font-family: \"Pixels\"; font-size: " +
                std::to_string(size) +
                "px; color: #000; white-space: pre; }\n"
                "</style></head><body><div>" +
                Html(Text) + "</div></body></html>\n");
    const Picture expected = Rendered(font);
    const int width = static_cast<int>(expected[0].size()),
              height = static_cast<int>(expected.size());
    const ToolResult chromium = RunShell(
        "chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --user-data-dir=profile "
        "--virtual-time-budget=5000 "
        "--window-size=" +
            std::to_string(width + 32) + "," + std::to_string(height + 32) +
            " --screenshot=" + dir.In("shot.png") + " file://" + dir.In("page.html"),
        dir.dir.Dir().string());
    ASSERT_EQ(chromium.status, 0) << chromium.out << chromium.err;
    const QImage image(QString::fromStdString(dir.In("shot.png")));
    ASSERT_FALSE(image.isNull());
    const Drawing drawn = DrawingOf(image, width, height);
    EXPECT_EQ(drawn.picture, expected);
    EXPECT_EQ(drawn.grey, 0);
    EXPECT_EQ(drawn.outside, 0);
  }
}

// hb-shape's advances of its output "[41+8|70+8|...]" (--no-glyph-names --no-clusters),
// or -1 for a glyph it has none of (glyph 0).
std::vector<int> Advances(const std::string& shaped) {
  std::vector<int> advances;
  std::istringstream glyphs(shaped.substr(1, shaped.find(']') - 1));
  for (std::string glyph; std::getline(glyphs, glyph, '|');) {
    const std::size_t plus = glyph.find('+');
    advances.push_back(glyph.rfind("0+", 0) == 0 ? -1 : std::stoi(glyph.substr(plus + 1)));
  }
  return advances;
}

TEST(ToOtbAndTtf, HarfBuzzAdvancesEachGlyphByItsWidth) {
  VQ_REQUIRE_TOOLS("hb-shape");
  ToolDirectory dir;
  const std::vector<std::string> fonts = TestFonts(dir);
  const std::string line = Text.substr(0, Text.find('\n'));
  dir.Put("line.txt", line);
  for (const std::string& font : {fonts[0], fonts[1]}) {
    const FontOnDisk source = Load(font);
    const CharCodes codes = source.properties.codes.value_or(CharCodes::Run(DefaultFirstCode));
    std::vector<int> widths;
    for (const char c : line) widths.push_back(source.font.widths[codes.Index(c)]);
    for (const std::string out : {"out.otb", "out.ttf"}) {
      SCOPED_TRACE(font + " as " + out);
      const ToolResult run = RunTool({out == "out.otb" ? "to-otb" : "to-ttf", font, dir.In(out)});
      ASSERT_EQ(run.status, 0) << run.err;
      // At a size of CharHeight, HarfBuzz gives advances in pixels.
      const ToolResult shaped =
          RunShell("hb-shape --no-glyph-names --no-clusters --font-size=" +
                       std::to_string(source.font.charHeight) + " --text-file=line.txt " + out,
                   dir.dir.Dir().string());
      ASSERT_EQ(shaped.status, 0) << shaped.err;
      EXPECT_EQ(Advances(shaped.out), widths) << shaped.out;
    }
  }
}

TEST(ToOtbAndTtf, FontsTheyCannotHoldAreRefusedAndNothingIsWritten) {
  ToolDirectory dir;
  fs::copy_file(SAMPLE_FONT_PATH, dir.In("sample.font"));
  ASSERT_EQ(
      RunTool({"new", dir.In("zero.font"), "--max-width", "8", "--height", "8", "--width", "0"})
          .status,
      0);
  ASSERT_EQ(RunTool({"new", dir.In("tall.font"), "--max-width", "8", "--height", "200", "--force"})
                .status,
            0);
  struct Case {
    std::vector<std::string>
        args;  // OUT is out.otb or out.ttf in the directory, which holds "kept"
    int status;
    std::string message;
  };
  const std::string zero = dir.In("zero.font"), tall = dir.In("tall.font"),
                    sample = dir.In("sample.font");
  const std::vector<Case> cases = {
      {{"to-otb", zero},
       1,
       ": no character has both a width and a code, so there is no glyph to write\n"},
      {{"to-ttf", zero},
       1,
       ": no character has both a width and a code, so there is no glyph to write\n"},
      {{"to-otb", tall, "--force"},
       1,
       ": CharHeight is 200, above the 127 pixels an OpenType bitmap strike can hold\n"},
      {{"to-ttf", sample, "--codes", "0x41,0xD800"},
       1,
       ": character 1 has the code U+D800, a surrogate, which is no character: an OpenType font "
       "maps "
       "characters only\n"},
      // No code past U+10FFFF can be asked for.
      {{"to-otb", sample, "--first-code", "1114000"},
       2,
       "--first-code must be a whole number from 0 to 1113871, not '1114000'\n"},
  };
  for (const Case& c : cases) {
    const std::string out = dir.In(c.args[0] == "to-otb" ? "out.otb" : "out.ttf");
    dir.Put(fs::path(out).filename().string(), std::string("kept"));
    std::vector<std::string> args = c.args;
    args.insert(args.begin() + 2, out);
    SCOPED_TRACE(::testing::PrintToString(args));
    const ToolResult run = RunTool(args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Slurp(out), "kept");
  }
  // An OUT that cannot be written: said, and nothing left behind.
  for (const std::string out : {"missing/out.otb", "missing/out.woff2"}) {
    const ToolResult run =
        RunTool({out.ends_with(".otb") ? "to-otb" : "to-ttf", sample, dir.In(out)});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Cannot write file"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir.In("missing")));
  }
}

}  // namespace
