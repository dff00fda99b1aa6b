// velloquin-font render and diff run as a user runs them: text set in a font, and two
// fonts compared as the editor shows them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "FileText.h"
#include "FontBuilder.h"
#include "ImageRows.h"
#include "TempFile.h"
#include "ToolRun.h"

namespace {

namespace fs = std::filesystem;
using Picture = std::vector<std::string>;

std::string Joined(const Picture& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

// A 4 x 3 font, code point i + 32 for character i: 'A' (33) of width 3 with a pixel past
// its width, 'i' (73) of width 1 with a pixel below CharHeight, 'W' (55) of width 6,
// wider than MaxCharWidth, '`' (64) of width 0 with pixels; the rest blank, of width 2.
FontBuilder TestFont() {
  FontBuilder font(4, 3);
  font.AllChars(2);
  font.Char(33, 968 + 32 * 33, 3).Picture(33, {".#.#", "#.#.", "###."});
  font.Char(73, 968 + 32 * 73, 1).Picture(73, {"#", ".", "#", "#"});
  font.Char(55, 968 + 32 * 55, 6).Picture(55, {"#....#", "#.##.#", ".#..#."});
  font.Char(64, 968 + 32 * 64, 0).Picture(64, {"####", "####", "####"});
  return font;
}

class RenderDiffTest : public ::testing::Test, protected ToolDirectory {
 protected:
  void SetUp() override {
    Put("f.font", TestFont().Build());
    Put("narrow.font", FontBuilder(2, 2).AllChars(2).Build());
  }
  ToolResult Tool(const std::vector<std::string>& args) const {
    return RunTool(args, dir.Dir().string());
  }
};

TEST_F(RenderDiffTest, RenderSetsEachCharacterAtItsWidth) {
  const std::string one =
      "velloquin-font: warning: 1 character of the text is not in the font "
      "and is drawn as a box: U+0041\n";
  struct Case {
    std::vector<std::string> args;
    Picture picture;
    std::string err;
  };
  const std::vector<Case> cases = {
      // Hidden pixels stay hidden; the space is blank at its width.
      {{"f.font", "Ai A"}, {".#.#...#.", "#.#...#.#", "####..###"}, ""},
      // A newline starts a line CharHeight rows below; '`' has width 0 and draws nothing;
      // W is wider than MaxCharWidth; the shorter line is padded.
      {{"f.font", "W`i\nA"},
       {"#....##", "#.##.#.", ".#..#.#", ".#.....", "#.#....", "###...."},
       ""},
      // Codes the font lacks are boxes MaxCharWidth wide, the last column a gap.
      {{"f.font", "A\u2603\u4e2d\u2603"},
       {".#.###.###.###.", "#.##.#.#.#.#.#.", "######.###.###."},
       "velloquin-font: warning: 3 characters of the text are not in the font and are drawn "
       "as boxes: U+2603, U+4E2D\n"},
      // A box 2 columns wide is one lit column.
      {{"narrow.font", "\u2603!"},
       {"#...", "#..."},
       "velloquin-font: warning: 1 character of the text is not in the font and is drawn as a "
       "box: U+2603\n"},
      {{"f.font", "!", "--first-code", "0"}, {".#.", "#.#", "###"}, ""},
      {{"f.font", "\u4e2dA", "--codes", "0-32,0x4E2D"}, {".#.###.", "#.##.#.", "######."}, one},
      {{"f.font", "i", "--scale", "2"}, {"##", "##", "..", "..", "##", "##"}, ""},
      {{"f.font", "--", "-A"}, {"...#.", "..#.#", "..###"}, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"render"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ToolResult result = Tool(args);
    EXPECT_EQ(result.status, 0) << c.args[1] << ": " << result.err;
    EXPECT_EQ(result.out, Joined(c.picture)) << c.args[1];
    EXPECT_EQ(result.err, c.err) << c.args[1];
  }

  // The PNG holds the same picture, lit pixels black, each pixel an N x N square.
  const ToolResult png = Tool({"render", "f.font", "Ai", "out.png", "--scale", "2"});
  ASSERT_EQ(png.status, 0) << png.err;
  EXPECT_EQ(png.out + png.err, "");
  EXPECT_EQ(PngRows(In("out.png")),
            (Picture{"..##..##", "..##..##", "##..##..", "##..##..", "########", "########"}));
}

TEST_F(RenderDiffTest, RenderRefusesWhatItCannotDrawAndWritesNothing) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"f.font", ""},
       1,
       "velloquin-font: Nothing to draw: the text set in f.font is 0 x 3 pixels\n"},
      {{"f.font", "``", "out.png"},
       1,
       "velloquin-font: Nothing to draw: the text set in f.font is 0 x 3 pixels\n"},
      {{"f.font", std::string(200, 'W'), "out.png", "--scale", "64"},
       1,
       "velloquin-font: A picture of 76800 x 192 pixels is too large: the limit is 32767 pixels "
       "a side and 16777216 before --scale\n"},
      {{"missing.font", "A", "out.png"},
       1,
       "velloquin-font: Cannot open file missing.font (No such file or directory)\n"},
      {{"f.font", "caf\xe9", "out.png"},
       2,
       "velloquin-font: render: TEXT is not UTF-8: 'caf\\xe9'\n"},
      {{"f.font", "\xed\xa0\x80", "out.png"},
       2,
       "velloquin-font: render: TEXT is not UTF-8: '\\xed\\xa0\\x80'\n"},
      {{"f.font", "A", "out.png", "more"},
       2,
       "velloquin-font: render: too many arguments: expected FONT TEXT [OUT.png], got 'more'\n"},
      {{"f.font", "A", "--codes", "65", "--first-code", "0"},
       2,
       "velloquin-font: render: --first-code and --codes cannot be given together\n"},
      {{"f.font", "A", "out.png", "--scale", "65"},
       2,
       "velloquin-font: render: --scale must be a whole number from 1 to 64, not '65'\n"},
  };
  const auto before = FilesIn(dir.Dir());
  for (const Case& c : cases) {
    std::vector<std::string> args = {"render"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ToolResult result = Tool(args);
    EXPECT_EQ(result.status, c.status) << c.message;
    EXPECT_EQ(result.err.substr(0, result.err.find("Try '")), c.message);
    EXPECT_EQ(result.out, "") << c.message;
    EXPECT_TRUE(FilesIn(dir.Dir()) == before) << c.message;
  }
}

TEST_F(RenderDiffTest, DiffShowsWhatTheSheetDrawsSideBySide) {
  // The same characters laid out elsewhere, with pixels right of their width changed.
  FontBuilder moved = TestFont();
  moved.Char(33, 968 + 32 * 241, 3).Picture(33, {".#..", "#.##", "###."});
  Put("moved.font", moved.Build());
  // A pixel in row 10 of a font 3 rows high: the sheet draws it three cells down.
  FontBuilder low = TestFont();
  low.Picture(33, {".#.#", "#.#.", "###.", "", "", "", "", "", "", "", ".#"});
  Put("low.font", low.Build());
  // A pixel lit and one put out in A, i widened, W narrowed, MaxCharWidth changed.
  FontBuilder changed = TestFont();
  changed.Picture(33, {".#.", "###", "#.#"});
  changed.Char(73, 968 + 32 * 73, 2).Picture(73, {"##", ".#", "#."});
  changed.Char(55, 968 + 32 * 55, 4);
  Bytes changedBytes = changed.Build();
  changedBytes[0] = 5;
  Put("changed.font", changedBytes);
  // A taller CharHeight: i's pixel in row 3 moves from the cell below into its own, no
  // change of the character's pixels; dark rows are no change either.
  Bytes taller = TestFont().Build();
  taller[2] = 4;
  Put("taller.font", taller);

  struct Case {
    std::string a, b;
    int status;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"f.font", "f.font", 0, ""},
      {"f.font", "moved.font", 0, ""},
      {"f.font", "changed.font", 1,
       "f.font | changed.font\n"
       "MaxCharWidth 4 | 5\n"
       "\n"
       "char 33 width 3 | 3\n"
       ".#. | .#.\n"
       "#.# | #+#\n"
       "### | #-#\n"
       "\n"
       "char 55 width 6 | 4\n"
       "#....# | #... -\n"
       "#.##.# | #.## -\n"
       ".#..#. | .#..-\n"
       "\n"
       "char 73 width 1 | 2\n"
       "#  | #+\n"
       ".  | .+\n"
       "#  | #.\n"
       "#  | #.\n"  // row 3, drawn in the cell below
       "\n"},
      {"f.font", "low.font", 1,
       "f.font | low.font\n"
       "\n"
       "char 33 width 3 | 3\n"
       ".#. | .#.\n"
       "#.# | #.#\n"
       "### | ###\n"
       "    | ...\n"
       "    | ...\n"
       "    | ...\n"
       "    | ...\n"
       "    | ...\n"
       "    | ...\n"
       "    | ...\n"
       "    | .+.\n"
       "\n"},
      {"taller.font", "f.font", 1,
       "taller.font | f.font\n"
       "CharHeight 4 | 3\n"
       "\n"},
  };
  for (const Case& c : cases) {
    const ToolResult result = Tool({"diff", c.a, c.b});
    EXPECT_EQ(result.status, c.status) << c.a << " " << c.b << ": " << result.err;
    EXPECT_EQ(result.out, c.out) << c.a << " " << c.b;
    EXPECT_EQ(result.err, "") << c.a << " " << c.b;
  }
}

TEST_F(RenderDiffTest, DiffExitsWith2OnTrouble) {
  Put("short.font", Bytes(100, 0));
  struct Case {
    std::string commandLine;
    int status;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"velloquin-font diff - f.font < f.font", 0, ""},
      {"velloquin-font diff f.font missing.font", 2,
       "velloquin-font: Cannot open file missing.font (No such file or directory)\n"},
      {"velloquin-font diff short.font f.font", 2,
       "velloquin-font: short.font does not look like a font file: it has 100 bytes, fewer "
       "than the 968 of the header and table (--force reads it anyway)\n"},
      {"flock f.font velloquin-font diff f.font f.font", 0,
       "velloquin-font: warning: f.font is locked by another process; it is read as it stands\n"
       "velloquin-font: warning: f.font is locked by another process; it is read as it stands\n"},
      {"velloquin-font diff f.font narrow.font > /dev/full", 2,
       "velloquin-font: Cannot write the standard output (No space left on device)\n"},
      {"velloquin-font diff f.font", 2,
       "velloquin-font: diff: missing arguments: expected A B\n"
       "Try 'velloquin-font diff --help' for more information.\n"},
  };
  const auto before = FilesIn(dir.Dir());
  for (const Case& c : cases) {
    const ToolResult result = RunShell(c.commandLine, dir.Dir().string());
    EXPECT_EQ(result.status, c.status) << c.commandLine;
    EXPECT_EQ(result.err, c.err) << c.commandLine;
    EXPECT_TRUE(FilesIn(dir.Dir()) == before) << c.commandLine;
  }
}

}  // namespace
