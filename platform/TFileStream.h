#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Which file, of all on the system, an open file is.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool known = false;
};

// What stat() says of a file's contents having been changed: its length and its change
// time (ctime), which every write, truncation or change of times sets anew, and which no
// program can set back.
struct FileStamp {
  std::int64_t size = 0;
  std::int64_t changeSeconds = 0;
  std::int64_t changeNanoseconds = 0;

  bool operator==(const FileStamp&) const = default;
};

// A seekable stream on an existing regular file, open for reading and writing and held
// with an exclusive advisory lock (flock) for its whole life, so that a second opener
// that honours locks is refused. All reads and writes are positioned (pread/pwrite).
class TFileStream {
 public:
  // Opens path. Never creates a file. Throws EFOpenError with the message
  // "Cannot open file <path>" and the reason ("No such file or directory", "Permission
  // denied", "locked by another process", "not a regular file", ...) when the file is
  // missing, not writable, not a regular file or already locked. The file locked is the
  // one the path names once the lock is held: should the path be given another file
  // meanwhile, that one is opened instead, and after a few such tries the open is
  // refused ("replaced while it was being opened").
  explicit TFileStream(const std::string& path);
  ~TFileStream();

  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  const std::string& FileName() const noexcept { return path_; }

  // Throws EWriteError ("Cannot write file <path>", "replaced or removed since it was
  // opened") unless the path still names the file this stream holds: after a rename
  // over it, a removal or a program that writes a new file in its place, writes would
  // go into a file nobody will see again. Returns the file's stamp, from the same look.
  FileStamp CheckStillAtPath() const;

  // Absolute byte position of the next Read or Write; any value >= 0 is allowed.
  std::int64_t Position() const noexcept { return position_; }
  void SetPosition(std::int64_t position) noexcept { position_ = position; }

  // Reads up to count bytes at Position() into buffer and advances past those read.
  // Returns the number read, which is below count only at the end of the file; the rest
  // of buffer is left as it was. Throws EReadError on an I/O error.
  std::size_t Read(void* buffer, std::size_t count);

  // Reads count bytes at position without moving Position(). Bytes past the end of the
  // file are set to zero. Returns the number of bytes the file held. Throws EReadError.
  std::size_t ReadAt(std::int64_t position, void* buffer, std::size_t count) const;

  // Writes all count bytes at Position() and advances past them; a write at or past the
  // end lengthens the file. Throws EWriteError ("Cannot write file <path>", with the
  // system's reason) when the bytes could not all be written; some of them may have been.
  void Write(const void* buffer, std::size_t count);

  // The file's length in bytes now. Throws EReadError.
  std::int64_t Size() const;

  // Makes the file at least end bytes long, the new bytes zero, with the disk space for
  // them allocated, so that writes up to end cannot fail for want of space or for a file
  // size limit. Does nothing when the file is already that long. Throws EWriteError and
  // leaves the length as it was when the room cannot be had; on a file system that
  // cannot reserve space it does nothing.
  void Reserve(std::int64_t end);

  // Cuts or lengthens the file to size bytes. Throws EWriteError.
  void SetSize(std::int64_t size);

  // Test seams, never set by the program itself. BeforeWrite, when set, runs before
  // every pwrite and ftruncate of every stream, with the byte count of the pwrite (0 for
  // ftruncate): it may lower the count, making a short write, or return an errno value,
  // making the call fail with it; 0 lets the call go ahead. AfterOpen, when set, runs
  // between the open and the lock of every stream. BeforeRead, when set, runs before
  // every pread with the position and byte count it asks for, and returns an errno value
  // to make it fail with, or 0. AfterStat, when set, may change every stamp a stream
  // takes (at the open and in CheckStillAtPath) before it is used, as a file system that
  // keeps change times in whole seconds would give them.
  static std::function<int(std::size_t& count)> BeforeWrite;
  static std::function<int(std::int64_t position, std::size_t count)> BeforeRead;
  static std::function<void(FileStamp& stamp)> AfterStat;
  static std::function<void()> AfterOpen;

 private:
  std::size_t ReadFrom(std::int64_t position, void* buffer, std::size_t count) const;

  std::string path_;
  int fd_ = -1;
  FileIdentity identity_;  // of the file open on fd_
  std::int64_t position_ = 0;
};
