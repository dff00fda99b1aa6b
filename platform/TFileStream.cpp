#include "TFileStream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Exception.h"

namespace {

[[noreturn]] void ThrowOpenError(const std::string& path, const std::string& reason, int fd) {
  if (fd >= 0) ::close(fd);
  throw EFOpenError("Cannot open file " + path, reason);
}

std::string ErrnoText(int error) { return std::strerror(error); }

}  // namespace

std::function<int(std::size_t& count)> TFileStream::BeforeWrite;
std::function<void()> TFileStream::AfterOpen;
std::function<int(std::int64_t position, std::size_t count)> TFileStream::BeforeRead;
std::function<void(FileStamp& stamp)> TFileStream::AfterStat;

namespace {

// Opens path and locks it; see the constructor.
int OpenLocked(const std::string& path) {
  // O_NONBLOCK keeps open() from waiting on a FIFO; it is cleared again once the file
  // is known to be a regular one.
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) ThrowOpenError(path, ErrnoText(errno), -1);

  struct stat info {};
  if (::fstat(fd, &info) != 0) ThrowOpenError(path, ErrnoText(errno), fd);
  if (!S_ISREG(info.st_mode)) ThrowOpenError(path, "not a regular file", fd);
  if (TFileStream::AfterOpen) TFileStream::AfterOpen();

  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int error = errno;
    ThrowOpenError(path, error == EWOULDBLOCK ? "locked by another process" : ErrnoText(error), fd);
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    ThrowOpenError(path, ErrnoText(errno), fd);
  return fd;
}

FileStamp StampOf(const struct stat& info) {
  FileStamp stamp{info.st_size, info.st_ctim.tv_sec, info.st_ctim.tv_nsec};
  if (TFileStream::AfterStat) TFileStream::AfterStat(stamp);
  return stamp;
}

// The file open on fd, as stat() tells files apart, and its stamp.
FileIdentity IdentityOf(int fd, FileStamp& stamp) {
  struct stat held {};
  if (::fstat(fd, &held) != 0) return {};
  stamp = StampOf(held);
  return {held.st_dev, held.st_ino, true};
}

// Whether path names the file identity tells of; if so, stamp is that file's. errno is
// set when it does not because the path cannot be looked at (no file there, ...); 0 when
// it names another file.
bool NamesFile(const std::string& path, const FileIdentity& identity, FileStamp& stamp) {
  struct stat named {};
  if (!identity.known || ::stat(path.c_str(), &named) != 0) return false;
  errno = 0;
  if (identity.device != named.st_dev || identity.inode != named.st_ino) return false;
  stamp = StampOf(named);
  return true;
}

}  // namespace

TFileStream::TFileStream(const std::string& path) : path_(path) {
  // The lock is taken on what open() found; another program may have put a new file at
  // the path in between, and a lock on the old one holds nobody off the new one.
  constexpr int Tries = 5;
  for (int attempt = 0; attempt < Tries; ++attempt) {
    const int fd = OpenLocked(path);
    FileStamp opened, named;
    const FileIdentity identity = IdentityOf(fd, opened);
    if (NamesFile(path, identity, named)) {
      fd_ = fd;
      identity_ = identity;
      return;
    }
    ::close(fd);
  }
  ThrowOpenError(path, "replaced while it was being opened", -1);
}

FileStamp TFileStream::CheckStillAtPath() const {
  // The open file stays the same file for the stream's life: only the path is looked up.
  FileStamp stamp;
  if (NamesFile(path_, identity_, stamp)) return stamp;
  const int error = errno;
  throw EWriteError("Cannot write file " + path_, error == 0 || error == ENOENT || error == ENOTDIR
                                                      ? "replaced or removed since it was opened"
                                                      : ErrnoText(error));
}

TFileStream::~TFileStream() { ::close(fd_); }

std::size_t TFileStream::ReadFrom(std::int64_t position, void* buffer, std::size_t count) const {
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const int injected =
        BeforeRead ? BeforeRead(position + static_cast<std::int64_t>(done), count - done) : 0;
    if (injected != 0) errno = injected;
    ssize_t n = injected != 0 ? -1
                              : ::pread(fd_, bytes + done, count - done,
                                        position + static_cast<std::int64_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EReadError("Cannot read file " + path_, ErrnoText(errno));
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::size_t TFileStream::Read(void* buffer, std::size_t count) {
  std::size_t done = ReadFrom(position_, buffer, count);
  position_ += static_cast<std::int64_t>(done);
  return done;
}

std::size_t TFileStream::ReadAt(std::int64_t position, void* buffer, std::size_t count) const {
  std::size_t done = ReadFrom(position, buffer, count);
  // buffer may be null when count is 0 (the data of an empty vector).
  if (done < count) std::memset(static_cast<unsigned char*>(buffer) + done, 0, count - done);
  return done;
}

void TFileStream::Write(const void* buffer, std::size_t count) {
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    std::size_t chunk = count - done;
    const int injected = BeforeWrite ? BeforeWrite(chunk) : 0;
    if (injected != 0) errno = injected;
    ssize_t n = injected != 0 ? -1
                              : ::pwrite(fd_, bytes + done, std::min(chunk, count - done),
                                         position_ + static_cast<std::int64_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      throw EWriteError("Cannot write file " + path_,
                        n < 0 ? ErrnoText(errno) : "nothing was written");
    }
    done += static_cast<std::size_t>(n);
  }
  position_ += static_cast<std::int64_t>(done);
}

std::int64_t TFileStream::Size() const {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) throw EReadError("Cannot read file " + path_, ErrnoText(errno));
  return info.st_size;
}

void TFileStream::Reserve(std::int64_t end) {
  const std::int64_t size = Size();
  if (end <= size) return;
  const int error = ::posix_fallocate(fd_, size, end - size);
  if (error == 0) return;
  // The C library may have written part of the room by hand before it failed.
  (void)::ftruncate(fd_, size);
  // A file system that cannot reserve space leaves the writes to find out for themselves.
  if (error == EOPNOTSUPP || error == ENOSYS || error == EINVAL) return;
  throw EWriteError("Cannot write file " + path_, ErrnoText(error));
}

void TFileStream::SetSize(std::int64_t size) {
  for (;;) {
    std::size_t none = 0;
    const int injected = BeforeWrite ? BeforeWrite(none) : 0;
    if (injected != 0) errno = injected;
    if (injected == 0 && ::ftruncate(fd_, size) == 0) return;
    if (errno != EINTR) throw EWriteError("Cannot write file " + path_, ErrnoText(errno));
  }
}
