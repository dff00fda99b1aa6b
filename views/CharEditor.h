#pragma once

// Brings the slider and Image1 in line with CurrentChar and redraws the editor: first
// sets the slider to the character's width (a different, clamped position runs
// TrackBar1Change, which stores it and redraws everything), then draws the character 16
// times enlarged in a 16 w x 16 CharHeight raster, with a black line at
// x = 16 MaxCharWidth when the width exceeds MaxCharWidth. Does nothing while no font
// is open. Throws EOutOfResources when the raster would be too large, leaving the editor
// empty (0 x 0) so that nothing can be clicked; throws what the file stream throws.
void DrawChar();

// The width slider's change: CurrentChar's width in memory becomes the slider's
// position (the file is not touched), then the sheet and the editor are redrawn, the
// editor also when the sheet fails; a failure of either is thrown with a reason saying
// the views could not be redrawn (a raster too large only as DrawChar throws it).
void TrackBar1Change();

// A press on the editor at raster point (X, Y): flips that pixel of CurrentChar in the
// file, together with the character's width, then redraws the sheet and the editor.
// When the flip fails, the file is left as it was, both views are redrawn from it and the
// flip's error goes on to the caller. When a redraw fails (after the flip or after its
// failure), the other view is redrawn all the same and the error's reason says the views
// could not be redrawn.
void Image1MouseDown(int X, int Y);
