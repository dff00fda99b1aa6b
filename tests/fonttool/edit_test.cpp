// edit as a user runs it: the operations in the order given, checked with show's text,
// and every refusal leaving the font as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "FileText.h"
#include "ToolRun.h"

namespace {

namespace fs = std::filesystem;

class EditTest : public ::testing::Test {
 protected:
  ToolResult Run(const std::string& commandLine) const {
    return RunShell(commandLine, dir.dir.Dir().string());
  }
  // A font of MaxCharWidth 6 and CharHeight height from show's text: chars holds the
  // lines of its first characters (the others are blank, of width 0), props its
  // properties file.
  void MakeFont(const std::string& name, const std::string& chars, const std::string& props,
                int height = 4) {
    std::string text = "MaxCharWidth 6 CharHeight " + std::to_string(height) + "\n" + chars;
    for (int i = static_cast<int>(std::count(chars.begin(), chars.end(), 'c')); i < 241; ++i)
      text += "char " + std::to_string(i) + " offset 0 width 0\n";
    dir.Put(name + ".txt", text);
    ASSERT_EQ(Run("velloquin-font from-text " + name + ".txt " + name).status, 0);
    if (!props.empty()) dir.Put(name + ".props", props);
  }
  // The names of the files in the test's directory.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.dir.Dir()))
      names.insert(entry.path().filename().string());
    return names;
  }
  // Characters 0 and 1 of f.font as show prints them, without its header.
  std::string Shown(const std::string& font = "f.font") const {
    const ToolResult shown = Run("velloquin-font show " + font + " 0 1");
    EXPECT_EQ(shown.status, 0) << shown.err;
    return shown.out.substr(shown.out.find("char 0"));
  }
  ToolDirectory dir;
};

// Character 0 (U+0041) is an L 4 wide, character 1 (U+0042) a dot 2 wide.
const std::string Chars =
    "char 0 offset 0 width 4\n#...\n#...\n#...\n###.\n"
    "char 1 offset 0 width 2\n.#\n..\n..\n..\n";

TEST_F(EditTest, AppliesTheOperationsInTheOrderGivenToEveryCharacterNamed) {
  struct Case {
    std::string operations;
    std::string expected;  // characters 0 and 1 as show prints them
  };
  const std::vector<Case> cases = {
      {"--flip h",
       "char 0 U+0041 offset 968 width 4\n...#\n...#\n...#\n.###\n\n"
       "char 1 U+0042 offset 1000 width 2\n#.\n..\n..\n..\n\n"},
      {"--flip v --invert",
       "char 0 U+0041 offset 968 width 4\n...#\n.###\n.###\n.###\n\n"
       "char 1 U+0042 offset 1000 width 2\n##\n##\n##\n#.\n\n"},
      // The order matters: shifted right then fitted, or fitted then shifted.
      {"--shift right=2 --width fit",
       "char 0 U+0041 offset 968 width 5\n..#..\n..#..\n..#..\n..###\n\n"
       "char 1 U+0042 offset 1000 width 4\n...#\n....\n....\n....\n\n"},
      {"--width fit --shift right=2",
       "char 0 U+0041 offset 968 width 3\n..#\n..#\n..#\n..#\n\n"
       "char 1 U+0042 offset 1000 width 2\n..\n..\n..\n..\n\n"},
      {"--shift=down --clear --width 1",
       "char 0 U+0041 offset 968 width 1\n.\n.\n.\n.\n\n"
       "char 1 U+0042 offset 1000 width 1\n.\n.\n.\n.\n\n"},
  };
  for (const Case& c : cases) {
    fs::remove(dir.In("f.font"));
    fs::remove(dir.In("f.font.props"));
    MakeFont("f.font", Chars, "codes 0x41-0x43\n");
    // The same characters named three ways, one of them twice: each is changed once.
    const ToolResult edit = Run("velloquin-font edit f.font 0 U+0041-U+0042 1 " + c.operations);
    ASSERT_EQ(edit.status, 0) << c.operations << ": " << edit.err;
    EXPECT_EQ(edit.err, "") << c.operations;
    EXPECT_EQ(Shown(), c.expected) << c.operations;
  }
}

TEST_F(EditTest, FromTakesTheSameCharacterOfAnotherFontByCodeOrByIndex) {
  // o.font holds U+0042 as its character 0 and a bar as its character 1.
  MakeFont("o.font",
           "char 0 offset 0 width 3\n###\n#.#\n###\n...\n"
           "char 1 offset 0 width 1\n#\n#\n#\n#\n",
           "");
  const std::string byIndex =
      "char 0 U+0041 offset 968 width 3\n###\n#.#\n###\n...\n\n"
      "char 1 U+0042 offset 1000 width 1\n#\n#\n#\n#\n\n";
  MakeFont("f.font", Chars, "codes 0x41-0x43\n");
  // Without codes in o.font.props: by index.
  ASSERT_EQ(Run("velloquin-font edit f.font 0-1 --from o.font").status, 0);
  EXPECT_EQ(Shown(), byIndex);
  // With codes in both: by code; a code o.font lacks is refused, naming it.
  dir.Put("o.font.props", "codes 0x42,0x41\n");
  ASSERT_EQ(Run("velloquin-font edit f.font 0-1 --from o.font --flip h").status, 0);
  EXPECT_EQ(Shown(),
            "char 0 U+0041 offset 968 width 1\n#\n#\n#\n#\n\n"
            "char 1 U+0042 offset 1000 width 3\n###\n#.#\n###\n...\n\n");
  const ToolResult missing = Run("velloquin-font edit f.font 2 --from o.font");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("o.font has no character of code U+0043"), std::string::npos)
      << missing.err;
}

TEST_F(EditTest, RefusalsLeaveTheFontAsItWas) {
  MakeFont("f.font", Chars, "codes 0x41-0x43\n");
  fs::permissions(dir.In("f.font"), fs::perms::owner_read | fs::perms::owner_write);
  const std::string before = Slurp(dir.In("f.font"));
  const std::set<std::string> namesBefore = Names();
  struct Case {
    std::string command;
    int status;
    std::string message;  // in standard error
  };
  const std::vector<Case> cases = {
      {"velloquin-font edit f.font 0 --shift left", 1,
       "1 glyph does not fit (--crop cuts them to fit):\n  character 0 (U+0041): --shift left "
       "moves lit pixels out of the 16 x 16 bitmap\n"},
      {"velloquin-font edit f.font 0-1 --shift up=3 --shift up", 1,
       "2 glyphs do not fit (--crop cuts them to fit):\n  character 0 (U+0041): --shift up=3 moves "
       "lit pixels out of the 16 x 16 bitmap; --shift up moves lit pixels out of the 16 x 16 "
       "bitmap\n  character 1 (U+0042): --shift up=3"},
      {"velloquin-font edit f.font 0 --shift right=10 --width fit", 1,
       "character 0 (U+0041): width 13 is above MaxCharWidth 6"},
      {"velloquin-font edit f.font 0 --width 7", 2,
       "--width must be fit or from 0 to the font's MaxCharWidth 6, not 7"},
      {"velloquin-font edit f.font 0 --shift left=17", 2,
       "the steps of --shift must be a whole number from 1 to 16"},
      {"velloquin-font edit f.font 0 --shift sideways", 2,
       "--shift takes left, right, up or down[=N]"},
      {"velloquin-font edit f.font 0 --flip x", 2, "--flip takes h or v"},
      {"velloquin-font edit f.font 0 --crop", 2, "no operation given"},
      {"velloquin-font edit f.font --invert", 2, "missing arguments: expected FONT CHARS..."},
      {"velloquin-font edit f.font U+0044 --invert", 1, "no character of code U+0044"},
      {"velloquin-font edit f.font 0 --from f.font", 1, "Cannot write file f.font"},
      {"velloquin-font edit - 0 --invert < f.font", 2, "it cannot be the standard input"},
      {"flock -x f.font velloquin-font edit f.font 0 --invert", 1, "locked by another process"},
      // The new font is 8680 bytes, past a file size limit of 4 KiB: its write fails.
      {"ulimit -f 4 && velloquin-font edit f.font 0 --invert", 1,
       "Cannot write file f.font (File too large)"},
  };
  for (const Case& c : cases) {
    const ToolResult run = Run(c.command);
    EXPECT_EQ(run.status, c.status) << c.command << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.command << ": " << run.err;
    EXPECT_EQ(Slurp(dir.In("f.font")), before) << c.command;
  }
  // And no temporary file is left behind.
  EXPECT_EQ(Names(), namesBefore);

  // A font 3 rows tall takes no character with a lit pixel in row 3.
  ASSERT_EQ(Run("velloquin-font new short.font --max-width 6 --height 3").status, 0);
  const std::string shortBefore = Slurp(dir.In("short.font"));
  const ToolResult below = Run("velloquin-font edit short.font 0 --from f.font");
  EXPECT_EQ(below.status, 1);
  EXPECT_NE(below.err.find(
                "character 0 (U+0020): lit pixels in row 3, below row 2, the last of CharHeight"),
            std::string::npos)
      << below.err;
  EXPECT_EQ(Slurp(dir.In("short.font")), shortBefore);

  // --crop drops what does not fit, says so, and the new file keeps the permissions.
  const ToolResult cropped = Run("velloquin-font edit f.font 0 --shift left --crop");
  ASSERT_EQ(cropped.status, 0) << cropped.err;
  EXPECT_NE(cropped.err.find("warning: cropped character 0 (U+0041): --shift left"),
            std::string::npos)
      << cropped.err;
  EXPECT_EQ(Shown().substr(0, Shown().find("char 1")),
            "char 0 U+0041 offset 968 width 4\n....\n....\n....\n##..\n\n");
  EXPECT_EQ(fs::status(dir.In("f.font")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// Whether a character fits is decided on the result of all its operations, and lit
// pixels below CharHeight, which render and every outside format drop, never fit
// unless the character had them before.
TEST_F(EditTest, FitIsDecidedOnTheResult) {
  // t.font, 6 rows tall, holds the L two rows lower as its character 0.
  MakeFont("t.font", "char 0 offset 0 width 4\n....\n....\n#...\n#...\n#...\n###.\n", "", 6);
  const std::string tall = Slurp(dir.In("t.font"));
  // h.font is the same font read as 4 rows tall: its L's foot lies below CharHeight, as
  // the editor keeps it.
  dir.Put("h.font", tall.substr(0, 2) + '\x04' + tall.substr(3));
  struct Case {
    std::string operations;
    int status;
    std::string err;       // all of standard error
    std::string expected;  // character 0 as show prints it, when the edit is done
  };
  const std::string L = "char 0 U+0041 offset 968 width 4\n#...\n#...\n#...\n###.\n\n";
  const std::string refused = "velloquin-font: 1 glyph does not fit (--crop cuts them to fit):\n  ";
  const std::vector<Case> cases = {
      {"--shift down", 1,
       refused + "character 0 (U+0041): lit pixels in row 4, below row 3, the last of CharHeight\n",
       ""},
      {"--from t.font", 1,
       refused + "character 0 (U+0041): lit pixels in rows 4..5, below row 3, the last of "
                 "CharHeight\n",
       ""},
      // Below CharHeight for a step, back up by the next.
      {"--shift down=2 --shift up=2", 0, "", L},
      {"--from t.font --shift up=2", 0, "", L},
      {"--shift down=2 --crop", 0,
       "velloquin-font: warning: cropped character 0 (U+0041): lit pixels in rows 4..5, below "
       "row 3, the last of CharHeight\n",
       "char 0 U+0041 offset 968 width 4\n....\n....\n#...\n#...\n\n"},
  };
  for (const Case& c : cases) {
    fs::remove(dir.In("f.font"));
    fs::remove(dir.In("f.font.props"));
    MakeFont("f.font", Chars, "codes 0x41-0x43\n");
    const std::string before = Slurp(dir.In("f.font"));
    const ToolResult edit = Run("velloquin-font edit f.font 0 " + c.operations);
    EXPECT_EQ(edit.status, c.status) << c.operations;
    EXPECT_EQ(edit.err, c.err) << c.operations;
    if (c.status != 0) {
      EXPECT_EQ(Slurp(dir.In("f.font")), before) << c.operations;
    } else {
      EXPECT_EQ(Shown().substr(0, Shown().find("char 1")), c.expected) << c.operations;
    }
  }

  // Pixels the character had below CharHeight before stay where they are.
  const ToolResult inverted = Run("velloquin-font edit h.font 0 --invert");
  ASSERT_EQ(inverted.status, 0) << inverted.err;
  const std::string after = Slurp(dir.In("h.font"));
  dir.Put("h.font", after.substr(0, 2) + '\x06' + after.substr(3));
  EXPECT_EQ(Shown("h.font").substr(0, Shown("h.font").find("char 1")),
            "char 0 U+0020 offset 968 width 4\n####\n####\n.###\n.###\n#...\n###.\n\n");
}

}  // namespace
