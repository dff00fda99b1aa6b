#pragma once

// Redraws the whole sheet in Image2 from the font: widths from memory, rows read from
// the file, all of them in one read. Only the cells whose pixels differ from the last
// redraw are drawn again; the raster is the same as a redraw of every cell. The bitmap
// is made at the control's size on the first draw. Does nothing
// while no font is open. Throws what the file stream throws.
void DrawCharSheet();

// Selects the character under raster point (X, Y) of the sheet: CurrentChar becomes its
// index, except for the last cell (241), a copy of character 240 that cannot be
// selected. Does nothing while no font is open or the cells have no size.
void PickChar(int X, int Y);
