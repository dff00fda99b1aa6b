#pragma once

#include <filesystem>
#include <string>

#include "Bytes.h"

// A file in a fresh temporary directory, removed with the directory at destruction.
class TempFile {
 public:
  explicit TempFile(const Bytes& content = {}, const std::string& name = "font.bin");
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& Path() const { return path_; }
  const std::filesystem::path& Dir() const { return dir_; }
  Bytes Read() const;
  void Write(const Bytes& content) const;

 private:
  std::filesystem::path dir_;
  std::string path_;
};
