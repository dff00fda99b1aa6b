#include <cstdint>

#include "CharCodes.h"
#include "Commands.h"
#include "FontProperties.h"
#include "Files.h"
#include "FontFileFormat.h"
#include "TextFormat.h"

using namespace FontFormat;

namespace {

// The characters an argument names, first to last: "65", "65-90" or "U+0041".
std::pair<int, int> Range(const std::string& argument, const CharCodes& codes) {
  const std::size_t dash = argument.find('-', 1);
  const std::string what = "INDEX '" + Excerpt(argument) + "'";
  if (dash == std::string::npos) {
    const int index = CharacterOf(argument, codes, what);
    return {index, index};
  }
  const int first = CharacterOf(argument.substr(0, dash), codes, "the start of " + what);
  const int last = CharacterOf(argument.substr(dash + 1), codes, "the end of " + what);
  if (last < first && argument.find('+') == std::string::npos)
    ParseNumber(argument.substr(dash + 1), first, CharCount - 1, "the end of " + what);
  if (last < first)
    throw UsageError("the end of " + what + " comes before its start (character " +
                     std::to_string(last) + " before " + std::to_string(first) + ")");
  return {first, last};
}

int Run(const Arguments& arguments) {
  arguments.ExpectPositional(1, SIZE_MAX, "FILE [INDEX...]");
  const std::vector<std::string>& positional = arguments.Positional();
  // Ranges, not the characters they hold: thousands of "0-240" cost no more than one.
  const FontProperties properties = ReadProperties(positional[0]);
  const CharCodes codes = properties.codes.value_or(CharCodes::Run(DefaultFirstCode));
  std::vector<std::pair<int, int>> ranges;
  for (std::size_t k = 1; k < positional.size(); ++k)
    ranges.push_back(Range(positional[k], codes));
  if (positional.size() == 1) ranges.push_back({0, CharCount - 1});

  const FontFile::Font font = ReadFont(positional[0], {.force = arguments.Flag("--force")});
  Output output("-", Existing::Replaced);
  std::string text = TextHeader(font, properties);
  // Written a piece at a time, so that the text of many characters is never whole in memory.
  constexpr std::size_t Piece = 1 << 16;
  for (const auto& [first, last] : ranges) {
    for (int i = first; i <= last; ++i) {
      text += TextOfChar(font, i, codes.Code(i));
      if (text.size() >= Piece) {
        output.Write(text);
        text.clear();
      }
    }
  }
  output.Write(text);
  output.Commit();
  return 0;
}

}  // namespace

Command ShowCommand() {
  return {"show",
          "show FILE [INDEX...] [--force]",
          "print characters as text",
          R"(Usage: velloquin-font show FILE [INDEX...] [--force]

Prints the characters of FILE as text, for reading and for reviewing changes in
version control: the whole font, or the characters INDEX (0 to 240, a range such
as 65-90 or 0x41-0x5A, or U+00C1: the character whose code is U+00C1) in the order
given. The first line holds the font's MaxCharWidth and CharHeight, the next ones the
properties of FILE.props (see "props"); then each character gets a line

  char INDEX U+CODE offset OFFSET width WIDTH

and one line a row, rows 0 to CharHeight - 1, with '#' for a lit pixel and '.' for a
dark one in columns 0 to WIDTH - 1 (a character of width 0 has no row lines); a blank
line follows each character. A character has at most 16 columns and 16 rows, so
wider or taller ones show 16. Bytes that the file lacks read as dark pixels.

  --force  read FILE even when it does not look like a font (shorter than 968 bytes,
           or MaxCharWidth or CharHeight outside 1 to 16)

FILE is only read (read access is enough); one the editor has open is read as it
stands, with a warning.
)",
          {},
          {"--force"},
          Run};
}
