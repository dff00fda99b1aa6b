#pragma once

#include <QImage>
#include <string>

// The character sheet of the font file at path, drawn by the editor's own sheet drawing
// into a raster of 44 x MaxCharWidth by 22 x CharHeight pixels. The file is opened as
// the editor opens it (locked) and closed again. Needs a QApplication. Throws
// EFOpenError or EReadError, or Exception when the sheet has no pixels or is larger
// than the editor allows.
QImage DrawSheetOf(const std::string& path);

// image with every pixel made a scale x scale square, in black and white: black stays
// black, every other colour becomes white. Throws Exception when the result would be
// more than 32767 pixels a side.
QImage ScaledBlackAndWhite(const QImage& image, int scale);
