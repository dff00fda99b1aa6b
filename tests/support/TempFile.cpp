/*
 * Gives each object a directory of its own, so tests running side by side can use the same file
 * name. Read and Write open the file afresh on each call, so they see and replace what other code
 * left there.
 */
#include "TempFile.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

TempFile::TempFile(const Bytes& content, const std::string& name) {
  std::string pattern = (fs::temp_directory_path() / "velloquin-test-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so afterwards pattern holds the real directory name.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
  path_ = (dir_ / name).string();
  Write(content);
}

TempFile::~TempFile() {
  std::error_code ignored;
  // The error_code overloads keep a file system failure, such as a file the test already removed,
  // from throwing out of the destructor.
  fs::permissions(path_, fs::perms::owner_all, ignored);
  fs::remove_all(dir_, ignored);
}

Bytes TempFile::Read() const {
  std::ifstream in(path_, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void TempFile::Write(const Bytes& content) const {
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(content.data()), std::streamsize(content.size()));
}
