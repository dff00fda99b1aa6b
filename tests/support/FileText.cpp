/*
 * Reads files through binary streams, so no line ending is translated, and collects a directory
 * into a map, which gives name order whatever order the iterator has.
 */
#include "FileText.h"

#include <fstream>
#include <iterator>

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::map<std::string, std::string> FilesIn(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    files[entry.path().filename().string()] =
        entry.is_regular_file() ? Slurp(entry.path()) : "<not a file>";
  return files;
}
