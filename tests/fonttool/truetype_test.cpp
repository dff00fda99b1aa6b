// from-ttf run as a user runs it on DejaVu (fonts-dejavu-core), checked against otf2bdf,
// which draws with the same FreeType rasterizer: its BDF, read by from-bdf with our
// codes, ascent and sizes, must give the same font, pixel for pixel and width for width.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "ToolRun.h"

namespace {

namespace fs = std::filesystem;

const std::string Mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
const std::string Sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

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
    const int last = dash == std::string::npos ? first : std::stoi(item.substr(dash + 1), nullptr, 16);
    for (int code = first; code <= last; ++code) codes.push_back(code);
  }
  return codes;
}

// The fonts ours and theirs compared: diff's report of them without their properties
// (the names differ), "" when they look the same.
std::string Differences(const ToolDirectory& dir, const std::string& ours, const std::string& theirs) {
  fs::copy_file(dir.In(ours), dir.In("a.font"), fs::copy_options::overwrite_existing);
  fs::copy_file(dir.In(theirs), dir.In("b.font"), fs::copy_options::overwrite_existing);
  const ToolResult diff = RunTool({"diff", dir.In("a.font"), dir.In("b.font")});
  return diff.status == 0 ? "" : diff.out + diff.err;
}

TEST(FromTtf, DrawsWhatOtf2bdfDrawsOnTheBaseline) {
  ASSERT_EQ(RunShell("command -v otf2bdf", "/").status, 0) << "otf2bdf is not installed";
  struct Case {
    std::string font;
    int size;
    std::string codes;  // "" for the font's own
    bool crop = false;  // for glyphs that poke out of their cells: diagonals, ogoneks
  };
  const std::vector<Case> cases = {
      {Mono, 9, "0x20-0x7E,0xA0-0xFF"}, {Mono, 12, "0x20-0x7E,0xA0-0xFF"}, {Mono, 12, "0x2500-0x257F", true},
      {Sans, 8, "", true}, {Sans, 9, "0x20-0x7E,0x391-0x3C9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font + " at " + std::to_string(c.size) + " " + c.codes);
    ToolDirectory dir;
    const std::string size = std::to_string(c.size);
    std::vector<std::string> args = {"from-ttf", c.font, dir.In("ours.font"), "--size", size};
    if (!c.codes.empty()) args.insert(args.end(), {"--codes", c.codes});
    if (c.crop) args.push_back("--crop");
    const ToolResult ours = RunTool(args);
    ASSERT_EQ(ours.status, 0) << ours.err;
    const std::string properties = Slurp(dir.In("ours.font.props"));
    EXPECT_EQ(Property(properties, "family"), c.font == Mono ? "DejaVu Sans Mono" : "DejaVu Sans");
    EXPECT_EQ(Property(properties, "weight"), "Book");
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
    args = {"from-bdf", dir.In("theirs.bdf"), dir.In("theirs.font"), "--codes", codes, "--ascent",
            Property(properties, "ascent"), "--max-width", width, "--height", height};
    if (c.crop) args.push_back("--crop");
    const ToolResult theirs = RunTool(args);
    ASSERT_EQ(theirs.status, 0) << theirs.err;
    EXPECT_EQ(Differences(dir, "ours.font", "theirs.font"), "");
  }
}
}  // namespace
