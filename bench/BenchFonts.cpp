#include "BenchFonts.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "FontFormat.h"

namespace {

void PutWord(std::vector<char>& bytes, std::size_t position, int word) {
  FontFormat::PutWord(reinterpret_cast<unsigned char*>(&bytes[position]), word);
}

std::vector<char> WorstFont() {
  using namespace FontFormat;
  std::vector<char> bytes(TableEnd + BitmapBytes * CharCount);
  PutWord(bytes, 0, 16);
  PutWord(bytes, 2, 16);
  for (int i = 0; i < CharCount; ++i) {
    const int offset = TableEnd + BitmapBytes * i;
    PutWord(bytes, OffsetFieldPosition(i), offset);
    PutWord(bytes, WidthFieldPosition(i), 16);
    for (int r = 0; r < RowCount; ++r) PutWord(bytes, offset + 2 * r, 0xFFFF);
  }
  return bytes;
}

void WriteFile(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("Cannot write " + path);
}

}  // namespace

BenchFonts::BenchFonts(const std::string& sampleFont) {
  std::string pattern = (std::filesystem::temp_directory_path() / "velloquin-bench-XXXXXX");
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("Cannot make " + pattern);
  dir_ = pattern;
  worst_ = dir_ + "/worst.font";
  sample_ = dir_ + "/sample.font";
  try {
    WriteFile(worst_, WorstFont());
    std::ifstream in(sampleFont, std::ios::binary);
    const std::vector<char> sample{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
    if (!in || sample.empty()) throw std::runtime_error("Cannot read " + sampleFont);
    WriteFile(sample_, sample);
  } catch (...) {
    std::filesystem::remove_all(dir_);
    throw;
  }
}

BenchFonts::~BenchFonts() {
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}
