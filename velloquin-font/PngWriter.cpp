#include "PngWriter.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "Exception.h"
#include "Files.h"
#include "Graphics.h"

namespace {

struct PngTarget {
  Output* output;
  std::exception_ptr failure;  // what Output threw, thrown again once libpng has returned
  char problem[200] = {};      // libpng's own error message
};

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  auto* target = static_cast<PngTarget*>(png_get_error_ptr(png));
  std::snprintf(target->problem, sizeof target->problem, "%s", message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// libpng reports errors by a longjmp to WriteRows; C++ exceptions must not cross it, so
// an Output failure is kept and turned into a libpng error.
void WriteData(png_structp png, png_bytep data, png_size_t length) {
  auto* target = static_cast<PngTarget*>(png_get_io_ptr(png));
  try {
    target->output->Write({reinterpret_cast<const char*>(data), length});
  } catch (...) {
    target->failure = std::current_exception();
  }
  if (target->failure) png_error(png, "the output failed");
}

void FlushData(png_structp) {}

// One row of the scaled picture from source row y, packed eight pixels a byte, the
// leftmost in the high bit; 1 is white.
void ScaledRow(const QImage& image, int y, int scale, std::vector<png_byte>& row) {
  std::fill(row.begin(), row.end(), png_byte{0});
  const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
  long long x = 0;
  for (int source = 0; source < image.width(); ++source) {
    const bool white = (pixels[source] & 0xFFFFFF) != 0;
    for (int k = 0; k < scale; ++k, ++x)
      if (white) row[x >> 3] |= static_cast<png_byte>(0x80 >> (x & 7));
  }
}

// Everything libpng does, in one frame that holds no C++ object to unwind, as setjmp
// needs. False when libpng reported an error.
bool WriteRows(png_structp png, png_infop info, const QImage& image, int scale,
               std::vector<png_byte>& row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()) * scale,
               static_cast<png_uint_32>(image.height()) * scale, 1, PNG_COLOR_TYPE_GRAY,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height(); ++y) {
    ScaledRow(image, y, scale, row);
    for (int k = 0; k < scale; ++k) png_write_row(png, row.data());
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

void WriteBlackAndWhitePng(const QImage& picture, const PngOptions& options, Output& output) {
  const int scale = options.scale;
  const long long width = static_cast<long long>(picture.width()) * scale;
  const long long height = static_cast<long long>(picture.height()) * scale;
  if (width > MaxRasterSide || height > MaxRasterSide) {
    throw Exception("A picture of " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels is too large: the limit is " + std::to_string(MaxRasterSide) +
                    " pixels a side");
  }
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  if (image.isNull()) throw Exception("Cannot draw the picture: out of memory");
  std::vector<png_byte> row(static_cast<std::size_t>((width + 7) / 8));

  PngTarget target{&output, nullptr};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &target, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw Exception("Cannot encode the picture as PNG: out of memory");
  }
  png_set_write_fn(png, &target, WriteData, FlushData);
  const bool written = WriteRows(png, info, image, scale, row);
  png_destroy_write_struct(&png, &info);
  if (target.failure) std::rethrow_exception(target.failure);
  if (!written) throw Exception("Cannot encode the picture as PNG", target.problem);
}
