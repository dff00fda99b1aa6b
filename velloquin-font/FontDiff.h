#pragma once

#include <string>

#include "FontFile.h"
#include "FontProperties.h"

// How font b differs from font a as a user sees them, or "" when they look the same:
// first the header values that differ ("MaxCharWidth 8 | 6") and the properties that
// differ ("ascent 11 | (none)"), a blank line, then each character whose width or drawn
// pixels differ, as the line "char INDEX width WA | WB" and its rows side by side, a as
// it is ('#' lit, '.' dark), b with its changes marked ('+' lit only in b, '-' lit only in
// a), and a blank line. The pixels compared are those the sheet draws (SheetRows): the
// columns the width shows, of all 16 rows, so a pixel in a row at or past CharHeight
// counts, as the sheet draws it in the cell below. The rows listed are a character's
// CharHeight rows and any more down to its lowest lit pixel; a character of width 0 has
// none. Offsets and pixels outside a character's width are not compared.
std::string FontDifferences(const FontFile::Font& a, const FontFile::Font& b,
                            const FontProperties& propertiesA = {},
                            const FontProperties& propertiesB = {});
