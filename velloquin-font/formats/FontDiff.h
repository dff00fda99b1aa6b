#pragma once

#include <string>

#include "FontFile.h"
#include "FontProperties.h"

// How font b differs from font a as a user sees them in the editor, or "" when they look
// the same: first the header values that differ ("MaxCharWidth 8 | 6") and the
// properties that differ ("ascent 11 | (none)"), a blank line,
// then each character whose width or shown pixels (Glyph) differ, as the line
// "char INDEX width WA | WB" and its rows side by side, a as it is ('#' lit, '.' dark),
// b with its changes marked ('+' lit only in b, '-' lit only in a), and a blank line.
// A character of width 0 has no rows; offsets and pixels the editor does not show are
// not compared.
std::string FontDifferences(const FontFile::Font& a, const FontFile::Font& b,
                            const FontProperties& propertiesA = {},
                            const FontProperties& propertiesB = {});
