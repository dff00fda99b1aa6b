/*
 * Creates a private temporary directory with two font files, one generated and one copied, and
 * removes it with the object. The constructor either leaves both files complete or throws with the
 * directory removed again, so a live object has usable paths.
 */
#include "BenchFonts.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "FontFile.h"

namespace {

std::string WorstFont() {
  FontFile::Font font;
  font.maxCharWidth = 16;
  font.charHeight = 16;
  font.widths.fill(16);
  FontFormat::CharRows lit;
  lit.fill(0xFFFF);
  font.rows.fill(lit);
  return FontFile::Bytes(font);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing here brings out write errors that the stream's buffer would otherwise hide until its
  // destructor.
  if (!out.flush()) throw std::runtime_error("Cannot write " + path);
}

}  // namespace

BenchFonts::BenchFonts(const std::string& sampleFont) {
  std::string pattern = (std::filesystem::temp_directory_path() / "velloquin-bench-XXXXXX");
  // mkdtemp replaces the X's in place, so pattern holds the real directory name afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("Cannot make " + pattern);
  dir_ = pattern;
  worst_ = dir_ + "/worst.font";
  sample_ = dir_ + "/sample.font";
  try {
    WriteFile(worst_, WorstFont());
    std::ifstream in(sampleFont, std::ios::binary);
    const std::string sample{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in || sample.empty()) throw std::runtime_error("Cannot read " + sampleFont);
    WriteFile(sample_, sample);
  } catch (...) {
    // The destructor does not run for an object whose constructor throws.
    std::filesystem::remove_all(dir_);
    throw;
  }
}

BenchFonts::~BenchFonts() {
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}
