// The properties file beside a font as the user meets it: written with new fonts,
// read as the defaults of the reading commands (options win), changed by props alone,
// carried by the text format, refused with its line when malformed.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>

#include "FileText.h"
#include "TempFile.h"
#include "ToolRun.h"

namespace {

namespace fs = std::filesystem;

class PropertiesTest : public ::testing::Test {
 protected:
  std::string In(const std::string& name) const { return dir.In(name); }
  ToolResult Run(const std::string& commandLine) const {
    return RunShell(commandLine, dir.dir.Dir().string());
  }
  // A 4 x 3 font whose character 0 has its top-left pixel lit, described by props.
  void MakeFont(const std::string& props) {
    ASSERT_EQ(Run("velloquin-font new f.font --max-width 4 --height 3").status, 0);
    std::string text = "MaxCharWidth 4 CharHeight 3\n\nchar 0 offset 0 width 4\n#...\n....\n....\n";
    for (int i = 1; i < 241; ++i) text += "char " + std::to_string(i) + " offset 0 width 0\n";
    dir.Put("f.txt", text);
    fs::remove(In("f.font"));
    ASSERT_EQ(Run("velloquin-font from-text f.txt f.font").status, 0);
    fs::remove(In("f.txt"));
    if (!props.empty()) dir.Put("f.font.props", props);
  }
  ToolDirectory dir;
};

TEST_F(PropertiesTest, TheFileGivesTheDefaultsAndOptionsWin) {
  MakeFont("# made by hand\ncodes 0x41-0x43, 0x2022\nascent 2\nfamily Tiny Sans\nweight Bold\n");
  struct Case {
    std::string options;
    std::vector<std::string> expected;  // in the BDF written
  };
  const std::vector<Case> cases = {
      {"", {"ENCODING 65\n", "FONT_ASCENT 2\n", "FONT_DESCENT 1\n", "FAMILY_NAME \"Tiny Sans\"\n",
            "WEIGHT_NAME \"Bold\"\n"}},
      {"--first-code 48", {"ENCODING 48\n", "FONT_ASCENT 2\n"}},
      {"--codes 0x30", {"ENCODING 48\n", "FAMILY_NAME \"Tiny Sans\"\n"}},
      {"--ascent 3 --family Other --weight Light",
       {"ENCODING 65\n", "FONT_ASCENT 3\n", "FONT_DESCENT 0\n", "FAMILY_NAME \"Other\"\n",
        "WEIGHT_NAME \"Light\"\n"}},
  };
  for (const Case& c : cases) {
    const ToolResult made = Run("velloquin-font to-bdf f.font out.bdf --quiet " + c.options);
    ASSERT_EQ(made.status, 0) << c.options << ": " << made.err;
    const std::string bdf = Slurp(In("out.bdf"));
    for (const std::string& line : c.expected) EXPECT_NE(bdf.find(line), std::string::npos) << c.options << ": " << line;
  }
  // The other readers: show by code, render and to-c.
  EXPECT_EQ(Run("velloquin-font show f.font U+0041").out,
            "MaxCharWidth 4 CharHeight 3\ncodes 0x41-0x43,0x2022\nascent 2\nfamily Tiny Sans\n"
            "weight Bold\n\nchar 0 U+0041 offset 968 width 4\n#...\n....\n....\n\n");
  EXPECT_EQ(Run("velloquin-font render f.font A").out, "#...\n....\n....\n");
  EXPECT_EQ(Run("velloquin-font render f.font A --first-code 32").status, 1) << "no character for A";
  ASSERT_EQ(Run("velloquin-font to-c f.font f.h").status, 0);
  EXPECT_NE(Slurp(In("f.h")).find("#define f_ASCENT 2 "), std::string::npos);
  const ToolResult missing = Run("velloquin-font show f.font U+0020");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err,
            "velloquin-font: The font has no character of code U+0020 (its codes are "
            "0x41-0x43,0x2022)\n");
}

// Reviewing a change in git with the recipes of show's and diff's help. git hands a
// textconv or a difftool a copy of the font without its properties file (and the
// working tree's font itself, with them), so only --no-props gives both sides alike:
// a flip of two pixels shows as those two rows, and as those two pixels.
TEST_F(PropertiesTest, GitShowsJustTheEditOfAFont) {
  VQ_REQUIRE_TOOLS("git");
  dir.Put("f.font", Slurp(SAMPLE_FONT_PATH));
  dir.Put("f.font.props", std::string("codes 0x20-0x7E,0xA0-0x131\nascent 12\n"));
  // No setting of the user's or the system's: only the repository's own.
  const std::string git = "GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null git ";
  const ToolResult made = Run(
      git + "init -q . && " + git + "config diff.velloquin.textconv 'velloquin-font show --no-props' && " +
      git + "config diff.velloquin.xfuncname '^char .*' && echo '*.font diff=velloquin' > .gitattributes && " +
      git + "add . && " + git + "-c user.name=Test -c user.email=test@example.org commit -q -m font");
  ASSERT_EQ(made.status, 0) << made.out << made.err;

  // Character 33 ("A", at 2024): row 6 column 0 lit, row 9 column 3 lit.
  std::string font = Slurp(In("f.font"));
  ASSERT_EQ(font.substr(4 + 4 * 33, 2), std::string("\xE8\x07", 2));
  for (const int at : {2024 + 2 * 6 + 1, 2024 + 2 * 9 + 1})
    font[at] = static_cast<char>(font[at] ^ (at == 2024 + 13 ? 0x80 : 0x10));
  dir.Put("f.font", font);

  const ToolResult text = Run(git + "diff");
  ASSERT_EQ(text.status, 0) << text.err;
  // The rows as git aligns them: the lines of "A" that repeat make it pair them so.
  EXPECT_EQ(std::regex_replace(text.out, std::regex("\nindex [^\n]*"), ""),
            "diff --git a/f.font b/f.font\n"
            "--- a/f.font\n"
            "+++ b/f.font\n"
            "@@ -601,10 +601,10 @@ char 33 offset 2024 width 8\n"
            " ........\n"
            " ....#...\n"
            " ...#.#..\n"
            "+#..#.#..\n"
            " ...#.#..\n"
            "-...#.#..\n"
            "-..#...#.\n"
            " ..#...#.\n"
            "+..##..#.\n"
            " ..#####.\n"
            " .##...##\n"
            " .#.....#\n");

  const ToolResult pixels = Run(git + "difftool -y -x 'velloquin-font diff --no-props' -- '*.font'");
  ASSERT_EQ(pixels.status, 0) << pixels.err;
  EXPECT_EQ(std::regex_replace(pixels.out, std::regex("^[^\n]* \\| f.font\n"), "OLD | f.font\n"),
            "OLD | f.font\n"
            "\n"
            "char 33 width 8 | 8\n"
            "........ | ........\n"
            "........ | ........\n"
            "........ | ........\n"
            "........ | ........\n"
            "....#... | ....#...\n"
            "...#.#.. | ...#.#..\n"
            "...#.#.. | +..#.#..\n"
            "...#.#.. | ...#.#..\n"
            "..#...#. | ..#...#.\n"
            "..#...#. | ..#+..#.\n"
            "..#####. | ..#####.\n"
            ".##...## | .##...##\n"
            ".#.....# | .#.....#\n"
            "........ | ........\n"
            "........ | ........\n"
            "........ | ........\n"
            "\n");
}

TEST_F(PropertiesTest, AMalformedFileIsRefusedWithItsLineAndNothingIsWritten) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ascent 2\nsize 3\n",
       "2: unknown key 'size' (known: codes, first-code, shared-codes, ascent, family, weight)"},
      {"\n\nascent\n", "3: 'ascent' has no value"},
      {"ascent 2\nascent 3\n", "2: 'ascent' is given twice"},
      {"codes 0x41\nfirst-code 3\n", "2: 'first-code' and 'codes' cannot be given together"},
      {"first-code 3\n\ncodes 0x41\n", "3: 'codes' and 'first-code' cannot be given together"},
      {"codes 0x41\ncodes 0x42\n", "2: 'codes' is given twice"},
      {"ascent x\n", "1: ascent must be a whole number from 0 to 65535, not 'x'"},
      {"codes 0x41,0x41\n", "1: codes '0x41,0x41' holds code 0x41 twice"},
      {"codes 0x41-0x40\n", "1: the end of '0x41-0x40' in codes must be a whole number from 65 to 1114111, not '0x40'"},
      {"family Bad\x1B[1m\n", "1: 'family' holds control characters or bytes that are not UTF-8"},
      {"shared-codes 0x41=0x391;0x42=0x391\n", "1: shared-codes holds code 0x391 twice"},
      {"shared-codes 0x41=0x42;0x42=0x43\n", "1: shared-codes holds code 0x42 twice"},
      {"shared-codes 0x41\n", "1: shared-codes group '0x41' is not CODE=LIST"},
      {"shared-codes 0x41=0x391,\n", "1: shared-codes group '0x41=0x391,' has an empty entry"},
      {"shared-codes 0x41=0-0x10FFFF\n", "1: shared-codes holds more than 4096 codes"},
      // Parses, but the baseline lies below the font's 3 rows: refused where it is used.
      {"ascent 4\n", ""},
  };
  for (const auto& [props, error] : cases) {
    MakeFont(props);
    const auto before = FilesIn(dir.dir.Dir());
    std::vector<std::string> commands = {"to-bdf f.font out.bdf", "to-c f.font out.h"};
    if (!error.empty()) {
      for (const char* more : {"show f.font", "render f.font A out.png", "props f.font --weight Bold"})
        commands.push_back(more);
    }
    for (const std::string& command : commands) {
      const ToolResult result = Run("velloquin-font " + command);
      EXPECT_EQ(result.status, 1) << command << " " << props;
      EXPECT_EQ(result.err, error.empty() ? "velloquin-font: f.font.props gives ascent 4, above the "
                                            "CharHeight 3 of f.font\n"
                                          : "velloquin-font: f.font.props:" + error + "\n")
          << command;
      EXPECT_EQ(result.out, "") << command;
      EXPECT_EQ(FilesIn(dir.dir.Dir()), before) << command << " " << props;
    }
    fs::remove(In("f.font"));
    fs::remove(In("f.font.props"));
  }
}

TEST_F(PropertiesTest, AnExistingPropertiesFileRefusesANewFont) {
  MakeFont("");
  ASSERT_EQ(Run("velloquin-font to-bdf f.font f.bdf && velloquin-font show f.font > f.txt").status, 0);
  dir.Put("n.font.props", "ascent 1\n");
  const auto before = FilesIn(dir.dir.Dir());
  for (const std::string command : {"new n.font --max-width 2 --height 2",
                                    "from-bdf f.bdf n.font", "from-text f.txt n.font"}) {
    const ToolResult result = Run("velloquin-font " + command);
    EXPECT_EQ(result.status, 1) << command;
    EXPECT_EQ(result.err, "velloquin-font: Cannot create file n.font.props (File exists)\n") << command;
    EXPECT_EQ(FilesIn(dir.dir.Dir()), before) << command;
  }
}

TEST_F(PropertiesTest, PropsPrintsTheDefaultsAndChangesOnlyTheProperties) {
  MakeFont("");
  const auto before = FilesIn(dir.dir.Dir());
  EXPECT_EQ(Run("velloquin-font props f.font").out,
            "# first-code 32 (default)\n# ascent 3 (default: CharHeight)\n"
            "# family f (default: the font file's name)\n# weight Medium (default)\n");
  ASSERT_EQ(Run("velloquin-font props f.font --ascent 2 --codes 0x41-0x5A").status, 0);
  ASSERT_EQ(Run("velloquin-font props f.font --family 'Tiny' --weight Bold").status, 0);
  const std::string props = "codes 0x41-0x5A\nascent 2\nfamily Tiny\nweight Bold\n";
  EXPECT_EQ(Run("velloquin-font props f.font").out, props);
  EXPECT_NE(Slurp(In("f.font.props")).find("\n" + props), std::string::npos);
  auto after = FilesIn(dir.dir.Dir());
  after.erase("f.font.props");
  EXPECT_EQ(after, before) << "only the properties file is new";
  const ToolResult high = Run("velloquin-font props f.font --ascent 4");
  EXPECT_EQ(high.status, 2);
  EXPECT_EQ(Run("velloquin-font props f.font").out, props) << "a refused change changes nothing";
}

TEST_F(PropertiesTest, TheTextCarriesThemBothWays) {
  VQ_REQUIRE_TOOLS("pcf2bdf", "/usr/share/fonts/X11/misc/6x13.pcf.gz");
  ASSERT_EQ(Run("zcat /usr/share/fonts/X11/misc/6x13.pcf.gz | pcf2bdf > o.bdf").status, 0);
  for (const std::string options : {"--codes 0x20-0x7E,0xA0-0x131 --ascent 11", "--first-code 0x2500 --ascent 9 --crop"}) {
    const ToolResult in = Run("velloquin-font from-bdf o.bdf F.font --quiet " + options);
    ASSERT_EQ(in.status, 0) << in.err;
    const ToolResult back = Run("velloquin-font show F.font | velloquin-font from-text - G.font");
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(Slurp(In("G.font")), Slurp(In("F.font"))) << options;
    EXPECT_EQ(Slurp(In("G.font.props")), Slurp(In("F.font.props"))) << options;
    EXPECT_EQ(Run("velloquin-font diff F.font G.font").status, 0) << options;
    for (const std::string name : {"F.font", "F.font.props", "G.font", "G.font.props"}) fs::remove(In(name));
  }
  // diff names the properties that differ as it names the header values.
  ASSERT_EQ(Run("velloquin-font from-bdf o.bdf F.font --quiet --ascent 11 --codes 0x20-0x7E").status, 0);
  ASSERT_EQ(Run("cp F.font G.font && velloquin-font props G.font --ascent 10 --family Other").status, 0);
  const ToolResult differ = Run("velloquin-font diff F.font G.font");
  EXPECT_EQ(differ.status, 1);
  EXPECT_EQ(differ.out, "F.font | G.font\ncodes 0x20-0x7E | (none)\nascent 11 | 10\nfamily Fixed | Other\n"
                        "weight Medium | (none)\n\n");
  for (const std::string name : {"F.font", "F.font.props", "G.font", "G.font.props"}) fs::remove(In(name));

  // A font without properties gives a text without them, and a font without them back.
  ASSERT_EQ(Run("velloquin-font new F.font --max-width 2 --height 2").status, 0);
  ASSERT_EQ(Run("velloquin-font show F.font | velloquin-font from-text - G.font").status, 0);
  EXPECT_FALSE(fs::exists(In("G.font.props")));
  // A malformed property line, or a char line whose code is not the header's, is
  // refused naming its line.
  const std::string font = Run("velloquin-font show F.font").out;
  ASSERT_EQ(font.rfind("MaxCharWidth 2 CharHeight 2\n\nchar 0 U+0020 offset 968 width 2\n", 0), 0u);
  const std::string rest = font.substr(font.find("char 1 "));
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"ascent 1\nascent 2\n\n", "3: 'ascent' is given twice"},
      {"\nchar 0 U+0041 offset 968 width 2\n..\n..\n\n",
       "3: char 0 is U+0041, but the codes of the header give it U+0020 (the codes are changed in "
       "the header)"},
      {"codes 0x41\n\nchar 0 U+0020 offset 968 width 2\n..\n..\n\n",
       "4: char 0 is U+0020, but the codes of the header give it U+0041 (the codes are changed in "
       "the header)"},
      {"codes 0x41\n\nchar 0 U+0041 offset 968 width 2\n..\n..\n\n",
       "8: char 1 is U+0021, but the codes of the header give it no code (the codes are changed "
       "in the header)"},
  };
  for (const auto& [header, error] : texts) {
    dir.Put("t.txt", "MaxCharWidth 2 CharHeight 2\n" + header + rest);
    EXPECT_EQ(Run("velloquin-font from-text t.txt H.font").err, "velloquin-font: t.txt:" + error + "\n");
    EXPECT_FALSE(fs::exists(In("H.font")));
  }
  // The codes follow the header: the same lines with codes of lower-case digits and
  // leading zeros are read.
  dir.Put("t.txt", "MaxCharWidth 2 CharHeight 2\n\nchar 0 U+00020 offset 968 width 2\n..\n..\n\n" + rest);
  EXPECT_EQ(Run("velloquin-font from-text t.txt H.font").status, 0);
}

// The real system call failing: each fsync of a pair's write in turn (the two temporary
// files, then the directory) fails, and the command leaves neither file and says so.
// The leak checker of a sanitizer build cannot run under ptrace, so it is off there.
TEST_F(PropertiesTest, AFailedSyncLeavesNeitherFileOfAPair) {
  VQ_REQUIRE_TOOLS("strace");
  const std::string traced =
      "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -f -o /dev/null ";
  ASSERT_EQ(Run("velloquin-font new f.font --max-width 2 --height 2 && "
                "velloquin-font show f.font > f.txt && rm f.font").status, 0);
  dir.Put("f.txt", "MaxCharWidth 2 CharHeight 2\nascent 1\n" +
                       Slurp(In("f.txt")).substr(std::string("MaxCharWidth 2 CharHeight 2\n").size()));
  const auto before = FilesIn(dir.dir.Dir());
  for (const std::string command : {"new p.font --max-width 2 --height 2 --ascent 1",
                                    "from-text f.txt p.font"}) {
    for (int n = 1; n <= 3; ++n) {
      const ToolResult result =
          Run(traced + "-e inject=fsync:error=EIO:when=" + std::to_string(n) + " velloquin-font " + command);
      EXPECT_EQ(result.status, 1) << command << " " << n;
      EXPECT_NE(result.err.find(" (Input/output error); neither p.font.props nor p.font was written\n"),
                std::string::npos)
          << command << " " << n << ": " << result.err;
      EXPECT_EQ(FilesIn(dir.dir.Dir()), before) << command << " " << n;
    }
    // The fourth fsync is past the pair's: it is written.
    const ToolResult result = Run(traced + "-e inject=fsync:error=EIO:when=4 velloquin-font " + command);
    EXPECT_EQ(result.status, 0) << command << ": " << result.err;
    EXPECT_EQ(Run("velloquin-font show p.font 0").out.substr(0, 37),
              "MaxCharWidth 2 CharHeight 2\nascent 1\n");
    fs::remove(In("p.font"));
    fs::remove(In("p.font.props"));
  }
}

// The properties belong to the file a name resolves to, and only a regular file has them.
TEST_F(PropertiesTest, PropertiesBelongToTheFileNotToALinkOrAStream) {
  MakeFont("ascent 2\nfamily Tiny\n");
  fs::create_directory(In("links"));
  fs::create_symlink("../f.font", In("links/alias.font"));
  fs::create_symlink("links/alias.font", In("twice.font"));
  for (const std::string name : {"links/alias.font", "twice.font"}) {
    const ToolResult shown = Run("velloquin-font show " + name + " 0");
    EXPECT_EQ(shown.out.substr(0, 50), "MaxCharWidth 4 CharHeight 3\nascent 2\nfamily Tiny\n\n") << name;
    EXPECT_EQ(Run("velloquin-font props " + name).out.substr(0, 21), "ascent 2\nfamily Tiny\n") << name;
  }
  ASSERT_EQ(Run("velloquin-font props links/alias.font --ascent 3").status, 0);
  EXPECT_NE(Slurp(In("f.font.props")).find("\nascent 3\nfamily Tiny\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(In("links/alias.font.props")));
  EXPECT_FALSE(fs::exists(In("twice.font.props")));
  ASSERT_EQ(Run("velloquin-font to-bdf twice.font t.bdf").status, 0);
  EXPECT_NE(Slurp(In("t.bdf")).find("FONT_ASCENT 3\n"), std::string::npos);

  // Through the standard input, a pipe or a descriptor: no properties file is read or
  // made, whatever its name would be.
  const auto before = FilesIn(dir.dir.Dir());
  for (const std::string name : {"/dev/stdin", "/proc/self/fd/0", "/dev/fd/0", "-"}) {
    const ToolResult changed = Run("velloquin-font props " + name + " --ascent 1 < f.font");
    EXPECT_EQ(changed.status, 2) << name;
    EXPECT_NE(changed.err.find(" has no properties file to change\n"), std::string::npos) << changed.err;
    EXPECT_FALSE(fs::exists(name + ".props")) << name;
    // Read through that name, the font takes no properties file: not f.font's either.
    EXPECT_EQ(Run("velloquin-font show " + name + " 0 < f.font").out.substr(0, 29),
              "MaxCharWidth 4 CharHeight 3\n\n") << name;
  }
  EXPECT_EQ(FilesIn(dir.dir.Dir()), before);
}

}  // namespace
