#pragma once

#include <optional>
#include <string>

#include "CharCodes.h"
#include "FontFile.h"

// The glyph name of a code point, as font tools name glyphs without a name of their
// own: "uni0041" up to U+FFFF, "u1F600" above.
std::string GlyphName(int code);

struct BdfExportOptions {
  CharCodes codes = CharCodes::Run(DefaultFirstCode);  // character i has code Code(i)
  std::optional<int> ascent;        // FONT_ASCENT, 0 .. CharHeight; CharHeight when absent
  std::string family = "Untitled";  // FAMILY_NAME
  std::string weight = "Medium";    // WEIGHT_NAME
  std::string slant = "R";          // SLANT, one that IsSlant takes
};

// The font's BDF 2.1 text.
// - Character i becomes the glyph with encoding codes.Code(i), named GlyphName of it.
//   Characters of width 0 (which show nothing) and characters without a code are left
//   out, so from-bdf gives them back blank and of width 0.
// - The font's ascent is options.ascent (CharHeight when absent) and its descent
//   CharHeight minus it; row 0 is the top of the ascent. Each glyph's DWIDTH is its
//   width and its BBX covers its visible part, columns 0 .. min(width, 16) - 1 and rows
//   0 .. min(CharHeight, 16) - 1.
// - As the X11 conventions define them, over the glyphs written: FONTBOUNDINGBOX is
//   the union of their boxes, AVERAGE_WIDTH the mean DWIDTH in tenths (rounded),
//   SPACING "C" when they all have one width (every box lies in its cell) and "P"
//   otherwise, SWIDTH DWIDTH * 72000 / (point size * 72 dpi), truncated; the point
//   size is CharHeight.
// - MaxCharWidth goes into MaxCharWidthProperty, the codes into CodesProperty. family and
//   weight are FAMILY_NAME and WEIGHT_NAME as given, quoted as BDF quotes a string ('"'
//   doubled); they must hold no control characters (an empty one is "Untitled" or
//   "Medium"). slant is SLANT and the XLFD's slant field. In the XLFD name of the FONT
//   line, the characters the XLFD forbids in a field ('-', '?', '*', ',', '"') and those
//   outside printable ASCII become spaces.
// The text depends on nothing else.
std::string WriteBdf(const FontFile::Font& font, const BdfExportOptions& options);
