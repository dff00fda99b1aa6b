// The properties file beside a font as the user meets it: written with new fonts,
// read as the defaults of the reading commands (options win), changed by props alone,
// carried by the text format, refused with its line when malformed.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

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
      {"",
       {"ENCODING 65\n", "FONT_ASCENT 2\n", "FONT_DESCENT 1\n", "FAMILY_NAME \"Tiny Sans\"\n",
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
    for (const std::string& line : c.expected)
      EXPECT_NE(bdf.find(line), std::string::npos) << c.options << ": " << line;
  }
  // The other readers: show by code, render and to-c.
  EXPECT_EQ(Run("velloquin-font show f.font U+0041").out,
            "MaxCharWidth 4 CharHeight 3\ncodes 0x41-0x43,0x2022\nascent 2\nfamily Tiny Sans\n"
            "weight Bold\n\nchar 0 U+0041 offset 968 width 4\n#...\n....\n....\n\n");
  EXPECT_EQ(Run("velloquin-font render f.font A").out, "#...\n....\n....\n");
  EXPECT_EQ(Run("velloquin-font render f.font A --first-code 32").status, 1)
      << "no character for A";
  ASSERT_EQ(Run("velloquin-font to-c f.font f.h").status, 0);
  EXPECT_NE(Slurp(In("f.h")).find("#define f_ASCENT 2 "), std::string::npos);
  const ToolResult missing = Run("velloquin-font show f.font U+0020");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err,
            "velloquin-font: The font has no character of code U+0020 (its codes are "
            "0x41-0x43,0x2022)\n");
}

// The commands of the tutorial's recipe for fonts in git that set a repository up: its
// "echo" and "git config" lines.
std::string TutorialGitRecipe() {
  const std::string tutorial = Slurp(
      (fs::path(SAMPLE_FONT_PATH).parent_path().parent_path() / "docs" / "tutorial.md").string());
  const std::size_t section = tutorial.find("\n## Fonts in git\n");
  const std::size_t start = tutorial.find("```sh\n", section);
  const std::size_t end = tutorial.find("```", start + 6);
  EXPECT_NE(section, std::string::npos);
  std::string commands;
  std::istringstream lines(tutorial.substr(start + 6, end - start - 6));
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("echo ", 0) == 0 || line.rfind("git config ", 0) == 0) commands += line + " && ";
  return commands;
}

// The hunk headers of a diff, one a line: what follows "@@ ... @@ ".
std::string HunkHeaders(const std::string& diff) {
  std::string headers;
  const std::regex header("\n@@ [^@]* @@ ?([^\n]*)");
  for (std::sregex_iterator it(diff.begin(), diff.end(), header), end; it != end; ++it)
    headers += (*it)[1].str() + "\n";
  return headers;
}

// Reviewing a change in git with the tutorial's recipe and the recipe of diff's help. git
// hands a textconv or a difftool a copy of the font without its properties file (and
// the working tree's font itself, with them), so only the file alone gives both sides
// alike: a flip of two pixels shows as those two rows, and as those two pixels; each
// hunk is headed by the character changed, even for a change in its first rows or its
// width; and a font that edit lays out anew shows only what the edit changed.
TEST_F(PropertiesTest, GitShowsJustTheEditOfAFont) {
  VQ_REQUIRE_TOOLS("git");
  dir.Put("f.font", Slurp(SAMPLE_FONT_PATH));
  dir.Put("f.font.props", std::string("codes 0x20-0x7E,0xA0-0x131\nascent 12\n"));
  // The sample font with its characters' bitmaps stored last to first: not the layout
  // of new, which edit gives it.
  const std::string sample = Slurp(SAMPLE_FONT_PATH);
  std::string turned = sample;
  for (int i = 0; i < 241; ++i) {
    const int from = static_cast<unsigned char>(sample[4 + 4 * i]) |
                     static_cast<unsigned char>(sample[5 + 4 * i]) << 8;
    const int to = 968 + (240 - i) * 32;
    turned[4 + 4 * i] = static_cast<char>(to & 0xFF);
    turned[5 + 4 * i] = static_cast<char>(to >> 8);
    turned.replace(to, 32, sample.substr(from, 32));
  }
  dir.Put("g.font", turned);
  ASSERT_EQ(Run("velloquin-font show --review g.font").out,
            Run("velloquin-font show --review '" SAMPLE_FONT_PATH "'").out);
  // No setting of the user's or the system's: only the repository's own.
  const std::string git = "GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null git ";
  const std::string commit = git + "add . && " + git +
                             "-c user.name=Test -c user.email=test@example.org commit -q -m font";
  const std::string recipe = TutorialGitRecipe();
  ASSERT_NE(recipe.find("textconv"), std::string::npos) << recipe;
  const ToolResult made =
      Run("export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null && git init -q . && " + recipe +
          commit);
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
            "@@ -737,10 +737,10 @@ char U+0041\n"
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

  const ToolResult pixels =
      Run(git + "difftool -y -x 'velloquin-font diff --no-props' -- '*.font'");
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

  // A pixel of A's first row and B's width: each hunk is headed by its own character.
  ASSERT_EQ(Run(commit).status, 0);
  font = Slurp(In("f.font"));
  font[2024 + 1] = static_cast<char>(font[2024 + 1] ^ 0x80);  // row 0, column 0
  dir.Put("f.font", font);
  ASSERT_EQ(Run("velloquin-font edit f.font U+0042 --width 7").status, 0);
  const ToolResult firstRows = Run(git + "diff");
  EXPECT_EQ(HunkHeaders(firstRows.out), "char U+0041\nchar U+0042\n") << firstRows.out;

  // The first edit lays g.font out anew; only the character flipped shows.
  ASSERT_EQ(Run("velloquin-font edit g.font U+0041 --flip h").status, 0);
  ASSERT_NE(Slurp(In("g.font")).substr(4, 4), turned.substr(4, 4)) << "not laid out anew";
  const ToolResult relaid = Run(git + "diff g.font");
  EXPECT_EQ(HunkHeaders(relaid.out), "char U+0041\n") << relaid.out;
}

TEST_F(PropertiesTest, AMalformedFileIsRefusedWithItsLineAndNothingIsWritten) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ascent 2\nsize 3\n",
       "2: unknown key 'size' (known: codes, first-code, shared-codes, ascent, family, weight, "
       "slant)"},
      {"\n\nascent\n", "3: 'ascent' has no value"},
      {"ascent 2\nascent 3\n", "2: 'ascent' is given twice"},
      {"codes 0x41\nfirst-code 3\n", "2: 'first-code' and 'codes' cannot be given together"},
      {"first-code 3\n\ncodes 0x41\n", "3: 'codes' and 'first-code' cannot be given together"},
      {"codes 0x41\ncodes 0x42\n", "2: 'codes' is given twice"},
      {"ascent x\n", "1: ascent must be a whole number from 0 to 65535, not 'x'"},
      {"codes 0x41,0x41\n", "1: codes '0x41,0x41' holds code 0x41 twice"},
      {"codes 0x41-0x40\n",
       "1: the end of '0x41-0x40' in codes must be a whole number from 65 to 1114111, not '0x40'"},
      {"family Bad\x1B[1m\n", "1: 'family' holds control characters or bytes that are not UTF-8"},
      {"weight Bold\u2028Italic\n",
       "1: 'weight' holds control characters or bytes that are not UTF-8"},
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
      for (const char* more :
           {"show f.font", "render f.font A out.png", "props f.font --weight Bold"})
        commands.push_back(more);
    }
    for (const std::string& command : commands) {
      const ToolResult result = Run("velloquin-font " + command);
      EXPECT_EQ(result.status, 1) << command << " " << props;
      EXPECT_EQ(result.err, error.empty()
                                ? "velloquin-font: f.font.props gives ascent 4, above the "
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

// A properties file beside an existing font refuses a new font there, naming the font
// first. One whose font is missing is left over (by a kill between the two renames of
// a pair) and is replaced, with a warning.
TEST_F(PropertiesTest, AnExistingPropertiesFileRefusesANewFontUnlessLeftOver) {
  MakeFont("");
  ASSERT_EQ(Run("velloquin-font to-bdf f.font f.bdf && velloquin-font show f.font > f.txt").status,
            0);
  const std::vector<std::string> commands = {"new n.font --max-width 2 --height 2",
                                             "from-bdf f.bdf n.font", "from-text f.txt n.font"};
  dir.Put("n.font", "someone's font");
  dir.Put("n.font.props", "ascent 1\n");
  const auto before = FilesIn(dir.dir.Dir());
  for (const std::string& command : commands) {
    const ToolResult result = Run("velloquin-font " + command);
    EXPECT_EQ(result.status, 1) << command;
    EXPECT_EQ(result.err, "velloquin-font: Cannot create file n.font (File exists)\n") << command;
    EXPECT_EQ(FilesIn(dir.dir.Dir()), before) << command;
  }
  for (const std::string& command : commands) {
    fs::remove(In("n.font"));
    dir.Put("n.font.props", "ascent 1\nfamily Left Over\n");
    const ToolResult result = Run("velloquin-font " + command);
    EXPECT_EQ(result.status, 0) << command << ": " << result.err;
    EXPECT_EQ(result.err,
              "velloquin-font: warning: n.font.props, left over without its font, was replaced\n")
        << command;
    EXPECT_EQ(Slurp(In("n.font.props")).find("Left Over"), std::string::npos) << command;
    EXPECT_EQ(Slurp(In("n.font")).size(), 8680u) << command;
  }
}

// Where no properties file can be written (the standard output, a device), the
// properties the font would have kept are named as lost.
TEST_F(PropertiesTest, AFontWithoutAPropertiesFileSaysWhatItDrops) {
  MakeFont("");
  ASSERT_EQ(Run("velloquin-font to-hex f.font f.hex && velloquin-font show f.font > f.txt").status,
            0);
  const std::string text = Slurp(In("f.txt"));
  dir.Put("a.txt", "MaxCharWidth 4 CharHeight 3\nascent 2\nfamily Tiny\n" +
                       text.substr(text.find('\n') + 1));
  const auto before = FilesIn(dir.dir.Dir());
  const std::string dropped =
      "velloquin-font: warning: the standard output has no properties file: ";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"new - --max-width 2 --height 2 --codes 0x41 --family X",
       "the font's codes and family are not kept"},
      {"from-hex f.hex -", "the font's codes and ascent are not kept"},
      {"from-text a.txt -", "the font's ascent and family are not kept"},
      {"from-ttf /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf - --size 8 --codes 0x41 "
       "--quiet",
       "the font's codes, ascent, family and weight are not kept"},
  };
  for (const auto& [command, warning] : cases) {
    const ToolResult result = Run("velloquin-font " + command + " > out.font");
    EXPECT_EQ(result.status, 0) << command << ": " << result.err;
    EXPECT_EQ(result.err, dropped + warning + "\n") << command;
    fs::remove(In("out.font"));
  }
  // A font that has nothing to keep writes as quietly as before.
  EXPECT_EQ(Run("velloquin-font from-text f.txt - >/dev/null").err, "");
  EXPECT_EQ(Run("velloquin-font from-hex f.hex /dev/stdout --codes 0x20-0x22 >/dev/null").err,
            "velloquin-font: warning: /dev/stdout has no properties file: the font's codes and "
            "ascent are not kept\n");
  EXPECT_EQ(FilesIn(dir.dir.Dir()), before);
}

// Once a file is put in place the run is done: a directory that cannot be flushed to
// disk afterwards is a warning, with exit status 0, so that a run retried on failure
// never makes the change twice (edit --invert twice is no edit).
TEST_F(PropertiesTest, AFailedSyncOfTheDirectoryAfterTheRenameIsNoFailure) {
  MakeFont("");
  ASSERT_EQ(Run("velloquin-font to-hex f.font out.hex && cp f.font before.font").status, 0);
  const std::string traced =
      "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -f -o /dev/null "
      "-e inject=fsync:error=EIO:when=2 velloquin-font ";
  const std::string warning =
      " is written, but its directory could not be flushed to disk (Input/output error): a "
      "crash of the system may still lose the change\n";
  for (const std::string& command :
       {std::string("edit f.font 0 --invert"), std::string("props f.font --ascent 2"),
        std::string("props f.font --ascent 1"),
        std::string("to-hex f.font out.hex --codes 0x41")}) {
    const ToolResult result = Run(traced + command);
    EXPECT_EQ(result.status, 0) << command;
    const std::string written = command[0] == 'e'   ? "f.font"
                                : command[0] == 'p' ? "f.font.props"
                                                    : "out.hex";
    EXPECT_EQ(result.err, "velloquin-font: warning: " + written + warning) << command;
  }
  EXPECT_EQ(Run("velloquin-font props f.font").out.substr(0, 9), "ascent 1\n");
  EXPECT_EQ(Slurp(In("out.hex")).substr(0, 5), "0041:");
  // Inverted once: character 0 differs from the font before, in every pixel.
  EXPECT_EQ(Run("velloquin-font show f.font 0").out.substr(28),
            "ascent 1\n\nchar 0 U+0020 offset 968 width 4\n.###\n####\n####\n\n");
}

TEST_F(PropertiesTest, PropsPrintsTheDefaultsAndChangesOnlyTheProperties) {
  MakeFont("");
  const auto before = FilesIn(dir.dir.Dir());
  EXPECT_EQ(Run("velloquin-font props f.font").out,
            "# first-code 32 (default)\n# ascent 3 (default: CharHeight)\n"
            "# family f (default: the font file's name)\n# weight Medium (default)\n"
            "# slant R (default)\n");
  ASSERT_EQ(Run("velloquin-font props f.font --ascent 2 --codes 0x41-0x5A").status, 0);
  ASSERT_EQ(Run("velloquin-font props f.font --family 'Tiny' --weight Bold").status, 0);
  const std::string props = "codes 0x41-0x5A\nascent 2\nfamily Tiny\nweight Bold\n";
  EXPECT_EQ(Run("velloquin-font props f.font").out, props + "# slant R (default)\n");
  EXPECT_NE(Slurp(In("f.font.props")).find("\n" + props), std::string::npos);
  auto after = FilesIn(dir.dir.Dir());
  after.erase("f.font.props");
  EXPECT_EQ(after, before) << "only the properties file is new";
  const ToolResult high = Run("velloquin-font props f.font --ascent 4");
  EXPECT_EQ(high.status, 2);
  EXPECT_EQ(Run("velloquin-font props f.font").out, props + "# slant R (default)\n")
      << "a refused change changes nothing";
}

TEST_F(PropertiesTest, TheTextCarriesThemBothWays) {
  VQ_REQUIRE_TOOLS("pcf2bdf", "/usr/share/fonts/X11/misc/6x13.pcf.gz");
  ASSERT_EQ(Run("zcat /usr/share/fonts/X11/misc/6x13.pcf.gz | pcf2bdf > o.bdf").status, 0);
  for (const std::string options :
       {"--codes 0x20-0x7E,0xA0-0x131 --ascent 11", "--first-code 0x2500 --ascent 9 --crop"}) {
    const ToolResult in = Run("velloquin-font from-bdf o.bdf F.font --quiet " + options);
    ASSERT_EQ(in.status, 0) << in.err;
    const ToolResult back = Run("velloquin-font show F.font | velloquin-font from-text - G.font");
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(Slurp(In("G.font")), Slurp(In("F.font"))) << options;
    EXPECT_EQ(Slurp(In("G.font.props")), Slurp(In("F.font.props"))) << options;
    EXPECT_EQ(Run("velloquin-font diff F.font G.font").status, 0) << options;
    for (const std::string name : {"F.font", "F.font.props", "G.font", "G.font.props"})
      fs::remove(In(name));
  }
  // diff names the properties that differ as it names the header values.
  ASSERT_EQ(
      Run("velloquin-font from-bdf o.bdf F.font --quiet --ascent 11 --codes 0x20-0x7E").status, 0);
  ASSERT_EQ(
      Run("cp F.font G.font && velloquin-font props G.font --ascent 10 --family Other").status, 0);
  const ToolResult differ = Run("velloquin-font diff F.font G.font");
  EXPECT_EQ(differ.status, 1);
  EXPECT_EQ(differ.out,
            "F.font | G.font\ncodes 0x20-0x7E | (none)\nascent 11 | 10\nfamily Fixed | Other\n"
            "weight Medium | (none)\nslant R | (none)\n\n");
  for (const std::string name : {"F.font", "F.font.props", "G.font", "G.font.props"})
    fs::remove(In(name));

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
    EXPECT_EQ(Run("velloquin-font from-text t.txt H.font").err,
              "velloquin-font: t.txt:" + error + "\n");
    EXPECT_FALSE(fs::exists(In("H.font")));
  }
  // The codes follow the header: the same lines with codes of lower-case digits and
  // leading zeros are read.
  dir.Put("t.txt",
          "MaxCharWidth 2 CharHeight 2\n\nchar 0 U+00020 offset 968 width 2\n..\n..\n\n" + rest);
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
                "velloquin-font show f.font > f.txt && rm f.font")
                .status,
            0);
  dir.Put("f.txt",
          "MaxCharWidth 2 CharHeight 2\nascent 1\n" +
              Slurp(In("f.txt")).substr(std::string("MaxCharWidth 2 CharHeight 2\n").size()));
  const auto before = FilesIn(dir.dir.Dir());
  for (const std::string command :
       {"new p.font --max-width 2 --height 2 --ascent 1", "from-text f.txt p.font"}) {
    for (int n = 1; n <= 3; ++n) {
      const ToolResult result = Run(traced + "-e inject=fsync:error=EIO:when=" + std::to_string(n) +
                                    " velloquin-font " + command);
      EXPECT_EQ(result.status, 1) << command << " " << n;
      EXPECT_NE(
          result.err.find(" (Input/output error); neither p.font.props nor p.font was written\n"),
          std::string::npos)
          << command << " " << n << ": " << result.err;
      EXPECT_EQ(FilesIn(dir.dir.Dir()), before) << command << " " << n;
    }
    // The fourth fsync is past the pair's: it is written.
    const ToolResult result =
        Run(traced + "-e inject=fsync:error=EIO:when=4 velloquin-font " + command);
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
    EXPECT_EQ(shown.out.substr(0, 50), "MaxCharWidth 4 CharHeight 3\nascent 2\nfamily Tiny\n\n")
        << name;
    EXPECT_EQ(Run("velloquin-font props " + name).out.substr(0, 21), "ascent 2\nfamily Tiny\n")
        << name;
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
  for (const std::string name :
       {"/dev/stdin", "/proc/self/fd/0", "/dev/fd/0", "-", "/dev/./fd/0", "//proc/self/fd/0"}) {
    const ToolResult changed = Run("velloquin-font props " + name + " --ascent 1 < f.font");
    EXPECT_EQ(changed.status, 2) << name;
    EXPECT_NE(changed.err.find(" has no properties file to change\n"), std::string::npos)
        << changed.err;
    EXPECT_FALSE(fs::exists(name + ".props")) << name;
    // Read through that name, the font takes no properties file: not f.font's either.
    EXPECT_EQ(Run("velloquin-font show " + name + " 0 < f.font").out.substr(0, 29),
              "MaxCharWidth 4 CharHeight 3\n\n")
        << name;
  }
  EXPECT_EQ(FilesIn(dir.dir.Dir()), before);
  // A deleted font read through its descriptor gets no properties file beside it.
  const ToolResult deleted =
      Run("cp f.font s.font && exec 3<s.font && rm s.font && velloquin-font props /dev/./fd/3 "
          "--ascent 1");
  EXPECT_EQ(deleted.status, 2) << deleted.err;
  EXPECT_EQ(FilesIn(dir.dir.Dir()), before);
}

}  // namespace
