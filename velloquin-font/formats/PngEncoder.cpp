#include "PngEncoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <exception>

#include "Exception.h"

namespace {

using RowFill = std::function<void(std::uint32_t y, std::vector<unsigned char>& row)>;
using Sink = std::function<void(std::string_view bytes)>;

struct PngTarget {
  const Sink* sink;
  std::exception_ptr failure;  // what fill or sink threw, thrown again once libpng has returned
  char problem[200] = {};      // libpng's own error message
};

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  auto* target = static_cast<PngTarget*>(png_get_error_ptr(png));
  std::snprintf(target->problem, sizeof target->problem, "%s", message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// libpng reports errors by a longjmp to WriteRows; C++ exceptions must not cross it, so
// a sink's failure is kept and turned into a libpng error.
void WriteData(png_structp png, png_bytep data, png_size_t length) {
  auto* target = static_cast<PngTarget*>(png_get_io_ptr(png));
  try {
    (*target->sink)({reinterpret_cast<const char*>(data), length});
  } catch (...) {
    target->failure = std::current_exception();
  }
  if (target->failure) png_error(png, "the output failed");
}

void FlushData(png_structp) {}

// fill, keeping what it throws in target.
bool FillRow(const RowFill& fill, std::uint32_t y, std::vector<unsigned char>& row,
             PngTarget& target) {
  try {
    fill(y, row);
    return true;
  } catch (...) {
    target.failure = std::current_exception();
    return false;
  }
}

// Everything libpng does, in one frame that holds no C++ object to unwind, as setjmp
// needs. False when libpng reported an error or fill threw.
bool WriteRows(png_structp png, png_infop info, std::uint32_t width, std::uint32_t height,
               PngPixels pixels, const RowFill& fill, std::vector<unsigned char>& row,
               PngTarget& target) {
  if (setjmp(png_jmpbuf(png))) return false;
  const bool rgba = pixels == PngPixels::Rgba;
  png_set_IHDR(png, info, width, height, rgba ? 8 : 1,
               rgba ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (std::uint32_t y = 0; y < height; ++y) {
    if (!FillRow(fill, y, row, target)) return false;
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

std::size_t PngRowBytes(PngPixels pixels, std::uint32_t width) {
  return pixels == PngPixels::Rgba ? std::size_t{width} * 4 : (std::size_t{width} + 7) / 8;
}

void EncodePng(std::uint32_t width, std::uint32_t height, PngPixels pixels, const RowFill& fill,
               const Sink& sink) {
  std::vector<unsigned char> row(PngRowBytes(pixels, width));
  PngTarget target{&sink, nullptr};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &target, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw Exception("Cannot encode the picture as PNG: out of memory");
  }
  png_set_write_fn(png, &target, WriteData, FlushData);
  const bool written = WriteRows(png, info, width, height, pixels, fill, row, target);
  png_destroy_write_struct(&png, &info);
  if (target.failure) std::rethrow_exception(target.failure);
  if (!written) throw Exception("Cannot encode the picture as PNG", target.problem);
}

std::string EncodePngBytes(std::uint32_t width, std::uint32_t height, PngPixels pixels,
                           const RowFill& fill) {
  std::string bytes;
  EncodePng(width, height, pixels, fill, [&bytes](std::string_view piece) { bytes += piece; });
  return bytes;
}
