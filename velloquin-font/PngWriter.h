#pragma once

#include <QImage>

class Output;

// The largest scale png and render take.
inline constexpr int MaxPngScale = 64;

struct PngOptions {
  int scale = 1;  // each pixel of the picture becomes a scale x scale square, 1 to MaxPngScale
};

// Writes image to output as a black-and-white PNG, one bit a pixel, each pixel made a
// scale x scale square (options.scale): black stays black, every other colour becomes white. The
// rows are made and compressed one at a time, so the memory used is one row of the picture whatever
// the scale. Throws Exception, before writing anything, when the picture would be more than 32767
// pixels a side; Output's Exception when writing fails.
void WriteBlackAndWhitePng(const QImage& image, const PngOptions& options, Output& output);
