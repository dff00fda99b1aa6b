#include "CHeader.h"
#include "CharCodes.h"
#include "CommandOptions.h"
#include "Commands.h"
#include "Files.h"
#include "FontFiles.h"
#include "FontProperties.h"
#include "PropertiesFiles.h"
#include "LvglFont.h"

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
  else if (layoutName == "gfx")
    options.layout = CHeaderLayout::Gfx;
  else if (layoutName == "lvgl")
    options.layout = CHeaderLayout::Lvgl;
  else
    throw UsageError("--layout must be rows16, rows8, pages, gfx or lvgl, not '" +
                     Shown(layoutName) + "'");

  const FontFile::Font font = ReadFont(options.path, {.force = arguments.Flag("--force")});
  options.ascent = arguments.Has("--ascent")
                       ? arguments.Number("--ascent", 0, font.charHeight, 0)
                       : AscentFor(font, options.path, properties);
  if (options.layout == CHeaderLayout::Lvgl) {
    const std::string text =
        LvglFont(font, {.name = options.name,
                        .codes = options.codes,
                        .sharedCodes = properties.sharedCodes.value_or(SharedCodes{}),
                        .ascent = options.ascent,
                        .path = options.path});
    Output output(arguments.Positional()[1], Existing::Replaced);
    output.Write(text);
    output.Commit();
    WarnUncoded(font, options.codes);
    return 0;
  }
  const bool gfx = options.layout == CHeaderLayout::Gfx;
  const auto [first, last] = gfx ? GfxRun(options.codes) : std::pair{0, 0};
  Output output(arguments.Positional()[1], Existing::Replaced);
  output.Write(CHeader(font, options));
  output.Commit();

  // What the header could not hold as it stands.
  int clamped = 0, firstClamped = -1, leftOut = 0, firstLeftOut = -1;
  for (int i = 0; i < FontFormat::CharCount; ++i) {
    const int code = options.codes.Code(i);
    const bool kept = !gfx || (code >= first && code <= last);
    if (!kept && code >= 0) {
      ++leftOut;
      if (firstLeftOut < 0) firstLeftOut = i;
    }
    if (kept && font.widths[i] > 255) {
      ++clamped;
      if (firstClamped < 0) firstClamped = i;
    }
  }
  if (clamped > 0)
    Warn(Count(clamped, "character is", "characters are") + " wider than 255 (the first: " +
         std::to_string(firstClamped) + ", width " + std::to_string(font.widths[firstClamped]) +
         "); " + (gfx ? "xAdvance holds 255 for them" : options.name + "_widths holds 255 for them"));
  if (leftOut > 0)
    Warn(Count(leftOut, "character is", "characters are") + " left out: the gfx layout holds U+" +
         Hex(first, 4) + " to U+" + Hex(last, 4) + " only (the first left out: " +
         std::to_string(firstLeftOut) + ", U+" + Hex(options.codes.Code(firstLeftOut), 4) + ")");
  if (gfx && font.charHeight > 255)
    Warn("CharHeight " + std::to_string(font.charHeight) + " is above 255: yAdvance is 255");
  return 0;
}

}  // namespace

Command ToCCommand() {
  return {
      "to-c",
      "to-c FILE OUT.h [--name NAME] [--layout rows16|rows8|pages|gfx|lvgl] [--ascent N] "
      "[--first-code C] [--codes LIST] [--force]",
      "write a font as a C99 header for firmware",
      R"(Usage: velloquin-font to-c FILE OUT.h [--name NAME] [--layout rows16|rows8|pages|gfx|lvgl]
                            [--ascent N] [--first-code C] [--codes LIST] [--force]

Writes FILE as a self-contained C99 header to OUT.h (replacing it; - for the standard
output). Only what the editor and show show is written: columns 0 to min(width, 16) - 1
and rows 0 to min(CharHeight, 16) - 1 of each character. The header holds, with NAME
in front of each name:

  NAME_FIRST_CODE, NAME_HEIGHT, NAME_MAX_WIDTH
          the code of character 0, CharHeight and MaxCharWidth
  NAME_ASCENT
          the rows above the baseline, when known (--ascent, or FILE.props)
  NAME_STORAGE
          stands after the name of every array, where a board's compiler wants
          PROGMEM or a section; empty unless defined before the header is
          included
  NAME_READ_BYTE(address)
          reads one byte of the arrays: NAME_index and NAME_pixel read them
          through it alone; a plain read unless defined before the header is
          included
  NAME_PROGMEM
          defined before the header is included, makes NAME_STORAGE PROGMEM and
          NAME_READ_BYTE pgm_read_byte: the arrays in program memory, read as
          program memory must be read (on AVR, a plain read of it reads RAM)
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
NAME_CODE_COUNT, static const uint32_t NAME_codes[NAME_CODE_COUNT] and
NAME_by_code[NAME_CODE_COUNT] (the characters in the order of their codes), NAME_index
searches them by halves, and NAME_FIRST_CODE is the list's first code. Characters past
the list stay in the tables but no code reaches them.

--layout gfx writes a GFXfont of the GFX graphics library instead, for the run of
codes from character 0's code up to the largest one the font has, at most 0xFF: the
library reads first and last as bytes and draws 8-bit characters. A code in the run
that the font lacks gets an empty glyph (no pixels, no advance), as the library's own
fonts have. Characters with other codes are left out, with a warning counting them; a character
0 whose code is above 0xFF is refused (--first-code or --codes choose which
characters come first). The header does not declare GFXglyph and GFXfont: include
the library's header before it. NAME_STORAGE is PROGMEM when PROGMEM is defined (the
library reads a font from program memory). The header holds NAME_FIRST_CODE,
NAME_LAST_CODE, NAME_HEIGHT, NAME_MAX_WIDTH, NAME_ASCENT when known, and
  static const uint8_t NAME_bitmap[]
          each glyph's box around its lit pixels, packed row after row, the first
          pixel in bit 7 of its first byte
  static const GFXglyph NAME_glyphs[]
          bitmapOffset, width and height of that box, xAdvance (the character's
          width; above 255: 255, with a warning), xOffset, and yOffset from the
          baseline
  static const GFXfont NAME_font
          yAdvance is CharHeight (above 255: 255, with a warning)
The baseline is the ascent's rows below the top of the character: --ascent N, else
FILE.props's ascent, else CharHeight (under the last row). Use it as
display.setFont(&NAME_font): as with the library's own fonts, the cursor's y is the
baseline row, the lowest row above the baseline (row ascent - 1 of each character).

--layout lvgl writes OUT (a .c file) as an LVGL font for LVGL 8 and 9 instead: a
public const lv_font_t NAME in LVGL's lv_font_fmt_txt form, 1 bit per pixel,
uncompressed, no kerning. Compile it with the program and declare it with
LV_FONT_DECLARE(NAME). Every character that has a code is in it, blank and width-0
ones too (LVGL draws a box for a code it lacks), with FILE.props's shared codes
drawn with their character's glyph; each glyph is the box of its lit pixels.
line_height is CharHeight and the baseline the ascent's rows below the line's top
(--ascent, else FILE.props's, else CharHeight). A code U+0000, which LVGL never
looks up, is refused; a width above 255 needs LV_FONT_FMT_TXT_LARGE 1 in LVGL's
configuration (the file says so with #error).

  --name NAME     the prefix of every name, a C identifier (default: FILE's name
                  without its extension, other characters than letters, digits and
                  _ made _, and font_ in front when it would start with a digit or
                  _ or be a keyword)
  --layout L      rows16 (default), rows8, pages, gfx or lvgl
  --ascent N      the rows above the baseline, 0 to CharHeight (default: FILE.props's)
)" + std::string(CodesHelp) +
          R"(  --force         read FILE even when it does not look like a font (shorter than 968
                  bytes, or MaxCharWidth or CharHeight outside 1 to 16)
)" + std::string(FileRulesHelp) + PropertiesDefaultsHelp,
      {"--name", "--layout", "--ascent", "--first-code", "--codes"},
      {"--force"},
      Run};
}
