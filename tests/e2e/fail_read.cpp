// Loaded with LD_PRELOAD into the editor by editor_e2e.sh: fails one read of one file
// with EIO, the read chosen by what it reads (its position and length), never by how
// many reads come before it, so that a change that saves or adds a read elsewhere does
// not move it. Set by the test only:
//   VQ_FAIL_READ_FILE    the file, by any path that names it
//   VQ_FAIL_READ_OFFSET  the read's position in the file
//   VQ_FAIL_READ_LENGTH  the read's byte count
// The first such read after the program's first write to the file fails; every other
// call goes ahead as it would.
#undef _FORTIFY_SOURCE  // pread is defined here, not wrapped
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {

struct Target {
  bool set = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t offset = 0;
  size_t length = 0;
};

const Target& TheTarget() {
  static const Target target = [] {
    Target t;
    const char* file = std::getenv("VQ_FAIL_READ_FILE");
    const char* offset = std::getenv("VQ_FAIL_READ_OFFSET");
    const char* length = std::getenv("VQ_FAIL_READ_LENGTH");
    struct stat info {};
    if (!file || !offset || !length || ::stat(file, &info) != 0) return t;
    t.set = true;
    t.device = info.st_dev;
    t.inode = info.st_ino;
    t.offset = static_cast<off_t>(std::strtoll(offset, nullptr, 10));
    t.length = static_cast<size_t>(std::strtoull(length, nullptr, 10));
    return t;
  }();
  return target;
}

std::atomic<bool> written{false};
std::atomic<bool> failed{false};

bool IsTheFile(int fd) {
  const Target& target = TheTarget();
  struct stat info {};
  return target.set && ::fstat(fd, &info) == 0 && info.st_dev == target.device &&
         info.st_ino == target.inode;
}

// Whether this read is the one to fail; it fails once.
bool FailThisRead(int fd, size_t count, off_t offset) {
  const Target& target = TheTarget();
  if (!target.set || !written || failed || offset != target.offset || count != target.length ||
      !IsTheFile(fd))
    return false;
  return !failed.exchange(true);
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t pread64(int fd, void* buffer, size_t count, off_t offset) {
  static const auto next = Next<ssize_t (*)(int, void*, size_t, off_t)>("pread64");
  if (FailThisRead(fd, count, offset)) {
    errno = EIO;
    return -1;
  }
  return next(fd, buffer, count, offset);
}

ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
  return pread64(fd, buffer, count, offset);
}

ssize_t pwrite64(int fd, const void* buffer, size_t count, off_t offset) {
  static const auto next = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
  if (!written && IsTheFile(fd)) written = true;
  return next(fd, buffer, count, offset);
}

ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  return pwrite64(fd, buffer, count, offset);
}

}  // extern "C"
