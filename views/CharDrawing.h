#pragma once

#include <cstdint>

#include "FontSource.h"
#include "Graphics.h"

// Draws character index (0..241) of font 16 times enlarged on canvas, whose raster is
// meant to be 16 w x 16 CharHeight with w = font.Width(index): clears it to white, draws
// a black line at x = 16 MaxCharWidth when w exceeds MaxCharWidth, then each lit pixel
// of the character as the editor shows it (Glyph) as a black 16 x 16 square. Uses the
// canvas's brush and leaves it white, even when reading the rows throws. Needs no
// application object. Throws what font.Rows throws.
void DrawCharOn(TCanvas& canvas, const FontSource& font, int index);

// Everything the editor's pixels are made from.
struct CharInputs {
  int width = 0;
  int maxCharWidth = 0;
  int charHeight = 0;
  FontFormat::CharRows rows{};
};

// A character drawn in the editor's bitmap again and again, redrawing only the pixel
// rows whose inputs changed since its last drawing there.
class KeptChar {
 public:
  // Makes bitmap show what DrawCharOn draws from inputs with the canvas's pen and brush
  // (the brush white, as DrawCharOn leaves it). When bitmap is the one last drawn,
  // nobody has changed it since and the width, the dimensions and the colours are the
  // same, only the rows of 16 x 16 squares whose shown bits differ are drawn again;
  // nothing when none differ. Otherwise it draws the whole character.
  void Draw(TBitmap& bitmap, const CharInputs& inputs);

 private:
  std::uint64_t version_ = 0;  // the bitmap's stamp after the last drawing; 0: none yet
  TColor pen_ = 0, brush_ = 0;
  int width_ = 0, maxCharWidth_ = 0, charHeight_ = 0;
  FontFormat::CharRows shown_{};  // the rows as the editor shows them (Glyph)
};
