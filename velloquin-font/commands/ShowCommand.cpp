/*
 * Prints characters of a font as text, for people and for version control. Run settles in turn
 * which properties count, which codes follow from them, and which index ranges the operands name,
 * since each step needs the one before. It then reads the font and walks the ranges, gathering
 * text in a buffer that is written out whenever it grows past a fixed size. Two styles share that
 * loop: the ordinary one and the --review one.
 */
#include <cstdint>

#include "CharCodes.h"
#include "CommandOptions.h"
#include "Commands.h"
#include "Files.h"
#include "FontFiles.h"
#include "FontProperties.h"
#include "PropertiesFiles.h"
#include "TextFormat.h"

using namespace FontFormat;

namespace {

int Run(const Arguments& arguments) {
  // SIZE_MAX leaves the number of INDEX operands open; only FILE is required.
  arguments.ExpectPositional(1, SIZE_MAX, "FILE [INDEX...]");
  const std::vector<std::string>& positional = arguments.Positional();
  // Ranges, not the characters they hold: thousands of "0-240" cost no more than one.
  // --no-props: FILE alone, as version control hands a copy of it without its properties.
  // --review: for a textconv, which likewise gets the file alone.
  const bool review = arguments.Flag("--review");
  // --review implies everything --no-props does here, so the later tests need only this one value.
  const bool alone = review || arguments.Flag("--no-props");
  // When FILE stands alone the properties file is not even looked for. The empty value has no
  // codes in it, so CodesOption is left with the options or its own default.
  const FontProperties properties = alone ? FontProperties{} : ReadProperties(positional[0]);
  const CharCodes codes = CodesOption(arguments, properties.codes);
  std::vector<std::pair<int, int>> ranges;
  // Operand 0 is FILE, so the ranges start at 1. They need the codes already, because an operand
  // such as U+00C1 names a character by its code. Order and repeats are kept: "5 5" prints
  // character 5 twice.
  for (std::size_t k = 1; k < positional.size(); ++k)
    ranges.push_back(CharacterRange(positional[k], codes));
  // Both ends of a range are included, as the loop below counts up to and including last; hence
  // CharCount - 1.
  if (positional.size() == 1) ranges.push_back({0, CharCount - 1});

  const FontFile::Font font = ReadFont(positional[0], {.force = arguments.Flag("--force")});
  Output output("-", Existing::Replaced);
  // The review header carries the two sizes and nothing else, while TextHeader is also given the
  // properties, which are empty under --no-props.
  std::string text = review ? "MaxCharWidth " + std::to_string(font.maxCharWidth) + " CharHeight " +
                                  std::to_string(font.charHeight) + "\n\n"
                            : TextHeader(font, properties);
  // Written a piece at a time, so that the text of many characters is never whole in memory.
  constexpr std::size_t Piece = 1 << 16;
  for (const auto& [first, last] : ranges) {
    for (int i = first; i <= last; ++i) {
      // The -1 stands for "no code to show". It is passed only with --no-props and neither code
      // option: character 33 then gets -1, but with --first-code 32 it gets 65. A review always
      // gets the code, as its lines identify characters by it and not by index.
      text += review
                  ? ReviewTextOfChar(font, i, codes.Code(i))
                  : TextOfChar(font, i,
                               alone && !arguments.Has("--codes") && !arguments.Has("--first-code")
                                   ? -1
                                   : codes.Code(i));
      // Checked after each character, so the buffer can pass 65536 bytes by at most the text of
      // one character before it is emptied.
      if (text.size() >= Piece) {
        output.Write(text);
        text.clear();
      }
    }
  }
  // Writes what is left since the last full piece, which may be nothing. Without it the end of the
  // output would be lost, and for a short selection all of it.
  output.Write(text);
  output.Commit();
  return 0;
}

}  // namespace

Command ShowCommand() {
  // The xfuncname pattern in this help depends on the review text starting each character's line
  // with "char ", and the three blank lines after it match git's three lines of context. Changing
  // either in the review format means changing the advice here too.
  return {
      "show",
      "show FILE [INDEX...] [--no-props | --review] [--first-code C] [--codes LIST] "
      "[--force]",
      "print characters as text",
      R"(Prints the characters of FILE as text, for reading and for reviewing changes in
version control: the whole font, or the characters INDEX (0 to @LAST_CHAR@, a range such
as 65-90 or 0x41-0x5A, or U+00C1: the character whose code is U+00C1, or a range of
codes such as U+0041-U+005A; a range of a code and an index is refused) in the order
given. The first line holds the font's MaxCharWidth and CharHeight, the next ones the
properties of FILE.props (see "props"); then each character gets a line

  char INDEX U+CODE offset OFFSET width WIDTH

and one line a row, rows 0 to CharHeight - 1, with '#' for a lit pixel and '.' for a
dark one in columns 0 to WIDTH - 1 (a character of width 0 has no row lines); a blank
line follows each character. A character has at most 16 columns and 16 rows, so
wider or taller ones show 16. Bytes that the file lacks read as dark pixels.

  --no-props      show FILE alone: no property lines, and no U+CODE on the char
                  lines unless --first-code or --codes gives the codes (a U+XXXX
                  INDEX names the code from 32 up)
  --review        show FILE alone, for reviewing changes in version control, which
                  hands a copy of FILE without FILE.props to a textconv: each
                  character is "char U+CODE" (from 32 up, or by the options below),
                  three blank lines, "width WIDTH" and its rows, with no offsets, so
                  that a font laid out anew shows no change. As
                    git config diff.velloquin.textconv "velloquin-font show --review"
                    git config diff.velloquin.xfuncname "^char .*"
                  and "*.font diff=velloquin" in .gitattributes, git diff shows the
                  rows and widths that changed, each hunk headed by the char line of
                  the character changed (with git's three lines of context). This
                  text is not one that from-text reads.
)" + std::string(CodesHelp) +
          R"(  --force         read FILE even when it does not look like a font (shorter than @TABLE_END@
                  bytes, or MaxCharWidth or CharHeight outside 1 to @USUAL_LIMIT@)

The codes are those of --first-code or --codes, else FILE.props's; with --no-props
or --review, from 32 up unless one of the options gives them.

FILE is only read (read access is enough); one the editor has open is read as it
stands, with a warning.
)",
      {"--first-code", "--codes"},
      {"--no-props", "--review", "--force"},
      Run};
}
