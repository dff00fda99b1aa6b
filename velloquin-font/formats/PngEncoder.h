#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// PNG encoding through libpng, a row at a time, into any sink: the one encoder behind
// every picture the tool writes (the sheet and rendered text in black and white, a
// BMFont's pages in white with alpha). Knows nothing of files or Qt.

// The pixels of a row as the encoder takes them.
enum class PngPixels {
  BlackAndWhite,  // one bit a pixel, eight a byte, the leftmost in the high bit; 1 white
  Rgba,           // four bytes a pixel: red, green, blue, alpha (0 transparent)
};

// The bytes one row of a picture width pixels wide takes.
std::size_t PngRowBytes(PngPixels pixels, std::uint32_t width);

// Encodes a width x height picture (each 1 to 2^31 - 1) of pixels. fill(y, row) is called
// for y = 0 .. height - 1 in order and makes row y in row (PngRowBytes long, holding the
// previous row's bytes, zeros before row 0, so a row that repeats the last needs no
// work). sink takes the encoded bytes in order, in pieces. Throws what fill or sink
// throw (after libpng has let go), or Exception ("Cannot encode the picture as PNG",
// with libpng's reason) when libpng fails.
void EncodePng(std::uint32_t width, std::uint32_t height, PngPixels pixels,
               const std::function<void(std::uint32_t y, std::vector<unsigned char>& row)>& fill,
               const std::function<void(std::string_view bytes)>& sink);

// EncodePng into bytes held in memory.
std::string EncodePngBytes(
    std::uint32_t width, std::uint32_t height, PngPixels pixels,
    const std::function<void(std::uint32_t y, std::vector<unsigned char>& row)>& fill);
