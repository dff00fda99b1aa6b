#pragma once

#include <vector>

#include "BitmapStrike.h"
#include "FontFile.h"
#include "Glyph.h"
#include "Sfnt.h"

// TrueType outlines traced from the pixels (.ttf), for the programs that take outline
// fonts only: browsers, word processors, other systems, game engines.

// A corner of the pixel grid: x columns right of the origin, y rows up from the
// baseline.
struct OutlinePoint {
  int x = 0;
  int y = 0;
  bool operator==(const OutlinePoint&) const = default;
};
using Contour = std::vector<OutlinePoint>;

// The outline of the lit pixels of glyph (as the editor shows them), its row 0 the top
// of ascent rows above the baseline: closed contours of corners, each corner where the
// outline turns, no corner twice in a contour. With y up, each contour has the lit
// pixels on its right: it runs clockwise around lit area and counter-clockwise around
// a hole, so that the non-zero and the even-odd rules both fill exactly the lit
// pixels. Pixels that touch only at a corner are outlined apart, their contours
// meeting at that corner without passing through it twice. No contours for a glyph
// without a lit pixel. A pure function of the pixels.
std::vector<Contour> TracePixels(const Glyph& glyph, int ascent);

// The most rows a traced font may have: its em must be at most 16384 font units.
constexpr int MaxOutlineHeight = 16384;

// The font as a TrueType font of outlines traced from its pixels (TracePixels), one
// glyph a character with a width and a code (GlyphsOf), its advance the width.
// - The em is CharHeight pixels: a pixel is the same number of font units either way
//   (64 up to a CharHeight of 256, fewer above), so at CharHeight pixels to the em
//   each pixel of the font falls on one pixel of the screen.
// - The ascent is options.ascent (CharHeight when absent), the descent the rest of
//   CharHeight, in hhea and in OS/2 (typographic, USE_TYPO_METRICS, and Windows') with
//   no line gap: a line is CharHeight pixels.
// - The font holds glyf, loca and maxp beside the tables of Sfnt.h: no hinting
//   instructions (every edge lies on the pixel grid at that size), no kerning and no
//   glyph names.
// Throws Exception for a font with no glyph (GlyphsOf), a CharHeight above
// MaxOutlineHeight, an ascent above CharHeight or a width too large for 16-bit advances.
OpenTypeExport WritePixelOutlines(const FontFile::Font& font, const SfntOptions& options);
