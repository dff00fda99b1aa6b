#pragma once

#include <optional>
#include <string>

#include "CharCodes.h"
#include "FontFile.h"
#include "SharedCodes.h"

// A font as an LVGL font in C: an lv_font_fmt_txt font, 1 bit per pixel, uncompressed,
// that compiles against LVGL 8 and 9. What to-c --layout lvgl writes.

struct LvglFontOptions {
  std::string name = "font";  // the public const lv_font_t's name, a C identifier
  CharCodes codes = CharCodes::Run(DefaultFirstCode);  // character i has code Code(i)
  SharedCodes sharedCodes;    // more codes of characters, drawn with the same glyph
  std::optional<int> ascent;  // rows above the baseline; none: CharHeight
  std::string path = "-";     // the font's file, named in the first comment ("-": stdin)
};

// The C file's text. Every character that has a code is a glyph, blank and width-0
// ones too (LVGL draws a box for a code it lacks); the glyphs follow the order of their
// codes from glyph id 1 (id 0 means "none" to LVGL), a shared code naming its
// character's glyph. Each glyph is the box of the lit pixels of what the editor shows
// (Glyph), rows packed back to back from bit 7, padded to a byte at its end; adv_w is
// width x 16, ofs_y the rows from the baseline up to the box's bottom. line_height is
// CharHeight, base_line CharHeight - ascent. A font whose numbers do not fit LVGL's
// default glyph descriptor (a width above 255, a box more than 127 rows from the
// baseline) stops the build with #error unless LV_FONT_FMT_TXT_LARGE is set.
// Throws Exception when a code is U+0000, which LVGL never looks up, or when a number
// exceeds even the large descriptor or LVGL's 16-bit coordinates.
std::string LvglFont(const FontFile::Font& font, const LvglFontOptions& options);
