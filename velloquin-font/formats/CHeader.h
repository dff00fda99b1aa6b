#pragma once

#include <optional>
#include <string>
#include <utility>

#include "CharCodes.h"
#include "FontFile.h"
#include "Glyph.h"
#include "InkBox.h"

// A font as a self-contained C99 header for firmware: what to-c writes.

enum class CHeaderLayout {
  Rows16,  // NAME_rows[241][16], the format's own row words
  Rows8,   // each row packed into (w + 7) / 8 bytes, leftmost column in bit 7
  Pages,   // pages of 8 rows, one byte a column, the top row in bit 0
  Gfx,     // a GFXfont of the GFX graphics library: a run of codes, each glyph's lit box
  Lvgl,    // an LVGL font: written by LvglFont (LvglFont.h), not by CHeader
};

struct CHeaderOptions {
  std::string name = "font";  // the prefix of every name, a C identifier
  CHeaderLayout layout = CHeaderLayout::Rows16;
  CharCodes codes = CharCodes::Run(DefaultFirstCode);  // character i has code Code(i)
  std::optional<int> ascent;  // rows above the baseline, written as NAME_ASCENT when known
  std::string path = "-";     // the font's file, named in the first comment ("-": stdin)
};

// The font file's name as it may stand in a block comment ("/*" and "*/" broken).
std::string CCommentName(const std::string& path);

// Whether name may be options.name: a C identifier that is not a keyword.
bool IsCIdentifier(const std::string& name);

// The prefix made of a font file's name: its name without the extension, other
// characters than letters, digits and _ made _, and "font_" in front when it would start
// with a digit or _ or be a keyword; "font" for "-".
std::string CNameFromPath(const std::string& path);

// The codes first..last that the gfx layout holds: from character 0's code up to the
// largest code of a character that is at most 0xFF (the GFX library reads first and
// last as bytes and compares them with an 8-bit character); a code between them that
// the font lacks gets an empty glyph. Throws Exception when character 0's code is above
// 0xFF.
std::pair<int, int> GfxRun(const CharCodes& codes);

// The header's text. Only what the editor shows of each character is written (Glyph);
// widths above 255 are written as 255. The accessors of the rows16, rows8 and pages
// layouts read the arrays only through NAME_READ_BYTE, pgm_read_byte with NAME_PROGMEM;
// the gfx layout's arrays are PROGMEM where the including file defines PROGMEM. In the gfx
// layout, row ascent - 1 of each character stands on the cursor's row, as the library
// draws its own fonts (without an ascent the baseline is under the last row, as to-bdf
// puts it), and a CharHeight above 255 gives yAdvance 255; throws Exception for an
// ascent above 129 (yOffset is 8 bits).
std::string CHeader(const FontFile::Font& font, const CHeaderOptions& options);
