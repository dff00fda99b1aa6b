// Round trips with no options: a font written out to each outside format and read back
// must look the same (every character's width and shown pixels) and keep every
// property the format has room for, taken from the properties file as the commands
// take it. The fonts: the sample font (no properties file), X11's 6x13 brought in from
// BDF (codes with gaps, an ascent, names), a Terminus console font brought in from
// PSF (codes sharing glyphs) and the sample font with a blank character of width 0 in
// the middle (U+0060, which to-bdf leaves out). Through BDF, each comes back byte for
// byte, every character at its index.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "TempFile.h"
#include "ToolRun.h"

namespace {

namespace fs = std::filesystem;

// The properties `props` prints, each known or defaulted: key -> value.
std::map<std::string, std::string> Properties(const std::string& font, const std::string& dir) {
  const ToolResult run = RunShell("velloquin-font props " + font, dir);
  EXPECT_EQ(run.status, 0) << run.err;
  std::map<std::string, std::string> properties;
  std::istringstream lines(run.out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("# ", 0) == 0) line = line.substr(2, line.find(" (default") - 2);
    const std::size_t space = line.find(' ');
    properties[line.substr(0, space)] = line.substr(space + 1);
  }
  return properties;
}

// What show prints of the font's characters (widths and rows of '#' and '.'), without
// where the font file keeps them.
std::string Pixels(const std::string& font, const std::string& dir) {
  const ToolResult run = RunShell("velloquin-font show " + font, dir);
  EXPECT_EQ(run.status, 0) << run.err;
  std::istringstream lines(run.out);
  std::string line, pixels;
  while (std::getline(lines, line)) {
    if (line.rfind("char ", 0) == 0)
      line.erase(line.find(" offset "), line.find(" width") - line.find(" offset "));
    if (line.rfind("char ", 0) == 0 || line.rfind("MaxCharWidth ", 0) == 0 ||
        line.find_first_not_of("#.") == std::string::npos)
      pixels += line + "\n";
  }
  return pixels;
}

struct Format {
  std::string name;
  std::string out;                // writes orig/NAME.font to FILE
  std::string back;               // reads FILE into back/NAME.font
  std::vector<std::string> kept;  // the properties the format has room for
  // The fonts whose shape the format holds, none for every font: hex holds glyphs 8 or
  // 16 wide and 16 high only, and neither it nor PSF holds a character's index.
  std::vector<std::string> fonts = {};
};

TEST(RoundTrips, EachFormatGivesBackThePixelsAndThePropertiesItHasRoomFor) {
  VQ_REQUIRE_TOOLS("pcf2bdf", "zcat", "/usr/share/fonts/X11/misc/6x13.pcf.gz",
                   "/usr/share/consolefonts/Lat15-Terminus16.psf.gz");
  const std::vector<Format> formats = {
      {"bdf",
       "to-bdf orig/NAME.font out.bdf",
       "from-bdf out.bdf back/NAME.font",
       {"codes", "ascent", "family", "weight", "slant"}},
      // A PSF keeps no character of width 0 either, and from-psf takes the codes there
      // are: the font with a gap is BDF's case.
      {"psf",
       "to-psf orig/NAME.font out.psf",
       "from-psf out.psf back/NAME.font",
       {"codes", "shared-codes"},
       {"sample", "fixed", "terminus"}},
      {"text",
       "show orig/NAME.font > out.txt",
       "from-text out.txt back/NAME.font",
       {"codes", "shared-codes", "ascent", "family", "weight", "slant"}},
      {"hex",
       "to-hex orig/NAME.font out.hex",
       "from-hex out.hex back/NAME.font",
       {"codes"},
       {"sample", "terminus"}},
  };
  ToolDirectory dir;
  const std::string work = dir.dir.Dir().string();
  fs::create_directory(dir.In("orig"));
  const ToolResult made =
      RunShell("cp '" SAMPLE_FONT_PATH
               "' orig/sample.font && "
               "zcat /usr/share/fonts/X11/misc/6x13.pcf.gz | pcf2bdf > 6x13.bdf && "
               "velloquin-font from-bdf 6x13.bdf orig/fixed.font --quiet && "
               "velloquin-font from-psf /usr/share/consolefonts/Lat15-Terminus16.psf.gz "
               "orig/terminus.font --quiet && "
               "cp orig/sample.font orig/gap.font && velloquin-font edit orig/gap.font U+0060 "
               "--clear --width 0",
               work);
  ASSERT_EQ(made.status, 0) << made.err;
  // What the fonts hold: what each round trip must keep.
  EXPECT_EQ(Properties("orig/sample.font", work),
            (std::map<std::string, std::string>{{"first-code", "32"},
                                                {"ascent", "16"},
                                                {"family", "sample"},
                                                {"weight", "Medium"},
                                                {"slant", "R"}}));
  const auto fixed = Properties("orig/fixed.font", work);
  EXPECT_EQ(fixed.at("codes"), "0x20-0x7E,0xA0-0x131");
  EXPECT_EQ(fixed.at("ascent"), "11");
  EXPECT_EQ(fixed.at("family"), "Fixed");
  EXPECT_EQ(Properties("orig/terminus.font", work).at("shared-codes").substr(0, 23),
            "0x20=0xA0,0x2000-0x200A");

  for (const std::string name : {"sample", "fixed", "terminus", "gap"}) {
    const auto original = Properties("orig/" + name + ".font", work);
    const std::string pixels = Pixels("orig/" + name + ".font", work);
    for (const Format& format : formats) {
      if (!format.fonts.empty() &&
          std::find(format.fonts.begin(), format.fonts.end(), name) == format.fonts.end())
        continue;
      SCOPED_TRACE(name + " through " + format.name);
      fs::remove_all(dir.In("back"));
      fs::create_directory(dir.In("back"));
      const auto named = [&](std::string command) {
        return "velloquin-font " + command.replace(command.find("NAME"), 4, name);
      };
      const ToolResult run = RunShell(named(format.out) + " && " + named(format.back), work);
      ASSERT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(Pixels("back/" + name + ".font", work), pixels);
      if (format.name == "bdf") {
        EXPECT_EQ(RunShell("cmp orig/" + name + ".font back/" + name + ".font", work).status, 0);
      }
      const auto back = Properties("back/" + name + ".font", work);
      for (const std::string& key : format.kept) {
        // first-code N and codes LIST are one property, however written.
        const std::string codes =
            key == "codes" && original.count("first-code") ? "first-code" : key;
        EXPECT_EQ(back.count(codes) ? back.at(codes) : "(none)",
                  original.count(codes) ? original.at(codes) : "(none)")
            << key;
      }
    }
  }
}

}  // namespace
