// The program's texts, in process: its help and the words and numbers of its messages.
#include "Program.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "Arguments.h"
#include "CharCodes.h"
#include "CommandOptions.h"
#include "HelpText.h"
#include "ManPage.h"
#include "Messages.h"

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
      EXPECT_NE(command.help.find("  " + option), std::string::npos)
          << command.name << " " << option;
    }
    EXPECT_NE(help.find("\n  " + command.synopsis + "\n"), std::string::npos) << command.name;
  }
}

// The words of a text, one space between them.
std::string Words(const std::string& text) {
  // Reading by words drops line breaks and indentation, so a usage wrapped over several lines
  // compares equal to a synopsis on one.
  std::istringstream in(text);
  std::string word, words;
  while (in >> word) words += (words.empty() ? "" : " ") + word;
  return words;
}

// Each command's help starts with its usage, which is its synopsis, and its synopsis
// names exactly the options the command takes: the manual page shows the synopsis in
// place of the usage. The usage is written nowhere but in the synopsis, and every
// number a help names is put in.
TEST(CommandHelp, UsageIsTheSynopsisWithExactlyTheCommandsOptions) {
  for (const Command& command : AllCommands()) {
    EXPECT_NE(command.help.rfind("Usage:", 0), 0u) << command.name << " writes its usage itself";
    const std::string help = HelpText(command);
    const std::string usage = help.substr(0, help.find("\n\n"));
    EXPECT_EQ(Words(usage), "Usage: velloquin-font " + Words(command.synopsis)) << command.name;
    std::istringstream lines(usage);
    for (std::string line; std::getline(lines, line);)
      EXPECT_LE(line.size(), 80u) << command.name << ": " << line;
    EXPECT_FALSE(std::regex_search(help, std::regex("@[A-Z_]+@"))) << command.name;
    std::set<std::string> named;
    const std::regex option("--[a-z0-9-]+");
    for (std::sregex_iterator it(command.synopsis.begin(), command.synopsis.end(), option), end;
         it != end; ++it)
      named.insert(it->str());
    std::set<std::string> taken = command.valueOptions;
    taken.insert(command.flagOptions.begin(), command.flagOptions.end());
    EXPECT_EQ(named, taken) << command.name;
  }
}

// The usage wraps at 80 columns between the synopsis's words, a bracketed group kept
// whole, and goes on under the command's first argument.
TEST(CommandHelp, UsageWrapsUnderTheFirstArgument) {
  EXPECT_EQ(UsageLines("png FILE OUT.png [--scale N] [--force]"),
            "Usage: velloquin-font png FILE OUT.png [--scale N] [--force]\n");
  EXPECT_EQ(UsageLines("render FONT TEXT [OUT.png] [--scale N] [--first-code C | --codes LIST] "
                       "[--force]"),
            "Usage: velloquin-font render FONT TEXT [OUT.png] [--scale N]\n"
            "                             [--first-code C | --codes LIST] [--force]\n");
  // A word longer than a line stands alone on its line rather than being cut.
  const std::string longWord(90, 'X');
  EXPECT_EQ(UsageLines("x " + longWord + " [--a]"),
            "Usage: velloquin-font x " + longWord + "\n                        [--a]\n");
}

// A help names a limit and gets the constant's value; anything else with an @ is text.
TEST(CommandHelp, NumbersArePutInByName) {
  EXPECT_EQ(WithNumbers("shorter than @TABLE_END@ bytes, 1 to @USUAL_LIMIT@, up to "
                        "@FORCED_LIMIT@; @CHAR_COUNT@ characters, at most @PSF_SIZE@"),
            "shorter than 968 bytes, 1 to 16, up to 65535; 241 characters, at most 4 MiB");
  for (const char* text :
       {"", "user@example.org", "@", "@@", "a @lower@ b", "@TABLE_END", "50 @ 2"})
    EXPECT_EQ(WithNumbers(text), text) << text;
  EXPECT_THROW(WithNumbers("@NO_SUCH_NUMBER@"), std::logic_error);
  EXPECT_EQ(ProgramHelp().find('@'), std::string::npos);
}

TEST(ManualPage, EscapesWhatRoffWouldTakeForItself) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain text.", "plain text."},
      {"a\\b \\fB", "a\\eb \\efB"},                 // a backslash is no escape
      {".PP at the start", "\\&.PP at the start"},  // nor a request
      {"'br at the start", "\\&'br at the start"},
      {"a . and a ' inside", "a . and a ' inside"},
      {"--max-width 6", "\\-\\-max\\-width 6"},  // options copy as typed
      {"16 \xc3\x97 16", "16 \\[u00D7] 16"},     // beyond ASCII: named
      {"\xf0\x9f\x98\x80", "\\[u1F600]"},
      {"latin1 \xe9", "latin1 \\[u00E9]"},  // not UTF-8: as Latin-1
  };
  for (const auto& [text, roff] : cases) EXPECT_EQ(RoffEscaped(text), roff) << text;
}

TEST(ManualPage, SynopsisMarksNamesBoldAndArgumentsItalic) {
  // Words in capitals are arguments, the others are names; brackets, bars and dots keep the plain
  // font.
  EXPECT_EQ(RoffSynopsis("show FILE [INDEX...] [--force]"),
            "\\fBshow\\fP \\fIFILE\\fP [\\fIINDEX\\fP...] "
            "[\\fB\\-\\-force\\fP]");
  EXPECT_EQ(RoffSynopsis("to-c FILE OUT.h [--layout rows16|rows8] [--first-code C | --codes LIST]"),
            "\\fBto\\-c\\fP \\fIFILE\\fP \\fIOUT.h\\fP "
            "[\\fB\\-\\-layout\\fP\\ \\fBrows16\\fP|\\fBrows8\\fP] "
            "[\\fB\\-\\-first\\-code\\fP\\ \\fIC\\fP\\ |\\ \\fB\\-\\-codes\\fP\\ \\fILIST\\fP]");
}

// Running text is filled, lists become tagged paragraphs as wide as the help's columns,
// other indented lines stay as they are.
TEST(ManualPage, HelpBecomesParagraphsListsAndLiteralLines) {
  // The sample puts the kinds of line side by side: a wrapped usage, running text, a list with
  // entries that lack a description on their own line, text that follows the list without a blank
  // line, and indented examples of two lines and of one.
  const std::string help = R"(Usage: velloquin-font x FILE [--a N]
                      [--bb]

Writes FILE, a line
that goes on.

  --a N   does a
          and more
  --bb    does b
  static const uint8_t NAME_widths[241]
          the widths
  a heading in the list
  rows16  a layout
Text right after the list, with .dots and 'quotes
.at the start of a line.

  velloquin-font x my.font
  velloquin-font x --a 2 my.font

  char INDEX width W
)";
  // The usage is gone, since the page shows the synopsis instead. The tags are 8n wide because the
  // descriptions start at column 10 and the list is indented by 2. Examples have no such column,
  // so they go between .nf and .fi, which keep their line breaks.
  EXPECT_EQ(RoffHelp(help), R"(Writes FILE, a line
that goes on.
.PP
.TP 8n
\-\-a N
does a
and more
.TP 8n
\-\-bb
does b
.TP 8n
static const uint8_t NAME_widths[241]
the widths
.TP 8n
a heading in the list
.TP 8n
rows16
a layout
.PP
Text right after the list, with .dots and 'quotes
\&.at the start of a line.
.PP
.RS 2n
.nf
velloquin\-font x my.font
velloquin\-font x \-\-a 2 my.font
.fi
.RE
.PP
.RS 2n
.nf
char INDEX width W
.fi
.RE
)");
}

// Every line the help makes is text or one of the few requests the page uses.
TEST(ManualPage, EveryCommandsHelpMakesOnlyTextAndKnownRequests) {
  const std::set<std::string> requests = {".SS", ".SY", ".YS", ".PP", ".TP",
                                          ".RS", ".RE", ".nf", ".fi"};
  for (const Command& command : AllCommands()) {
    const std::string roff = RoffCommand(command);
    EXPECT_EQ(roff.rfind(".SS " + RoffEscaped(command.name) + "\n", 0), 0u) << command.name;
    std::istringstream lines(roff);
    for (std::string line; std::getline(lines, line);) {
      if (line.empty() || (line[0] != '.' && line[0] != '\'')) continue;
      EXPECT_EQ(requests.count(line.substr(0, 3)), 1u) << command.name << ": " << line;
    }
  }
}

TEST(ManualPage, TemplateGetsTheCommandsAndTheVersion) {
  const std::vector<Command> commands = {AllCommands()[0]};
  const std::string page = ManPage(
      ".\\\" A note on the template, @COMMANDS@ and @VERSION@.\n"
      ".TH X 1 \"\" \"Velloquin @VERSION@\"\n.SH COMMANDS\n.\\\" @COMMANDS@\n.\\\" kept\n"
      ".BR @NEW_FILE_COMMANDS@\n.SH END\n",
      commands, "9.9");
  EXPECT_EQ(
      page,
      ".\\\" Made by velloquin-font-man of velloquin-font.1.in and each command's help:\n"
      ".\\\" change those, not this.\n"
      ".TH X 1 \"\" \"Velloquin 9.9\"\n.SH COMMANDS\n" +
          RoffCommand(commands[0]) + ".\\\" kept\n" +
          R"(.BR new ", " from\-bdf ", " from\-psf ", " from\-hex ", " from\-ttf " and " from\-text)"
          "\n.SH END\n");
  EXPECT_THROW(ManPage(".TH X 1\n", commands, "9.9"), std::runtime_error);
}

// The pages written by hand state the limits of the code: each sentence below, with the
// numbers it names put in as the help puts them in, stands in its page (lines joined).
TEST(ManualPage, HandWrittenPagesGiveTheConstantsValues) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> pages = {
      {"man5/velloquin.5",
       {"The header and the table end at byte @TABLE_END@.",
        "the largest file a reader needs is @FONT_REACH@ bytes, a bitmap at offset @FORCED_LIMIT@",
        "a MaxCharWidth and a CharHeight of 1 to @USUAL_LIMIT@",
        "bitmap at byte @TABLE_END@ + @BITMAP_BYTES@\\fIi\\fP, @NEW_FONT_BYTES@ bytes in all",
        "at most @CHAR_COUNT@ codes", "from 0 to @MAX_FIRST_CODE@", "from 0 to @LAST_CHAR@."}},
      {"man1/velloquin.1",
       {"all of its @CHAR_COUNT@ characters", "its first @FONT_REACH@ bytes",
        "at most @MAX_SIDE@ pixels a side and @MAX_PIXELS@ pixels in all",
        "height outside 1 to @USUAL_LIMIT@", "width and height of 1 to @USUAL_LIMIT@"}},
  };
  for (const auto& [name, sentences] : pages) {
    std::ifstream in(std::string(MAN_DIR "/") + name);
    ASSERT_TRUE(in) << name;
    std::string page, line;
    while (std::getline(in, line)) page += (page.empty() ? "" : " ") + line;
    for (const std::string& sentence : sentences)
      EXPECT_NE(page.find(WithNumbers(sentence)), std::string::npos)
          << name << ": " << WithNumbers(sentence);
  }
}

TEST(Messages, ControlCharactersAndBrokenTextAreEscaped) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain name.font", "plain name.font"},
      {"line\nbreak\r\ttab", "line\\x0abreak\\x0d\\x09tab"},
      {"\x1b[31mred\x7f", "\\x1b[31mred\\x7f"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"c1 \xc2\x9b"
       "1m",
       "c1 \\xc2\\x9b1m"},                         // U+009B, a terminal's CSI
      {"latin1 \xe9t\xe9", "latin1 \\xe9t\\xe9"},  // not UTF-8
      {"cut \xe2\x82", "cut \\xe2\\x82"},          // a character cut short
      {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
      // Invisible format characters, which can make a line read other than it is.
      {"a\u202eb", "a\\xe2\\x80\\xaeb"},                       // right-to-left override
      {"a\u2066b\u2069", "a\\xe2\\x81\\xa6b\\xe2\\x81\\xa9"},  // isolates
      {"a\u200bb\u200f", "a\\xe2\\x80\\x8bb\\xe2\\x80\\x8f"},  // zero width, a mark
      {"\ufeffa\u2060", "\\xef\\xbb\\xbfa\\xe2\\x81\\xa0"},    // byte-order mark, joiner
      {"\u061c\u00ad", "\\xd8\\x9c\\xc2\\xad"},                // Arabic letter mark, soft hyphen
      // The line and paragraph separators end a line as LF does.
      {"a\u2028b\u2029", "a\\xe2\\x80\\xa8b\\xe2\\x80\\xa9"},
      {"\u00e9\u2010\u05d0", "\u00e9\u2010\u05d0"},  // letters and a hyphen stay
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(Shown(text), shown);

  // A quoted word or line is cut, never in the middle of a character.
  EXPECT_EQ(Excerpt("short \x1b"), "short \\x1b");
  EXPECT_EQ(Excerpt(std::string(40, 'x')), std::string(40, 'x'));
  EXPECT_EQ(Excerpt(std::string(16 << 20, 'x')), std::string(40, 'x') + "...");
  EXPECT_EQ(Excerpt(std::string(39, 'x') + "\u00e9" + std::string(100, 'y')),
            std::string(39, 'x') + "...");
  EXPECT_EQ(Excerpt(std::string(39, 'x') + "\u202e" + std::string(100, 'y')),
            std::string(39, 'x') + "...");
  EXPECT_EQ(Count(1, "glyph"), "1 glyph");
  EXPECT_EQ(Count(0, "glyph"), "0 glyphs");
  EXPECT_EQ(Count(2, "byte"), "2 bytes");
}

TEST(Arguments, NumbersInDecimalOrHexadecimal) {
  const std::vector<std::pair<std::string, int>> good = {
      {"65", 65}, {"0x41", 65}, {"0X41", 65}, {"U+0041", 65}, {"u+3040", 0x3040}, {"0", 0}};
  for (const auto& [text, value] : good) EXPECT_EQ(ParseNumber(text, 0, 0x10FFFF, "C"), value);
  for (const std::string bad : {"", "0x", "U+", "0x-1", "-1", "0x41z", "41h", "0x110000", "1e3"})
    EXPECT_THROW(ParseNumber(bad, 0, 0x10FFFF, "C"), ValueError) << bad;
}

TEST(Arguments, TextsFromTheCommandLineAreShownSafely) {
  const auto message = [](auto action) -> std::string {
    try {
      action();
    } catch (const ValueError& error) {
      return error.what();
    }
    return "accepted";
  };
  EXPECT_EQ(message([] {
              Arguments({"a", "b\u202ec\n"}, {}, {}).ExpectPositional(1, 1, "FILE");
            }),
            "too many arguments: expected FILE, got 'b\\xe2\\x80\\xaec\\x0a'");
  EXPECT_EQ(message([] { ParseNumber(std::string(1 << 20, '9'), 0, 9, "N"); }),
            "N must be a whole number from 0 to 9, not '" + std::string(40, '9') + "...'");
}

TEST(CharCodes, RunsAndListsBothWays) {
  const CharCodes run = CharCodes::Run(32);
  EXPECT_EQ(run.Code(0), 32);
  EXPECT_EQ(run.Code(240), 272);
  EXPECT_EQ(run.Index(65), 33);
  EXPECT_EQ(run.Index(31), -1);
  EXPECT_EQ(run.Index(273), -1);
  EXPECT_EQ(run.Text(), "32..272");

  struct Good {
    std::string list;
    int count;
    std::string text;
    std::vector<std::pair<int, int>> codes;  // (character, code)
  };
  const std::vector<Good> good = {
      {"0x20-0x7E,0xA0-0x131",
       241,
       "0x20-0x7E,0xA0-0x131",
       {{0, 0x20}, {94, 0x7E}, {95, 0xA0}, {240, 0x131}}},
      {"65", 1, "0x41", {{0, 65}, {1, -1}, {240, -1}}},
      {"U+2022,48-50,0x41-0x41",
       5,
       "0x2022,0x30-0x32,0x41",
       {{0, 0x2022}, {1, 48}, {3, 50}, {4, 65}}},
      {"0x10FFFF", 1, "0x10FFFF", {{0, 0x10FFFF}}},
  };
  for (const Good& c : good) {
    const CharCodes codes = CharCodes::List(c.list);
    EXPECT_EQ(codes.Count(), c.count) << c.list;
    EXPECT_EQ(codes.Text(), c.text) << c.list;
    for (const auto& [index, code] : c.codes) {
      EXPECT_EQ(codes.Code(index), code) << c.list << " character " << index;
      if (code >= 0) {
        EXPECT_EQ(codes.Index(code), index) << c.list << " code " << code;
      }
    }
  }

  const std::vector<std::pair<std::string, std::string>> bad = {
      {"", "--codes '' has an empty entry"},
      {"32,,40", "--codes '32,,40' has an empty entry"},
      {"32,", "--codes '32,' has an empty entry"},
      {"x", "'x' in --codes must be a whole number from 0 to 1114111, not 'x'"},
      {"0x7E-0x20", "the end of '0x7E-0x20' in --codes must be a whole number from 126 to 1114111"},
      {"0-0x110000", "the end of '0-0x110000' in --codes must be a whole number"},
      {"0-240,241", ""},  // 242 codes
      {"0-0xFFFFFFFFF", "the end of '0-0xFFFFFFFFF' in --codes must be a whole number"},
      {"0-10000", "--codes '0-10000' holds more than the 241 codes a font has characters for"},
      {"65,0x40-0x42", "--codes '65,0x40-0x42' holds code 0x41 twice"},
      {"-5", "'-5' in --codes must be a whole number"},
  };
  for (const auto& c : bad) {
    EXPECT_THAT([&] { CharCodes::List(c.first); },
                testing::ThrowsMessage<ValueError>(testing::HasSubstr(c.second)))
        << c.first;
  }

  const Arguments both({"--first-code", "0", "--codes", "1-2"}, {"--first-code", "--codes"}, {});
  EXPECT_THROW(CodesOption(both), UsageError);
  const Arguments list({"--codes=1-2"}, {"--first-code", "--codes"}, {});
  EXPECT_EQ(CodesOption(list).Code(1), 2);
  const Arguments none({}, {"--first-code", "--codes"}, {});
  EXPECT_EQ(CodesOption(none).Code(0), 32);
}

}  // namespace
