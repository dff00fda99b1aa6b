#pragma once

#include <string>
#include <utility>
#include <vector>

#include "CharCodes.h"
#include "FontFile.h"

// A text set in a font the way a device draws it: each character at column x of its
// line, x growing by the character's width; a line is CharHeight rows tall. Of each
// character the part the editor shows is drawn (Glyph); a code the font has no
// character for (by codes) is drawn as the outline of a box MaxCharWidth wide (1 to 16).

// The code points of a text, one list a line: '\n' ends a line and is not drawn.
using TextLines = std::vector<std::vector<char32_t>>;

// The lines of text, which is UTF-8 (a leading byte-order mark is a character like any
// other). Throws ValueError when it is not UTF-8.
TextLines LinesOf(const std::string& text);

// The width (the longest line's) and the height of the picture of lines.
std::pair<long long, long long> SetSize(const FontFile::Font& font, const CharCodes& codes,
                                        const TextLines& lines);

// The picture of lines, SetSize large: one string a row, '#' lit and '.' dark.
std::vector<std::string> SetText(const FontFile::Font& font, const CharCodes& codes,
                                 const TextLines& lines);

// The warning that names the characters of lines the font lacks (the first ten
// distinct codes, "U+00E9, U+4E2D"), or "" when it has them all.
std::string MissingWarning(const TextLines& lines, const CharCodes& codes);
