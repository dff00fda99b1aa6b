// GNU Unifont's hex format against the real thing: Debian's unifont.hex read in pixel
// for pixel, and our hex read by unifont-bin's hex2bdf (its BDF read back by from-bdf)
// and drawn by its unihex2png. The expected pixels come from the hex text, decoded here,
// or are written out as pictures. And from-hex's and to-hex's refusals, which name the
// file and line and write nothing.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <map>
#include <sstream>

#include "ToolRun.h"

namespace {

namespace fs = std::filesystem;
using Picture = std::vector<std::string>;

// A character as show prints it.
struct Shown {
  int code = -1;
  int width = 0;
  Picture rows;
};

// The characters of show's text by index.
std::map<int, Shown> ParseShow(const std::string& text) {
  std::map<int, Shown> characters;
  std::istringstream lines(text);
  std::string line;
  Shown* current = nullptr;
  while (std::getline(lines, line)) {
    if (line.rfind("char ", 0) == 0) {
      std::istringstream words(line);
      std::string word, code;
      int index = 0;
      words >> word >> index >> code;
      current = &characters[index];
      if (code.rfind("U+", 0) == 0) current->code = std::stoi(code.substr(2), nullptr, 16);
      current->width = std::stoi(line.substr(line.rfind(' ') + 1));
    } else if (current && !line.empty() && (line[0] == '#' || line[0] == '.')) {
      current->rows.push_back(line);
    }
  }
  return characters;
}

// The 16 rows of the hex glyph HEX (32 or 64 digits), as many columns as it has.
Picture Decode(const std::string& hex) {
  const std::size_t perRow = hex.size() / 16;
  Picture rows;
  for (std::size_t r = 0; r < 16; ++r) {
    std::string row;
    for (std::size_t d = 0; d < perRow; ++d) {
      const int nibble = std::stoi(hex.substr(r * perRow + d, 1), nullptr, 16);
      for (int bit = 3; bit >= 0; --bit) row += (nibble >> bit) & 1 ? '#' : '.';
    }
    rows.push_back(row);
  }
  return rows;
}

class UnifontTest : public ::testing::Test {
 protected:
  ToolResult Run(const std::string& commandLine) const {
    return RunShell(commandLine, dir.dir.Dir().string());
  }
  ToolDirectory dir;
};

TEST_F(UnifontTest, DebiansUnifontHexComesInPixelForPixel) {
  VQ_REQUIRE_TOOLS("dpkg", "/usr/share/unifont");
  // The package's hex file, plain or compressed, as unifont.hex.
  const ToolResult copied = Run(
      "f=$(dpkg -L unifont | grep -E '/unifont\\.hex(\\.gz)?$' | head -n 1) && [ -n \"$f\" ] && "
      "zcat -f \"$f\" > unifont.hex");
  ASSERT_EQ(copied.status, 0) << "the unifont package is missing (./test.sh installs it)";
  const ToolResult imported = Run("velloquin-font from-hex unifont.hex u.font");
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_NE(imported.err.find("warning: skipped "), std::string::npos) << imported.err;
  const ToolResult props = Run("velloquin-font props u.font");
  EXPECT_NE(props.out.find("first-code 32\nascent 14\n"), std::string::npos) << props.out;
  const ToolResult shown = Run("velloquin-font show u.font");
  ASSERT_EQ(shown.status, 0);
  EXPECT_EQ(shown.out.substr(0, shown.out.find('\n')), "MaxCharWidth 16 CharHeight 16");
  const std::map<int, Shown> characters = ParseShow(shown.out);
  ASSERT_EQ(characters.size(), 241u);

  // Every line of the file from U+0020 to U+0110 is its character, in order of code, 8
  // or 16 wide (the boxed names of the controls U+007F to U+009F are 16).
  const ToolResult lines = Run("grep -E '^(00[2-9A-F][0-9A-F]|010[0-9A-F]|0110):' unifont.hex");
  std::istringstream hexLines(lines.out);
  std::string line;
  int count = 0;
  while (std::getline(hexLines, line)) {
    const int code = std::stoi(line.substr(0, 4), nullptr, 16);
    const Shown& character = characters.at(code - 0x20);
    const Picture expected = Decode(line.substr(5));
    EXPECT_EQ(character.code, code);
    EXPECT_EQ(character.width, static_cast<int>(expected[0].size())) << line;
    EXPECT_EQ(character.rows, expected) << line;
    ++count;
  }
  EXPECT_EQ(count, 241);

  // And two of them as they look.
  EXPECT_EQ(characters.at(0x41 - 0x20).rows,
            (Picture{"........", "........", "........", "........", "...##...", "..#..#..",
                     "..#..#..", ".#....#.", ".#....#.", ".######.", ".#....#.", ".#....#.",
                     ".#....#.", ".#....#.", "........", "........"}));
  EXPECT_EQ(characters.at(0xDF - 0x20).rows,
            (Picture{"........", "........", "........", "........", "..###...", ".#...#..",
                     ".#...#..", ".#..#...", ".#.##...", ".#...#..", ".#....#.", ".#....#.",
                     ".#.#..#.", ".#..##..", "........", "........"}));

  // Glyphs 16 wide, by --codes: Hiragana's あ.
  ASSERT_EQ(Run("velloquin-font from-hex unifont.hex h.font --codes 0x3042 --quiet").status, 0);
  const Shown a = ParseShow(Run("velloquin-font show h.font 0").out).at(0);
  EXPECT_EQ(a.width, 16);
  EXPECT_EQ(
      a.rows,
      (Picture{"................", ".....#..........", "......#.........", "......#.##......",
               "...#####........", ".....#..#.......", ".....#..#.......", ".....######.....",
               "....##.#...#....", "...#.#.#....#...", "..#...#.....#...", "..#..##.....#...",
               "..#.#.#....#....", "...#.....##.....", "................", "................"}));
}

// A font 13 rows tall whose character i is i * 5 % 17 pixels wide (0 to 16), with a
// scattered pattern; its code is i + 32.
std::string PatternText() {
  std::string text = "MaxCharWidth 16 CharHeight 13\n";
  for (int i = 0; i < 241; ++i) {
    const int width = i * 5 % 17;
    text += "char " + std::to_string(i) + " offset 0 width " + std::to_string(width) + "\n";
    for (int r = 0; width > 0 && r < 13; ++r) {
      for (int c = 0; c < width; ++c) text += (i * 7 + r * 3 + c * 5) % 4 == 0 ? '#' : '.';
      text += "\n";
    }
  }
  return text;
}

TEST_F(UnifontTest, Hex2bdfAndUnihex2pngTakeOurHex) {
  VQ_REQUIRE_TOOLS("hex2bdf", "unihex2png");
  dir.Put("p.txt", PatternText());
  ASSERT_EQ(Run("velloquin-font from-text p.txt p.font").status, 0);
  ASSERT_EQ(Run("velloquin-font to-hex p.font p.hex").status, 0);
  const std::map<int, Shown> original = ParseShow(Run("velloquin-font show p.font").out);

  // hex2bdf's BDF, read back by from-bdf at the codes p.font has (the BDF lacks the
  // characters of width 0, so its own codes would shift them): each character 8 or 16 wide, the
  // rows past CharHeight blank, every pixel in place.
  const ToolResult bdf =
      Run("hex2bdf < p.hex > p.bdf && velloquin-font from-bdf p.bdf b.font --first-code 32");
  ASSERT_EQ(bdf.status, 0) << "hex2bdf (unifont-bin) must be installed: " << bdf.err;
  const std::map<int, Shown> back = ParseShow(Run("velloquin-font show b.font").out);
  for (const auto& [i, character] : original) {
    const Shown& taken = back.at(i);
    if (character.width == 0) {
      EXPECT_EQ(taken.width, 0) << i;
      continue;
    }
    const int width = character.width <= 8 ? 8 : 16;
    ASSERT_EQ(taken.width, width) << i;
    for (int r = 0; r < 16; ++r) {
      const std::string row = r < 13 ? character.rows[r] : "";
      EXPECT_EQ(taken.rows[r], row + std::string(width - row.size(), '.')) << i << " row " << r;
    }
  }

  // unihex2png's page of U+0000 to U+00FF: code C's glyph at column C / 16, row C % 16
  // of a grid of 32-pixel boxes, its top left pixel at (52, 39) in the first box.
  const ToolResult png = Run("unihex2png -i p.hex -o p.png -p 0");
  ASSERT_EQ(png.status, 0) << "unihex2png (unifont-bin) must be installed: " << png.err;
  const QImage image(QString::fromStdString(dir.In("p.png")));
  ASSERT_FALSE(image.isNull());
  int checked = 0;
  for (const auto& [i, character] : original) {
    const int code = character.code;
    if (code > 0xFF || character.width == 0) continue;
    const int left = code / 16 * 32 + 52, top = code % 16 * 32 + 39;
    for (int r = 0; r < 16; ++r) {
      std::string row;
      for (int c = 0; c < 16; ++c) row += qGray(image.pixel(left + c, top + r)) < 128 ? '#' : '.';
      const std::string expected = r < 13 ? character.rows[r] : "";
      EXPECT_EQ(row, expected + std::string(16 - expected.size(), '.'))
          << "U+" << code << " row " << r;
    }
    ++checked;
  }
  EXPECT_GT(checked, 200);
}

TEST_F(UnifontTest, RefusalsNameTheFileAndLineAndWriteNothing) {
  const std::string glyph = "0041:0000000018242442427E424242420000\n";
  dir.Put("bad.hex", "# two glyphs and a cut one\n" + glyph + "0042:00000000\n");
  dir.Put("twice.hex", glyph + glyph);
  dir.Put("taken.font", "");
  ASSERT_EQ(Run("velloquin-font new tall.font --max-width 8 --height 17 --force").status, 0);
  struct Case {
    std::string command;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"velloquin-font from-hex bad.hex out.font",
       "velloquin-font: bad.hex:3: the glyph has 8 hex digits, not 32 (8 x 16 pixels), 64 (16 x "
       "16), 96 (24 x 16) or 128 (32 x 16): '0042:00000000'\n"},
      {"velloquin-font from-hex - out.font < bad.hex", "velloquin-font: -:3: the glyph has 8"},
      {"velloquin-font from-hex twice.hex out.font",
       "velloquin-font: twice.hex:2: the glyph of U+0041 was given on line 1 already\n"},
      {"velloquin-font from-hex twice.hex out.font --first-code 0x100",
       "velloquin-font: twice.hex: it has no glyph of a code in 256..496\n"},
      {"velloquin-font from-hex twice.hex taken.font",
       "Cannot create file taken.font (File exists)"},
      {"velloquin-font to-hex tall.font out.hex --force",
       "velloquin-font: tall.font: CharHeight 17 is above the 16 rows of a hex glyph\n"},
  };
  for (const Case& c : cases) {
    const ToolResult run = Run(c.command);
    EXPECT_EQ(run.status, 1) << c.command;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.command << ": " << run.err;
    for (const char* name : {"out.font", "out.font.props", "out.hex"})
      EXPECT_FALSE(fs::exists(dir.In(name))) << c.command << ": " << name;
  }
  EXPECT_EQ(fs::file_size(dir.In("taken.font")), 0u);
}

}  // namespace
