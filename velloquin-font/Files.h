#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
//   lands and linked or renamed into place only when whole; on any failure the
//   temporary file is removed and the output is as it was. The temporary file has no
//   name (O_TMPFILE) where the file system and /proc allow, so that it vanishes with
//   the program however it ends; elsewhere it is a .velloquin-font-XXXXXX file. An existing output
//   is replaced only when its own exclusive lock can be had, that is when no editor and no reader
//   holds it, and when it may be written by someone (a file without any write permission is
//   refused, also for root); the lock is held until the rename, which is refused when the name no
//   longer names the locked file. The new file keeps the old one's permissions (and, as root, owner
//   and group), and its directory is flushed to disk after the rename. A symbolic link stays and
//   its target is replaced; a loop of links is refused. Every signal that ends a program and can be
//   caught (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGPIPE, ...) removes the temporary
//   file before the program dies of it. Once an output is in place the run is done: a later such
//   signal no longer ends it, and a directory that cannot be flushed is a warning
//   ("... is written, but its directory could not be flushed to disk"), not a failure,
//   so that a run that did its work never reports otherwise.
// - Outputs that belong together (a font and its properties) are an OutputGroup: all
//   land or none does (see there).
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
// input that an Output may be, so it is not remembered as an input. The file is read
// under its exclusive lock, which is held until the Output that replaces it is
// committed or dropped (or the program ends), so that no other run changes it between
// the read and the replacement. A file another process holds (or reads) is refused
// ("locked by another process"), not read as it stands.
std::string ReadToReplace(const std::string& path, std::size_t limit);

// The regular file that path names, symbolic links followed by name as an output
// lands (path itself when nothing exists there yet): the file that a companion file
// such as a font's properties belongs to. nullopt when path is "-", names a descriptor
// or a standard stream (/dev/stdin, /dev/fd/N, /proc/self/fd/N, also through links),
// or names anything but a regular file (a device, a FIFO, a directory, a loop of links):
// those have no companion files. A link in /proc (such as /dev/./fd/3, which leads
// there) is a descriptor's, however the path is spelled.
std::optional<std::string> RegularFileOf(const std::string& path);

// What happens when an output exists already.
enum class Existing {
  Refused,   // "Cannot create file <path> (File exists)", also for a symbolic link
  Replaced,  // replaced, as the rules above say
  // As Refused, for a file the caller found missing under a lock of its own (a
  // properties file to be made): one that appeared since was made by another run, and
  // is refused as "Cannot write file <path> (locked by another process)".
  Absent,
};

// Throws "Cannot create file <path> (File exists)" when path (not a standard stream)
// exists, even as a symbolic link; changes nothing. So that a command refuses an
// existing new file before it reads its inputs, not after.
void RefuseExistingOutput(const std::string& path);

class OutputGroup;

// One output, prepared by the constructor, filled by Write and put in place by Commit.
class Output {
 public:
  // Prepares the output path: "-" and the names of open descriptors (/dev/stdout,
  // /dev/stderr, /dev/fd/N, /proc/self/fd/N, also spelled otherwise, as //proc/self/fd/N
  // or /dev/./fd/N) write that descriptor. Checks everything
  // that can be known before writing (an input, an existing file, a lock, a directory)
  // and throws Exception when the output cannot be written; nothing is changed then.
  Output(const std::string& path, Existing existing);
  // Without Commit: removes the temporary file, leaving the output as it was.
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Appends bytes. Throws Exception ("Cannot write file <path>", with the reason).
  void Write(std::string_view bytes);
  // Puts the whole output in place: flushes the temporary file to disk and links or
  // renames it onto the output. Throws Exception; the output is then as it was. Once it
  // is in place nothing throws: a directory that cannot be flushed is a warning.
  void Commit();
  // Whether the output lands in a regular file (through a temporary file), not in a
  // standard stream or device written directly.
  bool IsFile() const { return toFile_; }

 private:
  friend class OutputGroup;
  // The parts of Commit, for OutputGroup. Flush syncs and closes the temporary file.
  // Place renames it into place; with keepOld the output stays undoable (a replaced
  // file is swapped with the temporary file, so kept under its name). Both throw,
  // leaving the output as it was. Undo puts a placed output back and returns "", or
  // why it could not. Finish ends what keepOld kept: the replaced file is removed.
  void Flush();
  void Place(bool keepOld);
  std::string Undo();
  void Finish();
  // Whether the output did not exist (a failed group's message says "not written").
  bool IsNew() const { return !replacing_; }
  // What the constructor does; throws, leaving what Release undoes.
  void Open();
  // Takes the editor's lock on fd, to be released with the output.
  void LockExclusive(int fd);
  // Removes the temporary file, releases the locks and closes what the output opened.
  void Release();
  // Creates the temporary file beside target_, with the mode (and owner) of the file it
  // replaces, or the mode of a new file when replaced is null.
  void CreateTemporary(const struct stat* replaced);
  // Links the unnamed temporary file to name; false with errno when it cannot.
  bool LinkUnnamed(const std::string& name);
  // Gives the unnamed temporary file a temporary name beside target_. Throws.
  void NameUnnamed();
  // Frees the output's entry in what a signal undoes: its files are final.
  void UnlistPending();
  // Throws Fail's exception when info is a file read as an input.
  void CheckNotAnInput(const struct stat& info) const;
  // Throws "Cannot write file <path>" ("Cannot create file" for Existing::Refused) with reason.
  [[noreturn]] void Fail(const std::string& reason) const;
  // Fail for an output found to exist where it must not.
  [[noreturn]] void FailExists() const;

  std::string path_;       // as the user named it
  std::string target_;     // the file a regular output lands in: path_ with links followed
  std::string temporary_;  // the temporary file's name; empty when it has none
  bool toFile_ = false;    // written to a temporary file, not directly
  int linkFd_ = -1;        // the unnamed temporary file, for linkat through /proc
  const OutputGroup* group_ = nullptr;  // the group the output belongs to, if any
  Existing existing_;
  int fd_ = -1;             // where Write writes
  bool ownsFd_ = false;     // false for the standard streams
  int lockFd_ = -1;         // the replaced file, held with an exclusive lock until Commit
  int lockedFd_ = -1;       // the descriptor whose lock the output took, or -1
  int slot_ = -1;           // the output's entry in what a signal undoes, or -1
  bool replacing_ = false;  // the output replaces an existing regular file
  bool placed_ = false;     // Place renamed the temporary file and Undo has not undone it
  bool committed_ = false;
  bool released_ = false;
};

// Outputs that land together or not at all: a font and its properties file. Every
// output is prepared (Add) and written before any is put in place; Commit then syncs
// all their temporary files, renames them into place in the order they were added
// (each existing file swapped with its new one, so that it is kept until the end) and
// syncs their directories. A failure at any step, or a signal that ends the program at
// any moment before Commit returns, puts back every output that was placed (a new one is
// removed, a replaced one gets its old file back) and removes every temporary file,
// so each output is as it was. Commit's exception says so ("...; neither A nor B was
// written"), or names what could not be put back and where its old file is.
// What no program can undo: a crash (SIGKILL, power loss) between two renames leaves
// the outputs renamed so far in place beside the others' old state (and, for a
// replaced output, its old file as a .velloquin-font-* name; so do named temporary
// files where the file system has no unnamed ones). So add first the output that is
// harmless alone: a properties file without its font is taken as left over by the next
// run that makes that font, while a font without its properties would be read with
// the wrong defaults. Until a directory is synced a
// power loss may also lose any of its renames. Replacing needs a file system that can
// swap two names (renameat2 RENAME_EXCHANGE: ext4, XFS, Btrfs, tmpfs); others are
// refused before anything is placed. A failure while the outputs are prepared or
// written (Add, Write) says so too: "...; neither A nor B was written". A standard
// stream or device in the group is written as it is written to, and cannot be taken
// back.
class OutputGroup {
 public:
  OutputGroup() = default;
  OutputGroup(const OutputGroup&) = delete;
  OutputGroup& operator=(const OutputGroup&) = delete;

  // Prepares the next output of the group, as Output's constructor does (and throws
  // as it does, nothing changed, saying that none of the group's outputs was written).
  // The reference lives as long as the group.
  Output& Add(const std::string& path, Existing existing);
  // Puts every output in place, or none, as said above. Throws Exception.
  void Commit();

 private:
  // Undoes every placed output, last first; a text for each that could not be undone.
  std::vector<std::string> UndoAll();
  // An output by its name as given, and whether it did not exist (so was not written)
  // rather than was left as it was.
  using OutputState = std::pair<std::string, bool>;
  // What is on disk after a failed Commit, for its message: the outputs, each with the
  // problem that kept it from being put back ("" when it was), then more.
  std::string Summary(const std::vector<std::string>& problems,
                      const std::vector<OutputState>& more = {}) const;
  // message (and reason) with what is on disk when nothing was placed: every output,
  // and more, as it was.
  std::string UnwrittenMessage(const std::string& message, const std::string& reason,
                               const std::vector<OutputState>& more = {}) const;

  friend class Output;
  std::vector<std::unique_ptr<Output>> outputs_;
  bool committing_ = false;  // Commit says itself what is on disk
};

// The steps of writing an output, by which a test fails or interrupts one of them.
enum class OutputStep {
  CreateUnnamed,  // the temporary file is made without a name; failing makes a named one
  Create,         // the temporary file is created
  Write,          // bytes are written to it
  Sync,           // it is flushed to disk
  Close,          // it is closed
  Rename,         // it is renamed into place (in a group: swapped with the old file)
  SyncDirectory,  // the directory of the output is flushed to disk
  Undo,           // a group's output that was placed is put back as it was
};
// Calls hook before each step of each output, with the output's path as it was named;
// a hook that returns an error number (errno) fails the step with it, 0 lets it run.
// Null: nothing. For tests, which fail or interrupt (raise a signal at) each step.
void SetOutputStepHookForTests(int (*hook)(OutputStep step, const std::string& path));
// Forgets the inputs read and the outputs put in place so far, as the next run starts
// without them: for tests that run many writes in one process, whose files may get the
// inodes of earlier inputs, and signals in processes forked from it.
void ForgetInputsForTests();

// Calls hook in every Commit after the temporary file is flushed, right before it is
// renamed into place (null: nothing). For tests, which change the files there.
void SetBeforeRenameForTests(void (*hook)());
// Calls hook in every Commit right after the rename, before the directory is synced
// (null: nothing). For tests, which make that sync fail.
void SetAfterRenameForTests(void (*hook)());

// Writes bytes to the output path as a whole: Output, Write and Commit.
void WriteOutput(const std::string& path, std::string_view bytes, Existing existing);

// One file of WriteOutputs.
struct OutputFile {
  std::string path;
  std::string_view bytes;
  Existing existing = Existing::Replaced;
};
// Writes files as one OutputGroup, added in the order given (the ones harmless alone
// first, see OutputGroup): every file lands whole, or none is changed. Throws Exception
// as OutputGroup does.
void WriteOutputs(const std::vector<OutputFile>& files);
