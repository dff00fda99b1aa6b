#pragma once

#include <string>
#include <vector>

#include "FontFile.h"
#include "Sfnt.h"

// OpenType with one bitmap strike (.otb), as the desktop's font stack takes bitmap
// fonts: glyphs in EBDT, located by EBLC, beside the tables of Sfnt.h.

// The most rows and columns a strike can say: its metrics are signed bytes.
constexpr int MaxStrikeSize = 127;

struct OpenTypeExport {
  std::string bytes;
  std::vector<std::string> warnings;  // what was left out, for the user
};

// The font as an OpenType bitmap font of one strike at ppem = CharHeight.
// - Each character with a width and a code is a glyph (GlyphsOf), mapped from its code
//   and its shared codes; glyph 0 is an empty .notdef outside the strike.
// - A glyph's bitmap is the part the editor shows of its character, columns 0 ..
//   min(width, 16) - 1 and rows 0 .. min(CharHeight, 16) - 1, its top left pixel at the
//   origin and the ascent above the baseline; its advance is the width.
// - The ascent is options.ascent (CharHeight when absent), the descent the rest of
//   CharHeight. The font units are 64 to a pixel (hmtx's advances are width x 64, the
//   em CharHeight x 64), so the outline metrics say what the strike says.
// - post and OS/2 say monospaced when every glyph has one width.
// Throws Exception for a font with no glyph (GlyphsOf), a CharHeight, width or ascent
// above MaxStrikeSize.
OpenTypeExport WriteBitmapStrike(const FontFile::Font& font, const SfntOptions& options);
