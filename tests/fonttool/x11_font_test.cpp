// Real fonts nobody here made and the real consumers of our BDF: X11 fonts of Debian's
// xfonts-base, turned into BDF by pcf2bdf, imported and exported again by the program
// as a user runs it, compared glyph by glyph and pixel by pixel with the original, and
// turned into a console font by bdf2psf. The readers are the tests' own, so nothing of
// the program checks itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "FileText.h"
#include "PsfRead.h"
#include "TempFile.h"
#include "ToolRun.h"

namespace {

namespace fs = std::filesystem;

// A glyph as a BDF text gives it: its advance and its lit pixels as (x, y) from the
// origin, y growing upwards.
struct Glyph {
  int advance = 0;
  std::set<std::pair<int, int>> lit;
  bool operator==(const Glyph&) const = default;
};

struct Bdf {
  std::map<std::string, std::string> properties;  // the first word after each keyword
  std::map<int, Glyph> glyphs;                    // by encoding
};

Bdf ReadBdf(const std::string& text) {
  Bdf bdf;
  std::istringstream lines(text);
  std::string line;
  int encoding = -1, width = 0, height = 0, x = 0, y = 0;
  Glyph glyph;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string keyword;
    words >> keyword;
    if (keyword == "STARTCHAR") {
      glyph = {};
      encoding = -1;
    } else if (keyword == "ENCODING") {
      words >> encoding;
    } else if (keyword == "DWIDTH") {
      words >> glyph.advance;
    } else if (keyword == "BBX") {
      words >> width >> height >> x >> y;
    } else if (keyword == "BITMAP") {
      for (int r = 0; r < height && std::getline(lines, line); ++r) {
        for (int c = 0; c < width; ++c) {
          const int digit = std::stoi(line.substr(c / 4, 1), nullptr, 16);
          if ((digit >> (3 - c % 4)) & 1) glyph.lit.insert({x + c, y + height - 1 - r});
        }
      }
    } else if (keyword == "ENDCHAR") {
      if (encoding >= 0) bdf.glyphs[encoding] = glyph;
    } else if (!keyword.empty() && !bdf.properties.count(keyword)) {
      std::string value;
      words >> value;
      bdf.properties[keyword] = value;
    }
  }
  return bdf;
}

// glyph drawn into a cell of width x height whose top row is ascent - 1 above the
// baseline.
std::vector<std::string> Cell(const Glyph& glyph, int width, int height, int ascent) {
  std::vector<std::string> rows(height, std::string(width, '.'));
  for (const auto& [x, y] : glyph.lit) {
    const int row = ascent - 1 - y;
    if (x >= 0 && x < width && row >= 0 && row < height) rows[row][x] = '#';
  }
  return rows;
}

// Makes a console font of the BDF at bdfPath in dir with bdf2psf, with exactly the
// glyphs of bdf (no equivalents) but the control characters, which a console font has
// no place for, and checks that each glyph is the one bdf has, drawn with the ascent
// given.
void CheckConsoleFont(const fs::path& dir, const std::string& bdfPath, Bdf bdf, int width,
                      int height, int ascent) {
  std::erase_if(bdf.glyphs, [](const auto& glyph) {
    return glyph.first < 0x20 || (glyph.first >= 0x7F && glyph.first < 0xA0);
  });
  std::ofstream(dir / "none.equivalents").close();
  std::ofstream set(dir / "glyphs.set");
  for (const auto& [code, glyph] : bdf.glyphs) set << "U+" << std::hex << code << "\n";
  set.close();
  const ToolResult made = RunShell(
      "bdf2psf --fb " + bdfPath + " none.equivalents glyphs.set 256 out.psf", dir.string());
  ASSERT_EQ(made.status, 0) << made.out << made.err;
  const PsfRead psf = ReadPsfBytes(Slurp(dir / "out.psf"));
  ASSERT_NE(psf.version, 0) << "not a PSF font";
  EXPECT_EQ(psf.width, width);
  EXPECT_EQ(psf.height, height);
  EXPECT_EQ(psf.glyphOf.size(), bdf.glyphs.size());
  for (const auto& [code, glyph] : bdf.glyphs) {
    const auto found = psf.glyphOf.find(code);
    ASSERT_NE(found, psf.glyphOf.end()) << "code " << code;
    EXPECT_EQ(psf.glyphs.at(found->second), Cell(glyph, width, height, ascent)) << "code " << code;
  }
}

// The codes of a list as --codes takes it, for the test's own reading.
std::vector<int> Codes(const std::string& list) {
  std::vector<int> codes;
  std::istringstream items(list);
  std::string item;
  while (std::getline(items, item, ',')) {
    const std::size_t dash = item.find('-');
    const int first = std::stoi(item.substr(0, dash), nullptr, 0);
    const int last =
        dash == std::string::npos ? first : std::stoi(item.substr(dash + 1), nullptr, 0);
    for (int code = first; code <= last; ++code) codes.push_back(code);
  }
  return codes;
}

TEST(X11Fonts, ComeInAndGoOutPixelForPixelAndBecomeConsoleFonts) {
  VQ_REQUIRE_TOOLS("pcf2bdf", "bdf2psf", "/usr/share/fonts/X11/misc/6x13.pcf.gz");
  struct Case {
    std::string font;    // in /usr/share/fonts/X11/misc, from xfonts-base
    int ascent;          // --ascent, both ways
    std::string codes;   // --codes; "" for the default run from 32
    int height;          // CharHeight: the ascent plus the font's descent
    int width;           // every glyph's
    std::size_t glyphs;  // of the codes, the original has
  };
  const std::vector<Case> cases = {
      // No codes: its own encodings from the space up, the first 241 of them (the C1
      // controls 128..159 have no glyph, so they run past 272).
      {"6x13", 11, "", 13, 6, 241},
      // Printable ASCII, Latin-1 and the start of Latin Extended-A: 241 codes.
      {"9x15", 12, "0x20-0x7E,0xA0-0x131", 15, 9, 241},
      // ASCII leaves the top row empty: an ascent of 11 drops it.
      {"9x15", 11, "0x20-0x7E", 14, 9, 95},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font + " --ascent " + std::to_string(c.ascent) + " " + c.codes);
    TempFile dir(Bytes{}, "unused");
    const std::string codes = c.codes.empty() ? "" : " --codes " + c.codes;
    const std::string ascent = " --ascent " + std::to_string(c.ascent);
    const ToolResult converted =
        RunShell("zcat /usr/share/fonts/X11/misc/" + c.font + ".pcf.gz | pcf2bdf > original.bdf",
                 dir.Dir().string());
    ASSERT_EQ(converted.status, 0) << converted.err;
    const ToolResult in = RunShell(
        "velloquin-font from-bdf original.bdf x.font --quiet" + ascent + codes, dir.Dir().string());
    ASSERT_EQ(in.status, 0) << in.err;
    EXPECT_EQ(in.err, "") << "--quiet";
    const ToolResult out =
        RunShell("velloquin-font to-bdf x.font ours.bdf" + ascent + codes, dir.Dir().string());
    ASSERT_EQ(out.status, 0) << out.err;

    const Bdf original = ReadBdf(Slurp(dir.Dir() / "original.bdf"));
    const Bdf ours = ReadBdf(Slurp(dir.Dir() / "ours.bdf"));
    std::vector<int> wanted = Codes(c.codes);
    for (auto glyph = original.glyphs.lower_bound(32); c.codes.empty() && wanted.size() < 241;
         ++glyph)
      wanted.push_back(glyph->first);
    std::map<int, Glyph> expected;
    for (int code : wanted)
      if (original.glyphs.count(code)) expected[code] = original.glyphs.at(code);
    EXPECT_EQ(expected.size(), c.glyphs);
    EXPECT_EQ(ours.glyphs, expected) << "every glyph of the codes, pixel for pixel";

    // The properties bdf2psf and the X11 tools read, over the glyphs written.
    EXPECT_EQ(ours.properties.at("SPACING"), "\"C\"");
    EXPECT_EQ(ours.properties.at("AVERAGE_WIDTH"), std::to_string(10 * c.width));
    EXPECT_EQ(ours.properties.at("FONT_ASCENT"), std::to_string(c.ascent));
    EXPECT_EQ(ours.properties.at("FONT_DESCENT"), std::to_string(c.height - c.ascent));
    EXPECT_EQ(ours.properties.at("CHARS"), std::to_string(expected.size()));

    // The console font holds the original's glyphs, on the baseline of the ascent given.
    CheckConsoleFont(dir.Dir(), "ours.bdf", Bdf{{}, expected}, c.width, c.height, c.ascent);
  }
}

TEST(X11Fonts, TheSampleFontBecomesAConsoleFont) {
  VQ_REQUIRE_TOOLS("bdf2psf");
  TempFile dir(Bytes{}, "unused");
  ASSERT_EQ(RunShell(std::string("velloquin-font to-bdf ") + SAMPLE_FONT_PATH + " sample.bdf",
                     dir.Dir().string())
                .status,
            0);
  const Bdf ours = ReadBdf(Slurp(dir.Dir() / "sample.bdf"));
  EXPECT_EQ(ours.glyphs.size(), 241u);
  EXPECT_EQ(ours.properties.at("AVERAGE_WIDTH"), "80");
  CheckConsoleFont(dir.Dir(), "sample.bdf", ours, 8, 16, 16);
  // Without --fb, as for the text console of a PC: 8 columns, PSF 1.
  const ToolResult made = RunShell(
      "bdf2psf sample.bdf /usr/share/bdf2psf/standard.equivalents "
      "/usr/share/bdf2psf/ascii.set 256 text.psf",
      dir.Dir().string());
  ASSERT_EQ(made.status, 0) << made.err;
  const PsfRead psf = ReadPsfBytes(Slurp(dir.Dir() / "text.psf"));
  ASSERT_NE(psf.version, 0) << "not a PSF font";
  EXPECT_EQ(psf.height, 16);
  EXPECT_EQ(psf.glyphs.at(psf.glyphOf.at('A')), Cell(ours.glyphs.at('A'), 8, 16, 16));
}

}  // namespace

// A font imported once with its codes and ascent remembers them: every later command
// gives the right characters, encodings and baseline with no options at all.
TEST(X11Fonts, AnImportedFontRemembersItsCodesAndBaseline) {
  VQ_REQUIRE_TOOLS("pcf2bdf", "/usr/share/fonts/X11/misc/6x13.pcf.gz");
  TempFile dir(Bytes{}, "unused");
  const std::string list = "0x20-0x7E,0xA0-0x131";
  ASSERT_EQ(RunShell("zcat /usr/share/fonts/X11/misc/6x13.pcf.gz | pcf2bdf > original.bdf",
                     dir.Dir().string())
                .status,
            0);
  const ToolResult in =
      RunShell("velloquin-font from-bdf original.bdf x.font --quiet --ascent 11 --codes " + list,
               dir.Dir().string());
  ASSERT_EQ(in.status, 0) << in.err;
  const Bdf original = ReadBdf(Slurp(dir.Dir() / "original.bdf"));
  const Glyph& aAcute = original.glyphs.at(0xC1);
  const Glyph& a = original.glyphs.at(0x41);

  // to-bdf: the encodings of the list and the font's ascent and descent.
  const ToolResult bdf = RunShell("velloquin-font to-bdf x.font ours.bdf", dir.Dir().string());
  ASSERT_EQ(bdf.status, 0) << bdf.err;
  const Bdf ours = ReadBdf(Slurp(dir.Dir() / "ours.bdf"));
  std::map<int, Glyph> expected;
  for (const int code : Codes(list))
    if (original.glyphs.count(code)) expected[code] = original.glyphs.at(code);
  EXPECT_EQ(ours.glyphs, expected) << "every glyph of the codes, pixel for pixel";
  EXPECT_EQ(ours.properties.at("FONT_ASCENT"), "11");
  EXPECT_EQ(ours.properties.at("FONT_DESCENT"), "2");
  EXPECT_EQ(ours.properties.at("FAMILY_NAME"), original.properties.at("FAMILY_NAME"));
  EXPECT_EQ(ours.properties.at("WEIGHT_NAME"), original.properties.at("WEIGHT_NAME"));

  // render: "ÁA" is those two glyphs side by side.
  const ToolResult rendered = RunShell("velloquin-font render x.font 'ÁA'", dir.Dir().string());
  ASSERT_EQ(rendered.status, 0) << rendered.err;
  std::string picture;
  const std::vector<std::string> left = Cell(aAcute, 6, 13, 11), right = Cell(a, 6, 13, 11);
  for (int row = 0; row < 13; ++row) picture += left[row] + right[row] + "\n";
  EXPECT_EQ(rendered.out, picture);

  // to-c: the list's codes and the ascent.
  const ToolResult header = RunShell("velloquin-font to-c x.font x.h", dir.Dir().string());
  ASSERT_EQ(header.status, 0) << header.err;
  const std::string h = Slurp(dir.Dir() / "x.h");
  EXPECT_NE(h.find("\n#define x_ASCENT 11 "), std::string::npos);
  const std::string opening = "x_codes[x_CODE_COUNT] x_STORAGE = {";
  const std::size_t start = h.find(opening);
  ASSERT_NE(start, std::string::npos);
  std::vector<int> codes;
  const std::size_t from = start + opening.size();
  std::istringstream table(h.substr(from, h.find("};", start) - from));
  std::string word;
  while (table >> word) codes.push_back(std::stoi(word, nullptr, 16));
  EXPECT_EQ(codes, Codes(list));

  // show: U+00C1 is the character of that code, 128, and its line names the code.
  const ToolResult shown = RunShell("velloquin-font show x.font U+00C1", dir.Dir().string());
  ASSERT_EQ(shown.status, 0) << shown.err;
  std::string text = "char 128 U+00C1 offset 5064 width 6\n";
  for (const std::string& row : Cell(aAcute, 6, 13, 11)) text += row + "\n";
  EXPECT_NE(shown.out.find("\n\n" + text + "\n"), std::string::npos) << shown.out;
}

// The names come back as given, from to-bdf's output itself and through the X11 font
// compiler and pcf2bdf; the FONT line's XLFD name holds no character the XLFD forbids
// in a field, and the compiler takes it as the font's name.
TEST(X11Fonts, NamesComeBackAsGiven) {
  VQ_REQUIRE_TOOLS("pcf2bdf", "bdftopcf");
  TempFile dir(Bytes{}, "unused");
  const std::string family = "Fixed-Edit_v2.1 \"Q\"", weight = "Semi-Bold";
  const std::string xlfd =
      "FONT -Velloquin-Fixed Edit_v2.1  Q-Semi Bold-R-Normal--3-30-72-72-C-40-ISO10646-1\n";
  const ToolResult out = RunShell(
      "velloquin-font new a.font --max-width 4 --height 3 && "
      "velloquin-font to-bdf a.font ours.bdf --family 'Fixed-Edit_v2.1 \"Q\"' --weight Semi-Bold "
      "&& "
      "bdftopcf ours.bdf -o ours.pcf && pcf2bdf ours.pcf > theirs.bdf",
      dir.Dir().string());
  ASSERT_EQ(out.status, 0) << out.err;
  for (const std::string bdf : {"ours.bdf", "theirs.bdf"}) {
    const std::string text = Slurp(dir.Dir() / bdf);
    EXPECT_NE(text.find("\n" + xlfd), std::string::npos) << bdf << ":\n" << text.substr(0, 600);
    EXPECT_NE(text.find("\nFAMILY_NAME \"Fixed-Edit_v2.1 \"\"Q\"\"\"\n"), std::string::npos) << bdf;
    const ToolResult in =
        RunShell("velloquin-font from-bdf " + bdf + " back.font --quiet", dir.Dir().string());
    ASSERT_EQ(in.status, 0) << bdf << ": " << in.err;
    EXPECT_EQ(RunShell("velloquin-font props back.font", dir.Dir().string()).out,
              "first-code 32\nascent 3\nfamily " + family + "\nweight " + weight + "\nslant R\n")
        << bdf;
    fs::remove(dir.Dir() / "back.font");
    fs::remove(dir.Dir() / "back.font.props");
  }
}
