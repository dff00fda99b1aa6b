/*
 * Writes a font as C source for firmware, in one of five layouts. Run checks the name and the
 * layout, picks the export format from the layout and calls RunExport, which gets COptions as its
 * hook. The hook reads the same two options again to fill in the export settings, and adds the
 * ascent, which cannot be settled before the font is known. The arguments do not change in
 * between, so both readings agree.
 */
#include "CHeader.h"
#include "CharCodes.h"
#include "CommandOptions.h"
#include "Commands.h"
#include "Conversions.h"
#include "FontProperties.h"

namespace {

// --layout L; UsageError for a layout there is not.
CHeaderLayout LayoutOption(const Arguments& arguments) {
  // The default goes through the same comparisons as a given name, so it must be one of the names
  // below or every plain run would end in the error.
  const std::string name = arguments.Text("--layout", "rows16");
  if (name == "rows16") return CHeaderLayout::Rows16;
  if (name == "rows8") return CHeaderLayout::Rows8;
  if (name == "pages") return CHeaderLayout::Pages;
  if (name == "gfx") return CHeaderLayout::Gfx;
  if (name == "lvgl") return CHeaderLayout::Lvgl;
  // The match is exact, so "Rows8" ends here as well. A new layout needs a comparison above, its
  // name in this message and an entry in the help.
  throw UsageError("--layout must be rows16, rows8, pages, gfx or lvgl, not '" + Shown(name) + "'");
}

// --name NAME, else one made from FILE's name; UsageError for a name that is not a C
// identifier.
std::string NameOption(const Arguments& arguments) {
  // Asks whether the option was given, not whether its text is empty, so --name "" goes on to the
  // identifier check and does not quietly fall back to the file's name.
  if (!arguments.Has("--name")) return CNameFromPath(arguments.Positional()[0]);
  std::string name = arguments.Text("--name", "");
  // The name is put in front of every identifier in the header, so a bad one is refused here and
  // not left to show up as broken C.
  if (!IsCIdentifier(name)) throw UsageError("--name '" + Shown(name) + "' is not a C identifier");
  return name;
}

// Hook for RunExport, run once the font and its properties are at hand. It fills in the two fields
// that only the C formats use. Both properties and options are references, so what it sets is seen
// by the caller.
void COptions(const Arguments& arguments, const std::string& path, const FontFile::Font& font,
              FontProperties& properties, ExportOptions& options) {
  options.cName = NameOption(arguments);
  options.cLayout = LayoutOption(arguments);
  // Left to this point because the ascent may range from 0 to CharHeight, which only the font
  // tells. The result replaces the ascent in the properties for this export; nothing is written
  // back to FILE.props here.
  properties.ascent = ExportAscent(arguments, path, font, properties);
}

int Run(const Arguments& arguments) {
  arguments.ExpectPositional(2, 2, "FILE OUT.h");
  // A mistaken option is told before the font is read.
  NameOption(arguments);
  // The layout is needed before the export as it decides the format: lvgl has a format of its own,
  // while the other four, gfx among them, go through "C" and are told apart later by the cLayout
  // that COptions sets.
  const CHeaderLayout layout = LayoutOption(arguments);
  return RunExport(arguments, FormatNamed(layout == CHeaderLayout::Lvgl ? "LVGL" : "C"), COptions);
}

}  // namespace

// Worked sizes for the layouts below, for a character 10 wide in a font 12 rows tall. With rows8 a
// row takes (10 + 7) / 8 = 2 bytes, so the character takes 12 x 2 = 24. With pages, 12 rows need 2
// pages of 10 column bytes, so 20. With rows16 each character has 16 rows of 16 bits whatever its
// size, and column x is bit 15 - x, so column 3 is bit 12.
Command ToCCommand() {
  // Two more rules from this text, traced. A default name for "8x16-bold.font" loses the
  // extension, turns "-" into "_" and gets a prefix because it starts with a digit:
  // font_8x16_bold. For the gfx baseline, an ascent of 11 in a font 14 rows tall puts the cursor's
  // y on row 10, with rows 11 to 13 below it; without any ascent it falls back to 14, and the
  // cursor is on the last row, 13. The five names in the synopsis must stay in step with
  // LayoutOption.
  return {"to-c",
          "to-c FILE OUT.h [--name NAME] [--layout rows16|rows8|pages|gfx|lvgl] [--ascent N] "
          "[--first-code C] [--codes LIST] [--force]",
          "write a font as a C99 header for firmware",
          R"(Writes FILE as a self-contained C99 header to OUT.h (replacing it; - for the standard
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
  static const uint8_t NAME_widths[@CHAR_COUNT@]
          each character's width (a width above 255 is written as 255, with a
          warning)
  the bitmaps, in the layout that --layout names:
  rows16  static const uint16_t NAME_rows[@CHAR_COUNT@][16]: row y of character i, bit 15 the
          leftmost column (the format's own layout)
  rows8   static const uint8_t NAME_bitmap[] and uint16_t NAME_offsets[@CHAR_COUNT@]: each row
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
              ForceHelp + std::string(FileRulesHelp) + PropertiesDefaultsHelp,
          {"--name", "--layout", "--ascent", "--first-code", "--codes"},
          {"--force"},
          Run};
}
