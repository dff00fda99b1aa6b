#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

// One read of a file as a TFileStream asks the system for it.
struct FileRead {
  std::int64_t position = 0;
  std::size_t count = 0;
  bool operator==(const FileRead&) const = default;
};

inline void PrintTo(const FileRead& read, std::ostream* out) {
  *out << read.count << " bytes at " << read.position;
}

// While alive, watches every read of every TFileStream (through its test seam, which it
// owns meanwhile): logs them, and fails the one chosen by what it reads, so that a
// test names the read that fails, never how many reads come before it.
class FileReads {
 public:
  FileReads();
  ~FileReads();
  FileReads(const FileReads&) = delete;
  FileReads& operator=(const FileReads&) = delete;

  // From now on, the nth read (1: the next) of exactly `read` fails with error; every
  // other read goes ahead.
  void Fail(FileRead read, int nth = 1, int error = EIO);

  // The reads since construction or the last Clear, in order, failed ones included.
  const std::vector<FileRead>& Log() const { return log_; }
  void Clear() { log_.clear(); }

  // How many reads have been failed.
  int Failed() const { return failed_; }

 private:
  int Before(std::int64_t position, std::size_t count);

  std::vector<FileRead> log_;
  FileRead target_{-1, 0};
  int left_ = 0;  // matching reads to let through before the one that fails, plus one
  int error_ = 0;
  int failed_ = 0;
};
