#include "TestFonts.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "HostileFonts.h"

namespace {

// A file whose byte k is k's low byte + 1 (never 0), cut to size bytes, with the given
// offsets in the table: every word read, header, table or row, has a value of its own.
Bytes Counting(std::size_t size, const std::vector<int>& offsets) {
  Bytes bytes(std::max<std::size_t>(size, 968));
  for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<unsigned char>(k % 255 + 1);
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    bytes[4 + 4 * i] = static_cast<unsigned char>(offsets[i] & 0xFF);
    bytes[5 + 4 * i] = static_cast<unsigned char>(offsets[i] >> 8);
  }
  bytes.resize(size);
  return bytes;
}

std::string TestName(std::string name) {
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

}  // namespace

std::vector<NamedFont> TestFonts() {
  std::vector<NamedFont> fonts;
  std::vector<std::filesystem::path> corpus;
  for (const auto& entry : std::filesystem::directory_iterator(VELLOQUIN_FONT_CORPUS))
    corpus.push_back(entry.path());
  std::sort(corpus.begin(), corpus.end());
  for (const auto& path : corpus) {
    std::ifstream in(path, std::ios::binary);
    fonts.push_back({TestName("Corpus_" + path.filename().string()),
                     Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
  }
  for (const HostileFont& font : HostileFonts()) fonts.push_back({font.name, font.font});
  std::vector<int> far(241);
  for (int i = 0; i < 241; ++i) far[i] = 65535 - 3 * i;  // odd and even offsets
  far[240] = 65535;  // character 240, and so cell 241, at the last offset there is
  fonts.push_back({"FarOffsetsWhole", Counting(65535 + 32, far)});
  fonts.push_back({"FarOffsetsCut", Counting(65535 + 5, far)});
  fonts.push_back({"FarOffsetsPastTheEnd", Counting(65000, far)});
  fonts.push_back({"TableCut", Counting(500, {})});
  return fonts;
}
