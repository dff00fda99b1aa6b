// Console fonts as the console takes them. kbd's real setfont loads our fonts into a
// stand-in for the kernel's framebuffer console (fake_console.cpp, preloaded), which
// takes 256 or 512 glyphs only and records the font and the Unicode table it is given.
// Every console font of /usr/share/consolefonts (console-setup and kbd) that fits 16 x 16
// goes through from-psf and to-psf with no options and must come back glyph for glyph,
// every code of a glyph with it, and load into the console; our console font of X11's
// 9x15 must be the one bdf2psf makes of the same BDF. The expected glyphs always come
// from the original file, read by the test's own reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "FileText.h"
#include "FontBuilder.h"
#include "PsfRead.h"
#include "TempFile.h"
#include "ToolRun.h"

namespace {

namespace fs = std::filesystem;
using Picture = std::vector<std::string>;

// What setfont did to the stand-in console: each KD_FONT_OP_SET asked ("W H COUNT ok"
// or "... EINVAL"), the glyphs of the font accepted last and the pairs of the Unicode
// table (code, glyph) in the order given.
struct Console {
  int status = -1;
  std::string err;
  std::vector<std::string> sets;
  std::vector<Picture> glyphs;
  std::vector<std::pair<int, int>> table;
  std::vector<std::string> other;  // requests the stand-in does not know
};

// Runs kbd's setfont on font (a path in dir) against the stand-in console.
Console LoadInConsole(const fs::path& dir, const std::string& font) {
  const fs::path log = dir / "console.log";
  fs::remove(log);
  const ToolResult run =
      RunShell("VQ_FAKE_CONSOLE_LOG='" + log.string() +
                   "' LD_PRELOAD='" FAKE_CONSOLE "' setfont -C /dev/null './" + font + "'",
               dir.string());
  Console console{run.status, run.err, {}, {}, {}, {}};
  std::istringstream lines(Slurp(log));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string kind, word;
    words >> kind;
    if (kind == "set") {
      console.sets.push_back(line.substr(4));
      console.glyphs.clear();
    } else if (kind == "glyph") {
      words >> word;
      Picture rows;
      while (words >> word) rows.push_back(word);
      console.glyphs.push_back(rows);
    } else if (kind == "unimap-clear") {
      console.table.clear();
    } else if (kind == "unimap") {
      std::string code, glyph;
      words >> code >> glyph;
      console.table.emplace_back(std::stoi(code.substr(2), nullptr, 16), std::stoi(glyph));
    } else {
      console.other.push_back(line);
    }
  }
  return console;
}

// Checks that setfont loads the console font at path (in dir) as the console takes it:
// no warning, the first font given accepted, with our glyphs and our table as given.
void ExpectLoaded(const fs::path& dir, const std::string& path) {
  SCOPED_TRACE("setfont " + path);
  const PsfRead ours = ReadPsfBytes(Slurp(dir / path));
  const Console console = LoadInConsole(dir, path);
  EXPECT_EQ(console.status, 0);
  EXPECT_EQ(console.err, "");
  EXPECT_EQ(console.sets, std::vector<std::string>{std::to_string(ours.width) + " " +
                                                   std::to_string(ours.height) + " " +
                                                   std::to_string(ours.glyphs.size()) + " ok"});
  EXPECT_EQ(console.other, std::vector<std::string>{});
  EXPECT_EQ(console.glyphs, ours.glyphs);
  std::vector<std::pair<int, int>> table;
  for (std::size_t g = 0; g < ours.codes.size(); ++g)
    for (const int code : ours.codes[g]) table.emplace_back(code, static_cast<int>(g));
  EXPECT_EQ(console.table, table);
}

bool Blank(const Picture& picture) {
  return std::all_of(picture.begin(), picture.end(),
                     [](const std::string& row) { return row.find('#') == std::string::npos; });
}

TEST(ConsoleFonts, SetfontLoadsOurFontsAsTheConsoleTakesThem) {
  VQ_REQUIRE_TOOLS("setfont", "/usr/share/consolefonts/Lat15-Terminus12x6.psf.gz");
  ToolDirectory dir;
  const std::string work = dir.dir.Dir().string();
  // The sample font (8 x 16), as PSF 2 and PSF 1; a font 6 wide and one 10 wide made of
  // Terminus fonts; one whose space is lit, which position 32 must not show.
  dir.Put("lit.font",
          FontBuilder(5, 4).AllChars(5).Picture(0, {"#...#", ".....", ".....", "#...#"}).Build());
  const ToolResult made = RunShell(
      "velloquin-font to-psf '" SAMPLE_FONT_PATH
      "' sample.psf && "
      "velloquin-font to-psf '" SAMPLE_FONT_PATH
      "' sample1.psf --psf1 && "
      "velloquin-font from-psf /usr/share/consolefonts/Lat15-Terminus12x6.psf.gz six.font --quiet "
      "&& "
      "velloquin-font to-psf six.font six.psf && "
      "velloquin-font from-psf /usr/share/consolefonts/Lat15-Terminus18x10.psf.gz ten.font --quiet "
      "--height 16 --crop && "
      "velloquin-font to-psf ten.font ten.psf && "
      "velloquin-font to-psf lit.font lit.psf && "
      // Debian's own, which the console takes: the stand-in must take them as they are.
      "zcat /usr/share/consolefonts/Lat15-Terminus12x6.psf.gz > debian256.psf && "
      "zcat /usr/share/consolefonts/Uni2-Fixed16.psf.gz > debian512.psf",
      work);
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.err, "");
  for (const std::string psf : {"debian256.psf", "debian512.psf", "sample.psf", "sample1.psf",
                                "six.psf", "ten.psf", "lit.psf"})
    ExpectLoaded(dir.dir.Dir(), psf);
  EXPECT_EQ(ReadPsfBytes(Slurp(dir.In("six.psf"))).width, 6);
  EXPECT_EQ(ReadPsfBytes(Slurp(dir.In("ten.psf"))).width, 10);
}

// kbd's psfgettable listing ("0x041\tU+0041 U+0391 ..." a line): each glyph's codes.
std::vector<std::set<int>> TableListing(const std::string& dir, const std::string& font) {
  const ToolResult run = RunShell("psfgettable " + font, dir);
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::set<int>> table;
  for (const auto& [glyph, codes] : ParsePsfTableListing(run.out))
    if (!codes.empty()) table.emplace_back(codes.begin(), codes.end());
  std::sort(table.begin(), table.end());
  return table;
}

// A Terminus font gives one glyph many codes (U+0041, U+0391, U+0410 ...): from-psf and
// to-psf with no options give each glyph taken its every code, as kbd lists them.
TEST(ConsoleFonts, ATerminusFontKeepsEveryCodeOfItsGlyphs) {
  VQ_REQUIRE_TOOLS("psfgettable", "/usr/share/consolefonts/Lat15-Terminus16.psf.gz");
  ToolDirectory dir;
  const std::string work = dir.dir.Dir().string();
  const std::string original = "/usr/share/consolefonts/Lat15-Terminus16.psf.gz";
  const ToolResult run =
      RunShell("zcat " + original + " > original.psf && velloquin-font from-psf " + original +
                   " t.font --quiet && velloquin-font to-psf t.font t.psf",
               work);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::set<int>> theirs = TableListing(work, "original.psf"),
                                   ours = TableListing(work, "t.psf");
  EXPECT_EQ(theirs.size(), 256u);
  EXPECT_EQ(ours.size(), 241u) << "the glyphs a font has characters for";
  for (const std::set<int>& codes : ours)
    EXPECT_TRUE(std::binary_search(theirs.begin(), theirs.end(), codes))
        << "a glyph of " << *codes.begin();
  EXPECT_TRUE(
      std::binary_search(ours.begin(), ours.end(), std::set<int>{0x41, 0x391, 0x410, 0x24B6}));
}

// The first code in ascending order of each glyph, from U+0020 up, for the first 241
// glyphs: the glyphs from-psf takes with no options.
std::set<int> TakenGlyphs(const PsfRead& psf) {
  std::set<int> taken;
  for (const auto& [code, glyph] : psf.glyphOf)
    if (code >= 0x20 && taken.size() < 241) taken.insert(glyph);
  return taken;
}

TEST(ConsoleFonts, EveryFontThatFitsComesBackGlyphForGlyphAndLoads) {
  VQ_REQUIRE_TOOLS("zcat", "setfont", "/usr/share/consolefonts");
  const fs::path fonts = "/usr/share/consolefonts";
  std::vector<fs::path> paths;
  for (const auto& entry : fs::directory_iterator(fonts)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".psf") != std::string::npos) paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  TempFile dir(Bytes{}, "unused");
  const std::string work = dir.Dir().string();
  // Every original inflated by zcat, in one run: FONT.psf.gz as FONT.psf.gz.raw.
  fs::create_directory(dir.Dir() / "raw");
  ASSERT_EQ(RunShell("for font in " + fonts.string() +
                         "/*.psf*; do zcat -f \"$font\" > "
                         "\"raw/${font##*/}.raw\" || exit 1; done",
                     work)
                .status,
            0);
  int checked = 0, tooLarge = 0, shared = 0;
  for (const fs::path& path : paths) {
    SCOPED_TRACE(path.string());
    const PsfRead original =
        ReadPsfBytes(Slurp(dir.Dir() / "raw" / (path.filename().string() + ".raw")));
    ASSERT_NE(original.version, 0) << "not a console font";
    if (original.width > 16 || original.height > 16) {
      ++tooLarge;
      continue;
    }
    fs::remove(dir.Dir() / "x.font"), fs::remove(dir.Dir() / "x.font.props");
    // The original as it lies there, compressed, with no options; then to-psf.
    const ToolResult run = RunShell("velloquin-font from-psf '" + path.string() +
                                        "' x.font --quiet && velloquin-font to-psf x.font ours.psf",
                                    work);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    const PsfRead ours = ReadPsfBytes(Slurp(dir.Dir() / "ours.psf"));
    EXPECT_EQ(ours.version, 2);
    EXPECT_EQ(ours.width, original.width);
    EXPECT_EQ(ours.height, original.height);
    ASSERT_EQ(ours.glyphs.size(), 256u);
    // Each glyph taken comes back with every code the table gives it (as the code's
    // first glyph), and only those; position 32 is blank.
    std::map<std::set<int>, Picture> expected, got;
    for (const int g : TakenGlyphs(original)) {
      std::set<int> codes;
      for (const int code : original.codes[g])
        if (original.glyphOf.at(code) == g) codes.insert(code);
      expected[codes] = original.glyphs[g];
      shared += static_cast<int>(codes.size()) - 1;
    }
    for (std::size_t g = 0; g < ours.glyphs.size(); ++g) {
      if (ours.codes[g].empty()) {
        EXPECT_TRUE(Blank(ours.glyphs[g])) << "glyph " << g << " has no code";
        continue;
      }
      const std::set<int> codes(ours.codes[g].begin(), ours.codes[g].end());
      got[codes] = ours.glyphs[g];
      // A glyph with a code below 256 stands at one (but a lit space).
      const bool low = std::any_of(codes.begin(), codes.end(), [&](int code) {
        return code < 256 && (code != 32 || Blank(ours.glyphs[g]));
      });
      if (low) {
        EXPECT_TRUE(codes.count(static_cast<int>(g))) << "glyph " << g;
      }
    }
    EXPECT_TRUE(Blank(ours.glyphs[32]));
    EXPECT_EQ(got, expected);
    ExpectLoaded(dir.Dir(), "ours.psf");
    ++checked;
  }
  // console-setup-linux alone ships a few hundred fonts, most of them up to 16 x 16.
  EXPECT_GT(checked, 100);
  std::cout << checked << " console fonts checked (" << shared << " codes sharing a glyph), "
            << tooLarge << " larger than 16 x 16 left out\n";
}

TEST(ConsoleFonts, OursOfAnX11FontIsTheOneBdf2psfMakes) {
  VQ_REQUIRE_TOOLS("pcf2bdf", "bdf2psf", "/usr/share/fonts/X11/misc/9x15.pcf.gz");
  TempFile dir(Bytes{}, "unused");
  const std::string work = dir.Dir().string();
  // Printable ASCII, Latin-1 and the start of Latin Extended-A: 241 codes 9x15 has.
  const std::string list = "0x20-0x7E,0xA0-0x131";
  std::ofstream(dir.Dir() / "none.equivalents").close();
  std::ofstream set(dir.Dir() / "codes.set");
  for (int code = 0x20; code <= 0x131; ++code)
    if (code <= 0x7E || code >= 0xA0) set << "U+" << std::hex << code << "\n";
  set.close();
  const ToolResult made = RunShell(
      "zcat /usr/share/fonts/X11/misc/9x15.pcf.gz | pcf2bdf > original.bdf && "
      "bdf2psf --fb original.bdf none.equivalents codes.set 256 theirs.psf && "
      "velloquin-font from-bdf original.bdf x.font --quiet --ascent 12 --codes " +
          list +
          " && "
          "velloquin-font to-psf x.font ours.psf",
      work);
  ASSERT_EQ(made.status, 0) << made.out << made.err;
  const PsfRead theirs = ReadPsfBytes(Slurp(dir.Dir() / "theirs.psf"));
  const PsfRead ours = ReadPsfBytes(Slurp(dir.Dir() / "ours.psf"));
  EXPECT_EQ(ours.width, 9);
  EXPECT_EQ(theirs.width, 9);
  EXPECT_EQ(ours.height, 15);
  EXPECT_EQ(theirs.height, 15);
  EXPECT_EQ(ours.glyphOf.size(), 241u);
  EXPECT_EQ(theirs.glyphOf.size(), 241u);
  for (const auto& [code, glyph] : theirs.glyphOf) {
    const auto found = ours.glyphOf.find(code);
    ASSERT_NE(found, ours.glyphOf.end()) << "code " << code;
    EXPECT_EQ(ours.glyphs[found->second], theirs.glyphs[glyph]) << "code " << code;
  }
}

}  // namespace
