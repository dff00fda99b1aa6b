#pragma once

#include <string>

#include "FontData.h"

// The glyph name of a code point, as font tools name glyphs without a name of their
// own: "uni0041" up to U+FFFF, "u1F600" above.
std::string GlyphName(int code);

// The font's BDF 2.1 text. Character i becomes the glyph with encoding i + firstCode,
// named GlyphName(i + firstCode); every character is written, blank or not. The font's
// ascent is CharHeight and its descent 0, so the baseline lies under the last row; each
// glyph's DWIDTH is its width and its BBX covers its visible part, columns
// 0 .. min(width, 16) - 1 and rows 0 .. min(CharHeight, 16) - 1 from the top of the
// ascent (a glyph without visible part has BBX 0 0 0 0). family names the font in its
// FONT line and FAMILY_NAME (characters outside A-Z, a-z, 0-9 and space become spaces).
// The text depends on nothing else.
std::string WriteBdf(const FontData& font, int firstCode, const std::string& family);
