#pragma once

#include <optional>
#include <string>
#include <vector>

#include "BdfFont.h"
#include "CharCodes.h"
#include "FontFile.h"

struct BdfImportOptions {
  // Character i takes code Code(i); when absent, the codes to-bdf wrote the font under
  // (CodesProperty) when every glyph's encoding is one of them, else CharCodes::OfGlyphs
  // of the glyphs' encodings.
  std::optional<CharCodes> codes;
  std::optional<int> maxCharWidth;       // chosen from the glyphs when absent
  std::optional<int> charHeight;         // chosen from the font when absent
  std::optional<int> ascent;             // row 0 is the top of this ascent, not the font's
  int sizeLimit = FontFile::UsualLimit;  // largest MaxCharWidth and CharHeight allowed
  bool crop = false;                     // cut glyphs that do not fit instead of refusing them
  bool shift = false;                    // move ink left of the origin right, widen to the ink
};

struct BdfImport {
  FontFile::Font font;
  CharCodes codes = CharCodes::Run(DefaultFirstCode);  // the code map used
  std::vector<std::string> warnings;                   // what was left out, for the user
  int ascent = 0;  // the rows of the font above the baseline, as used
};

// Turns a BDF font into a font of 241 characters laid out as a new font.
// - Character i is the glyph whose encoding is codes.Code(i); other glyphs are skipped
//   (a warning counts them and names the first few). A character without a glyph is
//   blank with width 0.
// - Row 0 is the top of the ascent: options.ascent, else FONT_ASCENT, else the top of
//   FONTBOUNDINGBOX. The descent is FONT_DESCENT, else the depth of FONTBOUNDINGBOX
//   below the baseline.
// - MaxCharWidth defaults to the widest DWIDTH of the glyphs taken (or the font's
//   MaxCharWidthProperty, when larger); CharHeight to the ascent plus the descent, or
//   to the rows down to the lowest lit pixel of the glyphs taken when they reach
//   further (BDF allows that), at most 16.
// - A character's width is its glyph's DWIDTH. With shift, a glyph whose lit pixels
//   start left of its origin moves right by that much, and a glyph whose lit pixels
//   reach past its width is widened to them, up to MaxCharWidth.
// - A glyph does not fit when its width is above MaxCharWidth or it has a lit pixel
//   outside columns 0 .. min(width, 16) - 1 and rows 0 .. min(CharHeight, 16) - 1; with
//   crop its width is cut to MaxCharWidth and such pixels are dropped.
// Throws BdfError when two glyphs share an encoding; Exception when MaxCharWidth or
// CharHeight is outside 1 .. sizeLimit, or, without crop, when glyphs do not fit (the
// message has a line for each of the first 20, then names the --height or --ascent
// that makes every glyph fit, when one does). With crop, warnings name the glyphs cut.
BdfImport ImportBdf(const BdfFont& bdf, const BdfImportOptions& options);
