#include "CHeader.h"
#include "CharCodes.h"
#include "Commands.h"
#include "Files.h"
#include "FontFileFormat.h"
#include "FontProperties.h"

namespace {

int Run(const Arguments& arguments) {
  arguments.ExpectPositional(2, 2, "FILE OUT.h");
  CHeaderOptions options;
  options.path = arguments.Positional()[0];
  const FontProperties properties = ReadProperties(options.path);
  options.codes = CodesOption(arguments, properties.codes);
  options.name = CNameFromPath(options.path);
  if (arguments.Has("--name")) {
    options.name = arguments.Text("--name", "");
    if (!IsCIdentifier(options.name))
      throw UsageError("--name '" + Shown(options.name) + "' is not a C identifier");
  }
  const std::string layoutName = arguments.Text("--layout", "rows16");
  if (layoutName == "rows16")
    options.layout = CHeaderLayout::Rows16;
  else if (layoutName == "rows8")
    options.layout = CHeaderLayout::Rows8;
  else if (layoutName == "pages")
    options.layout = CHeaderLayout::Pages;
  else
    throw UsageError("--layout must be rows16, rows8 or pages, not '" + Shown(layoutName) + "'");

  const FontFile::Font font = ReadFont(options.path, {.force = arguments.Flag("--force")});
  options.ascent = AscentFor(font, options.path, properties);
  Output output(arguments.Positional()[1], Existing::Replaced);
  output.Write(CHeader(font, options));
  output.Commit();

  int clamped = 0, first = -1;
  for (int i = 0; i < FontFormat::CharCount; ++i)
    if (font.widths[i] > 255) {
      ++clamped;
      if (first < 0) first = i;
    }
  if (clamped > 0)
    Warn(Count(clamped, "character is", "characters are") +
         " wider than 255 (the first: " + std::to_string(first) + ", width " +
         std::to_string(font.widths[first]) + "); " + options.name + "_widths holds 255 for them");
  return 0;
}

}  // namespace

Command ToCCommand() {
  return {
      "to-c",
      "to-c FILE OUT.h [--name NAME] [--layout rows16|rows8|pages] [--first-code C] "
      "[--codes LIST] [--force]",
      "write a font as a C99 header for firmware",
      R"(Usage: velloquin-font to-c FILE OUT.h [--name NAME] [--layout rows16|rows8|pages]
                            [--first-code C] [--codes LIST] [--force]

Writes FILE as a self-contained C99 header to OUT.h (replacing it; - for the standard
output). Only what the editor and show show is written: columns 0 to min(width, 16) - 1
and rows 0 to min(CharHeight, 16) - 1 of each character. The header holds, with NAME
in front of each name:

  NAME_FIRST_CODE, NAME_HEIGHT, NAME_MAX_WIDTH
          the code of character 0, CharHeight and MaxCharWidth
  static const uint8_t NAME_widths[241]
          each character's width (a width above 255 is written as 255, with a
          warning)
  the bitmaps, in the layout that --layout names:
  rows16  static const uint16_t NAME_rows[241][16]: row y of character i, bit 15 the
          leftmost column (the format's own layout)
  rows8   static const uint8_t NAME_bitmap[] and uint16_t NAME_offsets[241]: each row
          packed into (w + 7) / 8 bytes, w = min(width, 16), leftmost column in bit
          7; the rows of a character back to back from NAME_bitmap[NAME_offsets[i]]
  pages   the same two arrays, with pages of 8 rows: one byte a column, the top row
          of the page in bit 0; the pages of a character back to back
  static inline int NAME_index(uint32_t code)
          the character of code, -1 when the font has none
  static inline int NAME_pixel(uint32_t code, unsigned x, unsigned y)
          1 when pixel (x, y) of the character of code is lit, else 0

With --codes, character i is the i-th code of LIST: the header adds
NAME_CODE_COUNT and static const uint32_t NAME_codes[NAME_CODE_COUNT], NAME_index
searches it, and NAME_FIRST_CODE is the list's first code. Characters past the list
stay in the tables but no code reaches them.

  --name NAME     the prefix of every name, a C identifier (default: FILE's name
                  without its extension, other characters than letters, digits and
                  _ made _, and font_ in front when it would start with a digit or
                  _ or be a keyword)
  --layout L      rows16 (default), rows8 or pages
)" + std::string(CodesHelp) +
          R"(  --force         read FILE even when it does not look like a font (shorter than 968
                  bytes, or MaxCharWidth or CharHeight outside 1 to 16)
)" + std::string(FileRulesHelp) + PropertiesDefaultsHelp,
      {"--name", "--layout", "--first-code", "--codes"},
      {"--force"},
      Run};
}
