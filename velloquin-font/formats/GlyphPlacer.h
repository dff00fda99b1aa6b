#pragma once

#include <functional>
#include <string>

#include "FontFile.h"

// How the imports put a glyph into a character: BDF, PSF and outline fonts alike.

// One glyph as its lit pixels: calls each(column, row) once for each, the column counted
// from the origin (0 is the character's left edge), the row from the character's top row
// (0); either may fall outside the character. It may be called more than once.
using LitPixels = std::function<void(const std::function<void(int column, int row)>& each)>;

// What PlaceGlyph did with one glyph.
struct Placement {
  // What did not fit, "" when all did: "width 9 is above MaxCharWidth 8" and "its pixels
  // in columns -1..7, rows 0..15 do not fit columns 0..7, rows 0..11", joined by "; ".
  std::string problems;
  // The width the glyph needs: its advance; with shift, widened to its ink moved right.
  int neededWidth = 0;
};

// Puts the glyph pixels into character i of font, whose MaxCharWidth and CharHeight are
// set, and sets the character's width to advance. With shift, the glyph first moves right
// by as many columns as its ink reaches left of the origin and widens to its ink, as far
// as MaxCharWidth. A width above MaxCharWidth is cut to it; the pixels outside what the
// editor shows of the character (Glyph) are dropped. Both are told in problems.
Placement PlaceGlyph(const LitPixels& pixels, int advance, bool shift, FontFile::Font& font, int i);
