// The program's texts, in process: its help and the words and numbers of its messages.
#include <gtest/gtest.h>

#include "Arguments.h"
#include "Messages.h"
#include "Program.h"

namespace {

TEST(ProgramHelp, NamesEveryOptionOfEveryCommand) {
  const std::string help = ProgramHelp();
  for (const char* global : {"--help", "--version"})
    EXPECT_NE(help.find(global), std::string::npos) << global;
  for (const Command& command : AllCommands()) {
    std::set<std::string> options = command.valueOptions;
    options.insert(command.flagOptions.begin(), command.flagOptions.end());
    for (const std::string& option : options) {
      EXPECT_NE(command.synopsis.find(option), std::string::npos) << command.name << " " << option;
      EXPECT_NE(command.help.find("  " + option), std::string::npos) << command.name << " " << option;
    }
    EXPECT_NE(help.find("\n  " + command.synopsis + "\n"), std::string::npos) << command.name;
  }
}

TEST(Messages, ControlCharactersAndBrokenTextAreEscaped) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain name.font", "plain name.font"},
      {"line\nbreak\r\ttab", "line\\x0abreak\\x0d\\x09tab"},
      {"\x1b[31mred\x7f", "\\x1b[31mred\\x7f"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"c1 \xc2\x9b" "1m", "c1 \\xc2\\x9b1m"},              // U+009B, a terminal's CSI
      {"latin1 \xe9t\xe9", "latin1 \\xe9t\\xe9"},           // not UTF-8
      {"cut \xe2\x82", "cut \\xe2\\x82"},                     // a character cut short
      {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(Shown(text), shown);
  EXPECT_EQ(Count(1, "glyph"), "1 glyph");
  EXPECT_EQ(Count(0, "glyph"), "0 glyphs");
  EXPECT_EQ(Count(2, "byte"), "2 bytes");
}

TEST(Arguments, NumbersInDecimalOrHexadecimal) {
  const std::vector<std::pair<std::string, int>> good = {
      {"65", 65}, {"0x41", 65}, {"0X41", 65}, {"U+0041", 65}, {"u+3040", 0x3040}, {"0", 0}};
  for (const auto& [text, value] : good) EXPECT_EQ(ParseNumber(text, 0, 0x10FFFF, "C"), value);
  for (const std::string bad : {"", "0x", "U+", "0x-1", "-1", "0x41z", "41h", "0x110000", "1e3"})
    EXPECT_THROW(ParseNumber(bad, 0, 0x10FFFF, "C"), UsageError) << bad;
}

}  // namespace
