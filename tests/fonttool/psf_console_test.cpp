// Console fonts nobody here made: every font of /usr/share/consolefonts (console-setup
// and kbd) that fits 16 x 16 goes through from-psf and to-psf and must come back glyph
// for glyph, code for code, as kbd's psfxtable lists the table; and our console font of
// X11's 9x15 must be the one bdf2psf makes of the same BDF. The expected glyphs always
// come from the original file, read by the test's own reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "FileText.h"
#include "PsfRead.h"
#include "TempFile.h"
#include "ToolRun.h"

namespace {

namespace fs = std::filesystem;

// The codes that from-psf is asked for: of the first 241 glyphs that some code names
// first, in the font's order, that code (the first the table gives the glyph). A font
// with more such glyphs loses the rest; with fewer, all are taken.
std::vector<int> PickCodes(const PsfRead& psf) {
  std::vector<int> codes;
  for (std::size_t g = 0; g < psf.codes.size() && codes.size() < 241; ++g) {
    for (int code : psf.codes[g]) {
      if (psf.glyphOf.at(code) == static_cast<int>(g)) {
        codes.push_back(code);
        break;
      }
    }
  }
  return codes;
}

TEST(ConsoleFonts, EveryFontThatFitsComesBackGlyphForGlyph) {
  for (const char* program : {"psfxtable", "zcat"})
    ASSERT_EQ(RunShell(std::string("command -v ") + program, "/").status, 0) << program << " is missing";
  const fs::path fonts = "/usr/share/consolefonts";
  ASSERT_TRUE(fs::is_directory(fonts)) << "console-setup-linux is missing (./test.sh installs it)";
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
  ASSERT_EQ(RunShell("for font in " + fonts.string() + "/*.psf*; do zcat -f \"$font\" > "
                     "\"raw/${font##*/}.raw\" || exit 1; done", work).status, 0);
  int checked = 0, tooLarge = 0;
  for (const fs::path& path : paths) {
    SCOPED_TRACE(path.string());
    const PsfRead original =
        ReadPsfBytes(Slurp(dir.Dir() / "raw" / (path.filename().string() + ".raw")));
    ASSERT_NE(original.version, 0) << "not a console font";
    if (original.width > 16 || original.height > 16) {
      ++tooLarge;
      continue;
    }
    const std::vector<int> codes = PickCodes(original);
    ASSERT_FALSE(codes.empty());
    std::string list;
    for (int code : codes) list += (list.empty() ? "" : ",") + std::to_string(code);
    fs::remove(dir.Dir() / "x.font"), fs::remove(dir.Dir() / "x.font.props");
    // The original as it lies there, compressed; then to-psf, and kbd's listing of our
    // table.
    const ToolResult run = RunShell("velloquin-font from-psf '" + path.string() +
                                        "' x.font --quiet --codes " + list +
                                        " && velloquin-font to-psf x.font ours.psf"
                                        " && psfxtable -i ours.psf -ot table.txt",
                                    work);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    const PsfRead ours = ReadPsfBytes(Slurp(dir.Dir() / "ours.psf"));
    EXPECT_EQ(ours.version, 2);
    EXPECT_EQ(ours.width, original.width);
    EXPECT_EQ(ours.height, original.height);
    EXPECT_EQ(ours.glyphs.size(), codes.size());
    EXPECT_EQ(ours.glyphOf.size(), codes.size()) << "the codes asked for and no others";
    for (int code : codes) {
      const auto found = ours.glyphOf.find(code);
      ASSERT_NE(found, ours.glyphOf.end()) << "code " << code;
      EXPECT_EQ(ours.glyphs[found->second], original.glyphs[original.glyphOf.at(code)]) << "code " << code;
    }
    // kbd reads the table as we wrote it: glyph i has the i-th code.
    std::map<int, std::vector<int>> expected;
    for (std::size_t i = 0; i < codes.size(); ++i) expected[static_cast<int>(i)] = {codes[i]};
    EXPECT_EQ(ParsePsfTableListing(Slurp(dir.Dir() / "table.txt")), expected);
    ++checked;
  }
  // console-setup-linux alone ships a few hundred fonts, most of them up to 16 x 16.
  EXPECT_GT(checked, 100);
  std::cout << checked << " console fonts checked, " << tooLarge << " larger than 16 x 16 left out\n";
}

TEST(ConsoleFonts, OursOfAnX11FontIsTheOneBdf2psfMakes) {
  for (const char* program : {"pcf2bdf", "bdf2psf"})
    ASSERT_EQ(RunShell(std::string("command -v ") + program, "/").status, 0) << program << " is missing";
  TempFile dir(Bytes{}, "unused");
  const std::string work = dir.Dir().string();
  // Printable ASCII, Latin-1 and the start of Latin Extended-A: 241 codes 9x15 has.
  const std::string list = "0x20-0x7E,0xA0-0x131";
  std::ofstream(dir.Dir() / "none.equivalents");
  std::ofstream set(dir.Dir() / "codes.set");
  for (int code = 0x20; code <= 0x131; ++code)
    if (code <= 0x7E || code >= 0xA0) set << "U+" << std::hex << code << "\n";
  set.close();
  const ToolResult made = RunShell(
      "zcat /usr/share/fonts/X11/misc/9x15.pcf.gz | pcf2bdf > original.bdf && "
      "bdf2psf --fb original.bdf none.equivalents codes.set 256 theirs.psf && "
      "velloquin-font from-bdf original.bdf x.font --quiet --ascent 12 --codes " + list + " && "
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
