// The properties module in the process: a new font and its properties land together
// or not at all, and the reader and the writer agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "Exception.h"
#include "Files.h"
#include "FontProperties.h"
#include "TempFile.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The renames so far, and what the Nth does instead of letting it happen.
int Renames = 0;
int FailingRename = 0;
fs::path FontPath;

void BeforeRename() {
  if (++Renames != FailingRename) return;
  // Another program takes the font's name, so that the rename refuses to replace it.
  std::ofstream(FontPath) << "someone else's";
}

TEST(FontProperties, ANewFontAndItsPropertiesLandTogetherOrNotAtAll) {
  FontProperties properties;
  properties.ascent = 3;
  properties.family = "Tiny";
  FontFile::Font font;
  font.maxCharWidth = 2;
  font.charHeight = 4;
  // The properties are renamed first, the font second.
  for (const int failing : {1, 2}) {
    TempFile dir(Bytes{}, "unused");
    FontPath = dir.Dir() / "n.font";
    if (failing == 1) FontPath = dir.Dir() / "n.font.props";
    Renames = 0;
    FailingRename = failing;
    SetBeforeRenameForTests(BeforeRename);
    EXPECT_THROW(WriteNewFontWithProperties((dir.Dir() / "n.font").string(), font, properties),
                 Exception);
    SetBeforeRenameForTests(nullptr);
    // Only the other program's file is left (and the directory's own "unused").
    EXPECT_EQ(Names(dir.Dir()), (std::vector<std::string>{FontPath.filename().string(), "unused"}))
        << failing;
  }
  TempFile dir(Bytes{}, "unused");
  const std::string path = (dir.Dir() / "n.font").string();
  WriteNewFontWithProperties(path, font, properties);
  EXPECT_EQ(Names(dir.Dir()), (std::vector<std::string>{"n.font", "n.font.props", "unused"}));
  EXPECT_EQ(ReadProperties(path), properties);
}

TEST(FontProperties, TheReaderReadsWhatTheWriterWrites) {
  const std::vector<std::string> texts = {
      "",
      "first-code 0\n",
      "codes 0x20-0x7E,0xA0-0x131\nascent 11\nfamily Fixed\nweight Medium\n",
      "codes 0x10FFFF\nascent 0\nfamily Ünïcode names\n",
      "codes 0x41-0x42\nshared-codes 0x41=0x391,0x410-0x412;0x42=0x10,0x10FFFF\n",
  };
  for (const std::string& text : texts) {
    const FontProperties read = ParseProperties("\xEF\xBB\xBF# a comment\r\n\r\n" + text);
    EXPECT_EQ(PropertiesLines(read), text);
    EXPECT_EQ(PropertiesLines(ParseProperties(PropertiesText(read))), text);
  }
}

}  // namespace
