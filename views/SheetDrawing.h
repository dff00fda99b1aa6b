#pragma once

#include "FontSource.h"
#include "Graphics.h"

// Draws the whole character sheet of font on canvas: clears the sheet's raster
// (44 MaxCharWidth x 22 CharHeight) to white, then draws every lit pixel that each cell's
// width shows as a 2 x 2 black square, nothing clipped to its cell (see SheetGeometry.h).
// Cells 0..241 are read from font in order. Leaves the canvas's pen and brush as they
// were. Needs no application object. Throws what font.Rows throws.
void DrawCharSheetOn(TCanvas& canvas, const FontSource& font);
