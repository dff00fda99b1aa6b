/*
 * Reads regular files whole and replaces files in one step. Writing goes through a TemporaryFile
 * beside the target: set its permissions, write, flush, close, rename, and only then Keep. An
 * exception at any earlier step runs the destructor, which removes the temporary file. The system
 * calls report through errno, which the callers turn into the message of an Exception.
 */
#include "Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "Exception.h"

namespace {

constexpr off_t MaxInputSize = off_t{256} << 20;

std::string Reason(int error) { return std::strerror(error); }

// Closes the descriptor and removes the temporary file unless Keep() was called.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& target) {
    const std::filesystem::path directory = std::filesystem::path(target).parent_path();
    const std::filesystem::path name = std::filesystem::path(target).filename();
    // The target's own directory keeps the rename within one file system. For "out/a.h" the
    // pattern is "out/.a.h.XXXXXX"; mkostemp overwrites the X characters in path_, so Path() gives
    // the real name.
    path_ = (directory / ("." + name.string() + ".XXXXXX")).string();
    fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
    // An exception here means the destructor does not run, so nothing is closed or unlinked.
    if (fd_ < 0) throw Exception("Cannot create file " + target, Reason(errno));
  }
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!kept_) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int Descriptor() const { return fd_; }
  const std::string& Path() const { return path_; }
  // Closes the file, reporting a failed close (which can be a failed write on some file
  // systems) as errno.
  bool Close() {
    const int fd = fd_;
    // Cleared before the call, so the destructor does not close the same number again even when
    // close fails.
    fd_ = -1;
    return ::close(fd) == 0;
  }
  void Keep() { kept_ = true; }

 private:
  std::string path_;
  int fd_ = -1;
  bool kept_ = false;
};

void WriteAll(int fd, std::string_view bytes, const std::string& target) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted write has stored nothing, so it is repeated from the same place. A short
    // write advances done by what was stored.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw Exception("Cannot write file " + target, n < 0 ? Reason(errno) : "no space");
    done += static_cast<std::size_t>(n);
  }
}

mode_t CreationMode() {
  // The mask can be read only by setting it, so it is set to 0 and put back at once. A umask of
  // 022 gives the mode 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Renames from onto to unless to exists; file systems without an atomic rename that
// refuses to replace get a hard link, which refuses just the same.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Only these two errors mean that the call or its flag is not supported. Any other, such as
  // EEXIST, is the answer, and errno stays set for the caller's message.
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

}  // namespace

std::string ReadWholeFile(const std::string& path) {
  // O_NONBLOCK keeps open from waiting on a pipe that has no writer, and O_NOCTTY keeps a terminal
  // from becoming the controlling one. Both kinds are then refused as not regular.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) throw Exception("Cannot open file " + path, Reason(errno));
  struct stat info {};
  std::string reason;
  if (::fstat(fd, &info) != 0) {
    reason = Reason(errno);
  } else if (!S_ISREG(info.st_mode)) {
    reason = "not a regular file";
  } else if (info.st_size > MaxInputSize) {
    reason = "larger than 256 MiB";
  }
  std::string content;
  // A reason found by fstat skips the loop, and one found while reading ends it, so the descriptor
  // is closed in one place before the throw.
  while (reason.empty()) {
    char buffer[65536];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) reason = Reason(errno);
    if (n <= 0) break;
    content.append(buffer, static_cast<std::size_t>(n));
    // Counted again here because the file may grow after fstat.
    if (static_cast<off_t>(content.size()) > MaxInputSize) reason = "larger than 256 MiB";
  }
  ::close(fd);
  if (!reason.empty()) throw Exception("Cannot open file " + path, reason);
  return content;
}

void WriteFileAtomically(const std::string& path, std::string_view bytes, bool replace) {
  struct stat existing {};
  // lstat does not follow links, so a dangling symbolic link also counts as existing. This refuses
  // early; RenameNoReplace catches a path that appears later.
  if (!replace && ::lstat(path.c_str(), &existing) == 0)
    throw Exception("Cannot create file " + path, Reason(EEXIST));

  TemporaryFile temporary(path);
  // mkostemp creates the file readable and writable by its owner alone, so the usual mode has to
  // be set explicitly.
  if (::fchmod(temporary.Descriptor(), CreationMode()) != 0)
    throw Exception("Cannot create file " + path, Reason(errno));
  WriteAll(temporary.Descriptor(), bytes, path);
  // Flushed before the rename, so that the new name does not reach the disk ahead of its content.
  if (::fsync(temporary.Descriptor()) != 0 || !temporary.Close())
    throw Exception("Cannot write file " + path, Reason(errno));

  const bool renamed = replace ? ::rename(temporary.Path().c_str(), path.c_str()) == 0
                               : RenameNoReplace(temporary.Path(), path);
  if (!renamed) {
    throw Exception((replace ? "Cannot write file " : "Cannot create file ") + path, Reason(errno));
  }
  // The temporary name is gone after the rename; this stops the destructor from unlinking it.
  temporary.Keep();
}
