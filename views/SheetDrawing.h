#pragma once

#include <array>
#include <cstdint>

#include "FontSource.h"
#include "Graphics.h"
#include "SheetGeometry.h"

// Draws the whole character sheet of font on canvas: clears the sheet's raster
// (44 MaxCharWidth x 22 CharHeight) to white, then draws every lit pixel of each cell as
// the sheet draws it (SheetRows) as a 2 x 2 black square, nothing clipped to its cell
// (see SheetGeometry.h).
// Cells 0..241 are read from font in order. Leaves the canvas's pen and brush as they
// were. Needs no application object. Throws what font.Rows throws.
void DrawCharSheetOn(TCanvas& canvas, const FontSource& font);

// Everything a sheet's pixels are made from.
struct SheetInputs {
  int maxCharWidth = 0;
  int charHeight = 0;
  std::array<int, SheetGeometry::Cells> widths{};
  std::array<FontFormat::CharRows, SheetGeometry::Cells> rows{};
};

// A sheet drawn on one bitmap again and again, redrawing only the cells whose inputs
// changed since its last drawing there.
class KeptSheet {
 public:
  // Makes bitmap show what DrawCharSheetOn draws from inputs with the canvas's pen and
  // brush. When bitmap is the one last drawn, nobody has changed it since and the
  // dimensions and colours are the same, only the cells whose shown pixels (the row bits
  // their width shows) differ are cleared and drawn again, with the cells that reach
  // into them; nothing at all when none differ. Otherwise it draws the whole sheet.
  void Draw(TBitmap& bitmap, const SheetInputs& inputs);

 private:
  void DrawAll(TCanvas& canvas);
  void DrawChanged(TCanvas& canvas, const SheetInputs& inputs);

  std::uint64_t version_ = 0;  // the bitmap's stamp after the last drawing; 0: none yet
  TColor pen_ = 0, brush_ = 0;
  int maxCharWidth_ = 0, charHeight_ = 0;
  // What each cell draws (SheetRows).
  std::array<FontFormat::CharRows, SheetGeometry::Cells> shown_{};
};
