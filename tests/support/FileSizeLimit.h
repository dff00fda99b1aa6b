#pragma once

#include <sys/resource.h>

#include <cstdint>

// While alive, the process may not make a file longer than `bytes` (RLIMIT_FSIZE): a
// write past that fails with EFBIG, and the kernel sends SIGXFSZ, which ends a process
// that does not ignore it.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::uintmax_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
};
