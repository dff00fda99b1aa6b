#pragma once

#include "FontSource.h"
#include "Graphics.h"

// Draws character index (0..241) of font 16 times enlarged on canvas, whose raster is
// meant to be 16 w x 16 CharHeight with w = font.Width(index): clears it to white, draws
// a black line at x = 16 MaxCharWidth when w exceeds MaxCharWidth, then each lit pixel
// of the columns the width shows (at most 16) as a black 16 x 16 square. Uses the
// canvas's brush and leaves it white, even when reading the rows throws. Needs no
// application object. Throws what font.Rows throws.
void DrawCharOn(TCanvas& canvas, const FontSource& font, int index);
