#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <string_view>

// The one way the program reads its inputs and writes its outputs, so that every
// command follows the same rules:
// - An input is opened read-only and read under a shared lock (flock): any number of
//   readers share a file. A file that the editor holds (exclusive lock) is read as it
//   stands, with a warning saying so, as reading cannot harm it; it is still never
//   written (see the outputs below), and ReadToReplace refuses it.
// - An output is never a file read as an input: same device and inode, so also under
//   another name, through a symbolic link or a hard link. So that this holds, every
//   input is read before any Output is made (ReadInput throws std::logic_error when
//   an Output exists).
// - A regular output file is written to a temporary file in the directory where it
//   lands and renamed into place only when whole; on any failure the temporary file is
//   removed and the output is as it was. An existing output is replaced only when its
//   own exclusive lock can be had, that is when no editor and no reader holds it, and
//   when it may be written by someone (a file without any write permission is refused,
//   also for root); the lock is held until the rename, which is refused when the name
//   no longer names the locked file. The new file keeps the old one's permissions (and,
//   as root, owner and group), and its directory is flushed to disk after the rename.
//   A symbolic link stays and its target is replaced; a loop of links is refused.
//   SIGINT, SIGTERM and SIGHUP remove the temporary file before the program dies.
// - Outputs that are not regular files (/dev/null, a FIFO, a terminal) and the
//   standard streams ("-", /dev/stdout, /dev/fd/N) are written directly; a standard
//   stream that is a regular file is written only under its exclusive lock.
// Every failure throws Exception with the message "Cannot open file <path>", "Cannot
// create file <path>", "Cannot write file <path>" or "Cannot read/write the standard
// input/output", and the reason.

// What happens when an input holds more than the bytes asked for.
enum class Excess {
  Refused,  // the input is refused: "larger than N MiB"
  Ignored,  // the rest is not read
};

// Up to limit bytes of the regular file at path, or of the standard input when path is
// "-" (which may be a pipe). The file is remembered as an input for the rest of the run.
std::string ReadInput(const std::string& path, std::size_t limit, Excess excess);

// ReadInput (refusing excess) of a file that the run then replaces as a whole: the one
// input that an Output may be, so it is not remembered as an input. A file another
// process holds is refused ("locked by another process"), not read as it stands.
std::string ReadToReplace(const std::string& path, std::size_t limit);

// What happens when an output exists already.
enum class Existing {
  Refused,   // "Cannot create file <path> (File exists)", also for a symbolic link
  Replaced,  // replaced, as the rules above say
};

// Throws "Cannot create file <path> (File exists)" when path (not a standard stream)
// exists, even as a symbolic link; changes nothing. So that a command refuses an
// existing new file before it reads its inputs, not after.
void RefuseExistingOutput(const std::string& path);

// One output, prepared by the constructor, filled by Write and put in place by Commit.
class Output {
 public:
  // Prepares the output path: "-" and the names of open descriptors (/dev/stdout,
  // /dev/stderr, /dev/fd/N, /proc/self/fd/N) write that descriptor. Checks everything
  // that can be known before writing (an input, an existing file, a lock, a directory)
  // and throws Exception when the output cannot be written; nothing is changed then.
  Output(const std::string& path, Existing existing);
  // Without Commit: removes the temporary file, leaving the output as it was.
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Appends bytes. Throws Exception ("Cannot write file <path>", with the reason).
  void Write(std::string_view bytes);
  // Puts the whole output in place: flushes the temporary file to disk and renames it
  // onto the output. Throws Exception; the output is then as it was.
  void Commit();
  // Whether the output lands in a regular file (through a temporary file), not in a
  // standard stream or device written directly.
  bool IsFile() const { return !temporary_.empty(); }

 private:
  // What the constructor does; throws, leaving what Release undoes.
  void Open();
  // Takes the editor's lock on fd, to be released with the output.
  void LockExclusive(int fd);
  // Removes the temporary file, releases the locks and closes what the output opened.
  void Release();
  // Creates the temporary file beside target_, with the mode (and owner) of the file it
  // replaces, or the mode of a new file when replaced is null.
  void CreateTemporary(const struct stat* replaced);
  // Throws Fail's exception when info is a file read as an input.
  void CheckNotAnInput(const struct stat& info) const;
  // Throws "Cannot write file <path>" ("Cannot create file" for Existing::Refused) with reason.
  [[noreturn]] void Fail(const std::string& reason) const;

  std::string path_;       // as the user named it
  std::string target_;     // the file a regular output lands in: path_ with links followed
  std::string temporary_;  // the temporary file; empty when written directly
  Existing existing_;
  int fd_ = -1;         // where Write writes
  bool ownsFd_ = false;  // false for the standard streams
  int lockFd_ = -1;     // the replaced file, held with an exclusive lock until Commit
  int lockedFd_ = -1;   // the descriptor whose lock the output took, or -1
  bool committed_ = false;
  bool released_ = false;
};

// Calls hook in every Commit after the temporary file is flushed, right before it is
// renamed into place (null: nothing). For tests, which change the files there.
void SetBeforeRenameForTests(void (*hook)());
// Calls hook in every Commit right after the rename, before the directory is synced
// (null: nothing). For tests, which make that sync fail.
void SetAfterRenameForTests(void (*hook)());

// Writes bytes to the output path as a whole: Output, Write and Commit.
void WriteOutput(const std::string& path, std::string_view bytes, Existing existing);
