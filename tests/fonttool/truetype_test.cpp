// from-ttf run as a user runs it on DejaVu (fonts-dejavu-core), checked against otf2bdf,
// which draws with the same FreeType rasterizer: its BDF, read by from-bdf with our
// codes, ascent and sizes, must give the same font, pixel for pixel and width for width.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "FileText.h"
#include "ToolRun.h"

namespace {

namespace fs = std::filesystem;

const std::string Mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
const std::string Sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The value of "key value" in a properties text, "" when it has none.
std::string Property(const std::string& text, const std::string& key) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(key + " ", 0) == 0) return line.substr(key.size() + 1);
  return "";
}

// The codes of a "codes" property: 0x20-0x7E,0xA0 as 32, 33, ..., 126, 160.
std::vector<int> Codes(const std::string& list) {
  std::vector<int> codes;
  std::istringstream items(list);
  for (std::string item; std::getline(items, item, ',');) {
    const std::size_t dash = item.find('-');
    const int first = std::stoi(item.substr(0, dash), nullptr, 16);
    const int last =
        dash == std::string::npos ? first : std::stoi(item.substr(dash + 1), nullptr, 16);
    for (int code = first; code <= last; ++code) codes.push_back(code);
  }
  return codes;
}

// The fonts ours and theirs compared: diff's report of them without their properties
// (the names differ), "" when they look the same.
std::string Differences(const ToolDirectory& dir, const std::string& ours,
                        const std::string& theirs) {
  fs::copy_file(dir.In(ours), dir.In("a.font"), fs::copy_options::overwrite_existing);
  fs::copy_file(dir.In(theirs), dir.In("b.font"), fs::copy_options::overwrite_existing);
  const ToolResult diff = RunTool({"diff", dir.In("a.font"), dir.In("b.font")});
  return diff.status == 0 ? "" : diff.out + diff.err;
}

TEST(FromTtf, DrawsWhatOtf2bdfDrawsOnTheBaseline) {
  VQ_REQUIRE_TOOLS("otf2bdf");
  struct Case {
    std::string font;
    int size;
    std::string codes;   // "" for the font's own
    bool crop = false;   // for glyphs that poke out of their cells: diagonals, ogoneks
    bool shift = false;  // for glyphs that start left of their origin: J
    std::string warning = {};
  };
  const std::vector<Case> cases = {
      {Mono, 9, "0x20-0x7E,0xA0-0xFF"},
      {Mono, 12, "0x20-0x7E,0xA0-0xFF"},
      {Mono, 12, "0x2500-0x257F", true},
      {Sans, 8, "", true},
      {Sans, 12, "0x20-0x7E", false, true},
      {Sans, 9, "0x20-0x7E,0x391-0x3C9", false, false,
       "warning: 1 code of 0x20-0x7E,0x391-0x3C9 has no glyph and stay blank, of width 0: "
       "U+03A2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font + " at " + std::to_string(c.size) + " " + c.codes);
    ToolDirectory dir;
    const std::string size = std::to_string(c.size);
    std::vector<std::string> args = {"from-ttf", c.font, dir.In("ours.font"), "--size", size};
    if (!c.codes.empty()) args.insert(args.end(), {"--codes", c.codes});
    if (c.crop) args.push_back("--crop");
    if (c.shift) args.push_back("--shift");
    const ToolResult ours = RunTool(args);
    ASSERT_EQ(ours.status, 0) << ours.err;
    if (!c.crop) {
      EXPECT_EQ(ours.err, c.warning.empty() ? "" : "velloquin-font: " + c.warning);
    }
    const std::string properties = Slurp(dir.In("ours.font.props"));
    EXPECT_EQ(Property(properties, "family"), c.font == Mono ? "DejaVu Sans Mono" : "DejaVu Sans");
    EXPECT_EQ(Property(properties, "weight"), "Medium");
    EXPECT_EQ(Property(properties, "slant"), "R");
    const std::string header = RunTool({"show", dir.In("ours.font"), "0"}).out;
    std::istringstream words(header);
    std::string word, width, height;
    words >> word >> width >> word >> height;

    // otf2bdf names its output's status oddly: the BDF is the proof.
    RunShell("otf2bdf -r 72 -p " + size + " " + c.font + " -o theirs.bdf", dir.dir.Dir().string());
    const std::string bdf = Slurp(dir.In("theirs.bdf"));
    ASSERT_NE(bdf.find("ENDFONT"), std::string::npos);
    const std::string codes = Property(properties, "codes");
    if (c.codes.empty()) {
      // The font's own codes: the first 241 encodings of otf2bdf's glyphs from U+0020.
      std::vector<int> encodings;
      std::istringstream lines(bdf);
      for (std::string line; std::getline(lines, line);)
        if (line.rfind("ENCODING ", 0) == 0 && std::stoi(line.substr(9)) >= 32)
          encodings.push_back(std::stoi(line.substr(9)));
      std::sort(encodings.begin(), encodings.end());
      encodings.resize(std::min<std::size_t>(encodings.size(), 241));
      EXPECT_EQ(Codes(codes), encodings);
    }
    args = {
        "from-bdf", dir.In("theirs.bdf"),           dir.In("theirs.font"), "--codes", codes,
        "--ascent", Property(properties, "ascent"), "--max-width",         width,     "--height",
        height};
    if (c.crop) args.push_back("--crop");
    if (c.shift) args.push_back("--shift");
    const ToolResult theirs = RunTool(args);
    ASSERT_EQ(theirs.status, 0) << theirs.err;
    EXPECT_EQ(Differences(dir, "ours.font", "theirs.font"), "");
  }
}

// otf2bdf writes FONT_DESCENT 2 for DejaVu Sans Mono at 12 pixels, though _ g j p q y
// reach 3 rows below the baseline, as BDF allows: from-bdf takes the font as it is,
// 11 rows above the baseline and 3 below, g whole as otf2bdf drew it.
TEST(FromBdf, TakesOtf2bdfsGlyphsBelowItsDescent) {
  ASSERT_EQ(RunShell("command -v otf2bdf", "/").status, 0) << "otf2bdf is not installed";
  ToolDirectory dir;
  RunShell("otf2bdf -r 72 -p 12 -l 32_126 " + Mono + " -o mono.bdf", dir.dir.Dir().string());
  const std::string bdf = Slurp(dir.In("mono.bdf"));
  ASSERT_NE(bdf.find("FONT_DESCENT 2\n"), std::string::npos) << bdf.substr(0, 1000);
  ASSERT_NE(bdf.find("FONTBOUNDINGBOX 7 13 0 -3\n"), std::string::npos) << bdf.substr(0, 1000);
  const ToolResult made = RunTool({"from-bdf", dir.In("mono.bdf"), dir.In("mono.font")});
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.err, "");
  EXPECT_EQ(Property(Slurp(dir.In("mono.font.props")), "ascent"), "11");
  const std::string shown = RunTool({"show", dir.In("mono.font"), "U+0067"}).out;
  EXPECT_EQ(shown.substr(0, shown.find('\n')), "MaxCharWidth 7 CharHeight 14");
  EXPECT_EQ(shown.substr(shown.find("char ")),
            "char 71 U+0067 offset 3240 width 7\n"
            ".......\n.......\n.......\n.......\n"
            "..####.\n.#...#.\n.#...#.\n.#...#.\n.#...#.\n.#...#.\n..####.\n"
            ".....#.\n.#...#.\n..###..\n\n");
}

// fontconfig lists a BDF's weight and slant as FreeType reads WEIGHT_NAME (a name that
// starts with B is bold) and SLANT: our BDF of each face must be listed as otf2bdf's
// BDF of the same face is; DejaVu Sans Mono is regular (weight 80, slant 0), not bold
// for its style name "Book", and its Bold Oblique bold and italic (200, 100).
TEST(FromTtf, BdfStyleReadsAsFontconfigReadsOtf2bdfs) {
  ASSERT_EQ(RunShell("command -v fc-scan && command -v otf2bdf", "/").status, 0)
      << "fontconfig or otf2bdf is missing (./test.sh installs them)";
  const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";
  struct Case {
    std::string face;
    std::string listed;  // fontconfig's "weight slant"
    std::string props;   // the style lines of the properties file
  };
  for (const Case& c : std::vector<Case>{
           {"DejaVuSansMono", "80 0", "weight Medium\nslant R\n"},
           {"DejaVuSansMono-BoldOblique", "200 100", "weight Bold\nslant I\n"},
           {"DejaVuSerif-Italic", "", "weight Medium\nslant I\n"},
           {"DejaVuSans-Bold", "", "weight Bold\nslant R\n"},
       }) {
    SCOPED_TRACE(c.face);
    ToolDirectory dir;
    const std::string work = dir.dir.Dir().string();
    const ToolResult made =
        RunShell("velloquin-font from-ttf " + dejavu + c.face +
                     ".ttf ours.font --size 12 --codes 0x41-0x5A --crop --quiet && "
                     "velloquin-font to-bdf ours.font ours.bdf && "
                     "otf2bdf -r 72 -p 12 " +
                     dejavu + c.face + ".ttf -o theirs.bdf; test -s theirs.bdf",
                 work);
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string props = Slurp(dir.In("ours.font.props"));
    EXPECT_NE(props.find(c.props), std::string::npos) << props;
    const std::string format = " --format '%{weight} %{slant}'";
    const ToolResult ours = RunShell("fc-scan ours.bdf" + format, work);
    const ToolResult theirs = RunShell("fc-scan theirs.bdf" + format, work);
    ASSERT_EQ(ours.status, 0) << ours.err;
    EXPECT_EQ(ours.out, theirs.out);
    if (!c.listed.empty()) {
      EXPECT_EQ(ours.out, c.listed);
    }
  }

  // The slant of to-bdf's option, and of the properties file, as fontconfig lists it:
  // italic 100, oblique 110 (and a Medium that is not roman, weight 100).
  ToolDirectory dir;
  const std::string work = dir.dir.Dir().string();
  ASSERT_EQ(RunShell("velloquin-font new f.font --max-width 4 --height 4 && "
                     "velloquin-font to-bdf f.font o.bdf --slant O && "
                     "velloquin-font props f.font --slant I --weight Bold && "
                     "velloquin-font to-bdf f.font i.bdf",
                     work)
                .status,
            0);
  EXPECT_EQ(RunShell("fc-scan o.bdf --format '%{weight} %{slant}'", work).out, "100 110");
  EXPECT_EQ(RunShell("fc-scan i.bdf --format '%{weight} %{slant}'", work).out, "200 100");
  const ToolResult wrong = RunShell("velloquin-font to-bdf f.font x.bdf --slant Italic", work);
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.err.substr(0, wrong.err.find('\n')),
            "velloquin-font: to-bdf: --slant must be R, I, O, RI, RO or OT, not 'Italic'");
}

// The baseline lies under row ascent - 1, the top of the highest glyph (the ring of Å)
// at row 0 and the descender of g below it: otf2bdf -p 8 draws T 6 rows above the
// baseline, g from 4 above to 2 below, Å 7 above.
TEST(FromTtf, StandsTheGlyphsOnTheBaseline) {
  ToolDirectory dir;
  const ToolResult made =
      RunTool({"from-ttf", Mono, dir.In("x.font"), "--size", "8", "--codes", "0x54,0x67,0xC5"});
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.err, "");
  EXPECT_EQ(RunTool({"show", dir.In("x.font"), "0", "1", "2"}).out,
            "MaxCharWidth 5 CharHeight 9\n"
            "codes 0x54,0x67,0xC5\n"
            "ascent 7\n"
            "family DejaVu Sans Mono\n"
            "weight Medium\n"
            "slant R\n"
            "\n"
            "char 0 U+0054 offset 968 width 5\n"
            ".....\n#####\n..#..\n..#..\n..#..\n..#..\n..#..\n.....\n.....\n"
            "\n"
            "char 1 U+0067 offset 1000 width 5\n"
            ".....\n.....\n.....\n.###.\n#..#.\n#..#.\n.###.\n...#.\n.##..\n"
            "\n"
            "char 2 U+00C5 offset 1032 width 5\n"
            ".##..\n..#..\n.##..\n.#.#.\n.#.#.\n.###.\n#...#\n.....\n.....\n\n");
}

// Refusals name the file, or the option, and leave nothing behind.
TEST(FromTtf, RefusesWhatItCannotRender) {
  ToolDirectory dir;
  dir.Put("text.ttf", "not a font\n");
  dir.Put("cut.ttf", Slurp(Mono).substr(0, 3000));
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const std::string out = dir.In("out.font");
  const std::vector<Case> cases = {
      {{dir.In("text.ttf"), out, "--size", "12"},
       1,
       "text.ttf is not a font that FreeType reads ("},
      {{dir.In("cut.ttf"), out, "--size", "12"}, 1, "cut.ttf is not a font that FreeType reads ("},
      {{dir.In("none.ttf"), out, "--size", "12"}, 1, "Cannot open file " + dir.In("none.ttf")},
      {{Mono, out, "--size", "12", "--codes", "0x10FFF0-0x10FFFD"},
       1,
       "DejaVuSansMono.ttf has no glyph for any of the codes 0x10FFF0-0x10FFFD"},
      {{HUGE_GLYPH_FONT, out, "--size", "128", "--crop"},
       1,
       "huge-glyph.ttf cannot render the glyph of U+0042: it is more than 1024 pixels across"},
      {{Mono, out, "--size", "0"}, 2, "--size"},
      {{Mono, out, "--size", "129"}, 2, "--size"},
      {{Mono, out}, 2, "--size PX is needed"},
      {{Mono, out, "--size", "12", "--height", "17"}, 2, "--height"},
      {{Mono, out, "--size", "12", "--codes", "0x41", "--first-code", "65"}, 2, "together"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"from-ttf"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ToolResult run = RunTool(args);
    SCOPED_TRACE(run.err);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.message), std::string::npos);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(out + ".props"));
  }
  // An existing font is not replaced.
  dir.Put("old.font", "old");
  const ToolResult existing = RunTool({"from-ttf", Mono, dir.In("old.font"), "--size", "12"});
  EXPECT_EQ(existing.status, 1);
  EXPECT_NE(existing.err.find("File exists"), std::string::npos) << existing.err;
  EXPECT_EQ(Slurp(dir.In("old.font")), "old");
}

// At 20 pixels DejaVu Sans Mono's capitals and descenders reach more than 16 rows: the
// refusal names a size at which all fit, which the next run takes, and one pixel more
// is refused again; --crop cuts them instead, with warnings.
TEST(FromTtf, RefusesGlyphsTooLargeNamingTheSizeThatFits) {
  ToolDirectory dir;
  const auto run = [&](const std::string& name, const std::string& size,
                       std::vector<std::string> more) {
    std::vector<std::string> args = {"from-ttf", Mono,      dir.In(name), "--size",
                                     size,       "--codes", "0x20-0x7E"};
    args.insert(args.end(), more.begin(), more.end());
    return RunTool(args);
  };
  const ToolResult large = run("large.font", "20", {});
  ASSERT_EQ(large.status, 1);
  EXPECT_NE(large.err.find("glyphs do not fit (--crop cuts them to fit):\n  the glyph of U+"),
            std::string::npos)
      << large.err;
  const std::size_t at = large.err.find("At --size ");
  ASSERT_NE(at, std::string::npos) << large.err;
  const int fits = std::stoi(large.err.substr(at + 10));
  EXPECT_NE(large.err.find(" every glyph fits.\n", at), std::string::npos) << large.err;
  EXPECT_FALSE(fs::exists(dir.In("large.font")));
  EXPECT_EQ(run("fits.font", std::to_string(fits), {}).status, 0);
  EXPECT_EQ(run("over.font", std::to_string(fits + 1), {}).status, 1);

  const ToolResult cropped = run("cropped.font", "20", {"--crop"});
  ASSERT_EQ(cropped.status, 0) << cropped.err;
  EXPECT_NE(cropped.err.find("warning: cropped the glyph of U+"), std::string::npos) << cropped.err;
  EXPECT_NE(RunTool({"show", dir.In("cropped.font"), "0"}).out.find("CharHeight 16\n"),
            std::string::npos);
  EXPECT_EQ(run("quiet.font", "20", {"--crop", "--quiet"}).err, "");
}

// The refusal names first what makes every glyph fit at the size asked, then the
// largest smaller size that fits as asked, though fitting does not grow with the size:
// DejaVu Serif's ASCII fits at 5 pixels, not at 6 to 14 (hinting moves ink past an
// advance), and fits at 9 with --shift. DejaVu Serif Italic's slant needs a MaxCharWidth
// wider than its advances as well.
TEST(FromTtf, TheAdviceKeepsTheSizeFirstAndFindsTheLargestSizeThatFits) {
  ToolDirectory dir;
  const std::string Serif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
  const std::string Italic = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf";
  struct Case {
    std::string font;
    std::string size;
    std::vector<std::string> options;
    std::string advice;  // the refusal's last lines
  };
  const std::vector<Case> cases = {
      {Serif,
       "9",
       {},
       "With --shift every glyph fits at --size 9.\nAt --size 5 every glyph fits.\n"},
      {Serif,
       "9",
       {"--shift", "--max-width", "7"},
       "With --max-width 9 every glyph fits at --size 9.\nAt --size 7 every glyph fits.\n"},
      {Italic,
       "8",
       {},
       "With --shift --max-width 9 every glyph fits at --size 8.\nAt --size 2 every glyph fits.\n"},
      // Mono's descenders at 20 pixels reach past 16 rows: only a smaller size serves.
      {Mono, "20", {}, "At --size 15 every glyph fits.\n"},
  };
  const auto run = [&](const Case& c, const std::string& size, std::vector<std::string> more) {
    std::vector<std::string> args = {"from-ttf", c.font,    dir.In("x.font"), "--size",
                                     size,       "--codes", "0x20-0x7E"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), more.begin(), more.end());
    fs::remove(dir.In("x.font"));
    fs::remove(dir.In("x.font.props"));
    return RunTool(args);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font + " at " + c.size);
    const ToolResult refused = run(c, c.size, {});
    ASSERT_EQ(refused.status, 1) << refused.err;
    EXPECT_TRUE(refused.err.ends_with("\n" + c.advice)) << refused.err;
    EXPECT_EQ(refused.err.find("\nWith ") == std::string::npos, !c.advice.starts_with("With "))
        << refused.err;
    EXPECT_FALSE(fs::exists(dir.In("x.font")));
    // Each advice taken fits.
    const std::size_t with = refused.err.find("\nWith ");
    if (with != std::string::npos) {
      std::istringstream words(refused.err.substr(with + 6));
      std::vector<std::string> more;
      for (std::string word; words >> word && word != "every";) more.push_back(word);
      const ToolResult remedied = run(c, c.size, more);
      EXPECT_EQ(remedied.status, 0) << remedied.err;
    }
    const std::string smaller = c.advice.substr(c.advice.find("At --size ") + 10);
    EXPECT_EQ(run(c, smaller.substr(0, smaller.find(' ')), {}).status, 0);
  }
}

// The font comes from the standard input as well as from a file, read whole first.
TEST(FromTtf, ReadsTheStandardInput) {
  ToolDirectory dir;
  const ToolResult piped = RunShell(
      "velloquin-font from-ttf - x.font --size 10 --codes 0x41 < " + Mono, dir.dir.Dir().string());
  ASSERT_EQ(piped.status, 0) << piped.err;
  const ToolResult named =
      RunTool({"from-ttf", Mono, dir.In("y.font"), "--size", "10", "--codes", "0x41"});
  ASSERT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(Slurp(dir.In("x.font")), Slurp(dir.In("y.font")));
}

}  // namespace
