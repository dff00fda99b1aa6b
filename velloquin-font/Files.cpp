#include "Files.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <vector>

#include "Exception.h"
#include "Messages.h"

namespace {

std::string Reason(int error) { return std::strerror(error); }

// A descriptor closed at the end of its scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

// The files read so far in this run, which no output may be.
struct InputIdentity {
  dev_t device;
  ino_t inode;
  std::string name;
};
std::vector<InputIdentity>& Inputs() {
  static std::vector<InputIdentity> inputs;
  return inputs;
}

// How many Outputs exist: an input read after an output was opened could be that
// output, and the check that an output is no input would come too late to see it.
int& OpenOutputs() {
  static int count = 0;
  return count;
}

// What a signal must undo before the program dies of it, one entry an Output in a
// regular file: fixed buffers, as a handler may touch nothing else.
struct PendingOutput {
  volatile sig_atomic_t active;  // the entry belongs to an Output
  char temporary[4096];          // the temporary file's name; empty while it has none
  char target[4096];             // where it lands
  dev_t device;                  // the temporary file's identity, to remove only it
  ino_t inode;
  // Unnamed: the temporary file has no name, and vanishes with the program. Written: it
  // has one. Placed: a new output linked or renamed into place. Swapped: an existing
  // output swapped with the temporary file, which holds the old.
  volatile sig_atomic_t state;
};
enum : sig_atomic_t { Unnamed, Written, Placed, Swapped };
// More than a command ever has open at once.
constexpr int MaxPendingOutputs = 8;
PendingOutput PendingOutputs[MaxPendingOutputs];
// Set when an output was put in place for good: from then on a signal no longer ends
// the run, which finishes and reports what it did.
volatile sig_atomic_t Committed = 0;

// Puts the output of entry back as it was and frees the entry; only async-signal-safe
// calls.
void UndoPending(PendingOutput& entry) {
  if (!entry.active) return;
  struct stat info {};
  switch (entry.state) {
    case Unnamed:
      break;
    case Written:
      ::unlink(entry.temporary);
      break;
    case Placed:
      if (::lstat(entry.target, &info) == 0 && info.st_dev == entry.device &&
          info.st_ino == entry.inode)
        ::unlink(entry.target);
      break;
    case Swapped:
      ::rename(entry.temporary, entry.target);
      break;
  }
  entry.temporary[0] = '\0';
  entry.active = 0;
}

// The signals whose default action ends the program and that a handler can catch,
// leaving out the faults of the program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGSYS, SIGTRAP, SIGABRT). The real-time signals too; the count of those, or 0.
constexpr int EndingSignals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                                 SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,   SIGPWR,  SIGSTKFLT};
template <typename Function>
void ForEachEndingSignal(Function function) {
  for (const int signal : EndingSignals) function(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) function(signal);
}

void OnEndingSignal(int signal) {
  bool pending = false;
  for (const PendingOutput& entry : PendingOutputs) pending = pending || entry.active;
  // Done is done: the run goes on to its end and its exit status says so.
  if (!pending && Committed) return;
  for (int k = MaxPendingOutputs - 1; k >= 0; --k) UndoPending(PendingOutputs[k]);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// Blocks the signals that end the program for the life of the object, so that the
// files and PendingOutputs change together.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    ForEachEndingSignal([&](int signal) { sigaddset(&set, signal); });
    ::sigprocmask(SIG_BLOCK, &set, &saved_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t saved_;
};

// From now on a signal that would end the program undoes the pending outputs before
// the program dies of it. A signal that was ignored when the program started stays
// ignored.
void RemoveTemporaryOnSignals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  ForEachEndingSignal([](int signal) {
    struct sigaction previous {};
    if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    // After the output is in place the handler returns: what it interrupted goes on.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ForEachEndingSignal([&](int other) { sigaddset(&action.sa_mask, other); });
    ::sigaction(signal, &action, nullptr);
  });
}

void (*BeforeRename)() = nullptr;
void (*AfterRename)() = nullptr;
int (*StepHook)(OutputStep, const std::string&) = nullptr;

// The error a test injects into step of the output named path, or 0.
int Injected(OutputStep step, const std::string& path) {
  return StepHook ? StepHook(step, path) : 0;
}

// The files that ReadToReplace read, with their exclusive locks held for the Output that
// replaces them.
struct HeldFile {
  dev_t device;
  ino_t inode;
  int fd;
};
std::vector<HeldFile>& HeldFiles() {
  static std::vector<HeldFile> held;
  return held;
}

std::string SizeText(std::size_t bytes) {
  return bytes % (std::size_t{1} << 20) == 0 ? std::to_string(bytes >> 20) + " MiB"
                                             : Count(static_cast<long long>(bytes), "byte");
}

std::string DirectoryOf(const std::string& path) {
  const std::string directory = std::filesystem::path(path).parent_path().string();
  return directory.empty() ? "." : directory;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The descriptor that an output path names: "-" and /dev/stdout the standard output,
// /dev/stderr, and N in a directory that is this process's /proc/self/fd (or its
// thread's), however it is reached: /dev/fd/N, //proc/self/fd/N, /dev/./fd/N.
std::optional<int> NamedDescriptor(const std::string& path) {
  if (path == "-" || path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  const std::string name = std::filesystem::path(path).filename().string();
  if (name.empty() || name.size() > 9 ||
      !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  for (const std::string prefix : {"/dev/fd/", "/proc/self/fd/"})
    if (path == prefix + name) return std::stoi(name);  // without /proc, by name alone
  struct stat directory {};
  if (::stat(DirectoryOf(path).c_str(), &directory) != 0) return std::nullopt;
  for (const char* descriptors : {"/proc/self/fd", "/proc/thread-self/fd"}) {
    struct stat info {};
    if (::stat(descriptors, &info) == 0 && SameFile(info, directory)) return std::stoi(name);
  }
  return std::nullopt;
}

// Whether the directory of path is in /proc, whose links (/proc/self/fd/N, .../exe,
// .../cwd) lead to what a process has open, not to names.
bool InProc(const std::string& path) {
  struct statfs info {};
  return ::statfs(DirectoryOf(path).c_str(), &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

// path with its symbolic links followed to the name that is not one (which may not
// exist). Links are followed by name, so the result names the file that a rename onto
// it replaces.
// Empty when there are more links than the system follows (a loop).
std::optional<std::string> FollowLinks(std::string path) {
  for (int hops = 0; hops <= 40; ++hops) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::error_code error;
    const std::filesystem::path link = std::filesystem::read_symlink(path, error);
    if (error) return path;  // whatever stops reading it stops writing it, with its reason
    path = link.is_absolute() ? link.string() : (DirectoryOf(path) / link).string();
  }
  return std::nullopt;
}

// Makes the rename of a file in directory last: without it a crash may lose the new
// name, and with it the file, after the program said it was written.
int SyncDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  // Some file systems cannot sync a directory; they keep no state to lose there.
  const int error = ::fsync(fd) != 0 && errno != EINVAL ? errno : 0;
  ::close(fd);
  return error;
}

mode_t CreationMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Renames from onto to unless to exists; file systems without an atomic rename that
// refuses to replace get a hard link, which refuses just the same.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

}  // namespace

namespace {

// How Read locks its file.
enum class Lock {
  Shared,         // shared; a file another process holds is read as it stands, saying so
  HeldExclusive,  // exclusive, refused when held elsewhere, and kept in HeldFiles
};

// ReadInput, or with Lock::HeldExclusive the read of ReadToReplace.
std::string Read(const std::string& path, std::size_t limit, Excess excess, Lock lock) {
  if (OpenOutputs() > 0) throw std::logic_error("an input is read after an output was opened");
  const bool standard = path == "-";
  const std::string name = InputName(path);
  const auto fail = [&](const std::string& reason) -> Exception {
    return Exception((standard ? "Cannot read " : "Cannot open file ") + name, reason);
  };
  std::optional<Descriptor> opened;
  struct stat info {};
  // A file replaced between its open and its exclusive lock (by another run that
  // held the lock) is opened again, to read and hold the file the name now names.
  for (int attempt = 0;; ++attempt) {
    // O_NONBLOCK keeps open() from waiting on a FIFO, which is refused below.
    opened.emplace(standard ? -1
                            : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    const int fd = standard ? 0 : opened->Get();
    if (fd < 0) throw fail(Reason(errno));
    if (::fstat(fd, &info) != 0) throw fail(Reason(errno));
    if (standard) break;
    if (!S_ISREG(info.st_mode)) throw fail("not a regular file");
    const bool exclusive = lock == Lock::HeldExclusive;
    if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK) throw fail(Reason(errno));
      if (exclusive) throw fail("locked by another process");
      Warn(name + " is locked by another process; it is read as it stands");
    }
    if (!exclusive) break;
    struct stat named {};
    if (::stat(path.c_str(), &named) == 0 && named.st_dev == info.st_dev &&
        named.st_ino == info.st_ino)
      break;
    if (attempt == 10) throw fail("the file keeps being replaced while it is read");
  }
  const int fd = standard ? 0 : opened->Get();
  if (S_ISREG(info.st_mode) && lock == Lock::Shared)
    Inputs().push_back({info.st_dev, info.st_ino, name});

  // One byte more than the limit tells a longer input.
  const std::size_t wanted = excess == Excess::Refused ? limit + 1 : limit;
  std::string content;
  if (S_ISREG(info.st_mode))
    content.reserve(std::min<std::size_t>(static_cast<std::size_t>(info.st_size), wanted));
  while (content.size() < wanted) {
    char buffer[65536];
    const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, wanted - content.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw fail(Reason(errno));
    if (n == 0) break;
    content.append(buffer, static_cast<std::size_t>(n));
  }
  if (content.size() > limit) throw fail("larger than " + SizeText(limit));
  if (lock == Lock::HeldExclusive) {
    const int held = ::dup(fd);  // the lock belongs to the open file, which dup shares
    if (held < 0) throw fail(Reason(errno));
    ::fcntl(held, F_SETFD, FD_CLOEXEC);
    HeldFiles().push_back({info.st_dev, info.st_ino, held});
  }
  return content;
}

// The descriptor of the file ReadToReplace holds under the identity info, taken out of
// HeldFiles; -1 when there is none.
int TakeHeld(const struct stat& info) {
  std::vector<HeldFile>& held = HeldFiles();
  for (auto file = held.begin(); file != held.end(); ++file) {
    if (file->device != info.st_dev || file->inode != info.st_ino) continue;
    const int fd = file->fd;
    held.erase(file);
    return fd;
  }
  return -1;
}

}  // namespace

std::string ReadInput(const std::string& path, std::size_t limit, Excess excess) {
  return Read(path, limit, excess, Lock::Shared);
}

std::optional<std::string> RegularFileOf(const std::string& path) {
  if (path == "-" || path == "/dev/stdin" || NamedDescriptor(path)) return std::nullopt;
  std::string name = path;
  for (int hops = 0; hops <= 40; ++hops) {
    // The descriptors' names are links to whatever the descriptor has open, not names:
    // known by where they are, and by name where /proc is not mounted.
    for (const std::string_view special : {"/proc/", "/dev/fd/", "/dev/std"})
      if (name.rfind(special, 0) == 0) return std::nullopt;
    if (InProc(name)) return std::nullopt;
    struct stat info {};
    if (::lstat(name.c_str(), &info) != 0) {
      if (errno == ENOENT) return name;
      return std::nullopt;
    }
    if (!S_ISLNK(info.st_mode)) {
      if (!S_ISREG(info.st_mode)) return std::nullopt;
      return name;
    }
    std::error_code error;
    const std::filesystem::path link = std::filesystem::read_symlink(name, error);
    if (error) return std::nullopt;
    name = link.is_absolute() ? link.string() : (DirectoryOf(name) / link).string();
  }
  return std::nullopt;
}

Output::Output(const std::string& path, Existing existing) : path_(path), existing_(existing) {
  ++OpenOutputs();
  try {
    Open();
  } catch (...) {
    Release();
    throw;
  }
}

void Output::Open() {
  if (const std::optional<int> descriptor = NamedDescriptor(path_)) {
    struct stat info {};
    if (::fstat(*descriptor, &info) != 0) Fail(Reason(errno));
    CheckNotAnInput(info);
    fd_ = *descriptor;
    // A regular file, however it was named, is written only under the editor's lock.
    if (S_ISREG(info.st_mode)) LockExclusive(fd_);
    return;
  }
  struct stat info {};
  const bool exists = ::stat(path_.c_str(), &info) == 0;
  if (!exists && errno != ENOENT) Fail(Reason(errno));  // a loop of links, a file for a directory
  if (exists) CheckNotAnInput(info);
  if (existing_ != Existing::Replaced) {
    struct stat link {};
    if (::lstat(path_.c_str(), &link) == 0) FailExists();
    target_ = path_;
    CreateTemporary(nullptr);
    return;
  }
  if (exists && S_ISDIR(info.st_mode)) Fail(Reason(EISDIR));
  if (exists && !S_ISREG(info.st_mode)) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) Fail(Reason(errno));
    ownsFd_ = true;
    return;
  }
  const std::optional<std::string> target = FollowLinks(path_);
  if (!target) Fail(Reason(ELOOP));
  target_ = *target;
  if (exists) {
    // Root may write any file; a file that nobody may write is still not replaced.
    if ((info.st_mode & 0222) == 0) Fail(Reason(EACCES));
    // The editor's lock: refused while the editor, or a reader, holds the file.
    lockFd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (lockFd_ < 0) Fail(Reason(errno));
    if (::fstat(lockFd_, &info) != 0) Fail(Reason(errno));
    // A file that ReadToReplace read is locked already, by the descriptor it kept.
    if (const int held = TakeHeld(info); held >= 0) {
      ::close(lockFd_);
      lockFd_ = held;
      lockedFd_ = held;
    } else {
      LockExclusive(lockFd_);
    }
    CheckNotAnInput(info);  // in case the name changed hands since the first look
    replacing_ = true;
  }
  CreateTemporary(exists ? &info : nullptr);
}

void Output::LockExclusive(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    Fail(errno == EWOULDBLOCK ? "locked by another process" : Reason(errno));
  lockedFd_ = fd;
}

Output::~Output() { Release(); }

void Output::Release() {
  // A descriptor that outlives the program (a standard stream) must not keep the lock.
  if (lockedFd_ >= 0) ::flock(lockedFd_, LOCK_UN);
  lockedFd_ = -1;
  if (ownsFd_ && fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (placed_) Undo();
  if (slot_ >= 0) {
    const SignalsHeld held;
    UndoPending(PendingOutputs[slot_]);  // the temporary file, when it is still one
    slot_ = -1;
  }
  temporary_.clear();
  if (linkFd_ >= 0) ::close(linkFd_);
  linkFd_ = -1;
  toFile_ = false;
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = -1;
  if (!released_) --OpenOutputs();
  released_ = true;
}

void Output::CheckNotAnInput(const struct stat& info) const {
  for (const InputIdentity& input : Inputs()) {
    if (input.device == info.st_dev && input.inode == info.st_ino)
      Fail("the same file as the input " + input.name);
  }
}

void Output::CreateTemporary(const struct stat* replaced) {
  const std::string directory = DirectoryOf(target_);
  // A short name of its own, so that any legal output name works.
  std::string name = directory + "/.velloquin-font-XXXXXX";
  if (name.size() >= sizeof PendingOutputs[0].temporary ||
      target_.size() >= sizeof PendingOutputs[0].target)
    Fail(Reason(ENAMETOOLONG));
  if (const int error = Injected(OutputStep::Create, path_)) Fail(Reason(error));
  RemoveTemporaryOnSignals();
  {
    const SignalsHeld held;
    int slot = 0;
    while (slot < MaxPendingOutputs && PendingOutputs[slot].active) ++slot;
    if (slot == MaxPendingOutputs) throw std::logic_error("too many outputs at once");
    // Without a name the file vanishes with the program, however it ends, until it is
    // linked into place. It is linked through /proc, so that is tried first.
    if (Injected(OutputStep::CreateUnnamed, path_) == 0) {
      fd_ = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
      if (fd_ >= 0) {
        struct stat file {};
        struct stat linked {};
        linkFd_ = ::open(("/proc/self/fd/" + std::to_string(fd_)).c_str(), O_PATH | O_CLOEXEC);
        if (linkFd_ < 0 || ::fstat(fd_, &file) != 0 || ::fstat(linkFd_, &linked) != 0 ||
            file.st_dev != linked.st_dev || file.st_ino != linked.st_ino) {
          if (linkFd_ >= 0) ::close(linkFd_);
          linkFd_ = -1;
          ::close(fd_);
          fd_ = -1;
        }
      }
    }
    if (fd_ < 0) {
      // The file system has no unnamed files (or there is no /proc): a named one, which
      // the signals that can be caught remove.
      fd_ = ::mkostemp(name.data(), O_CLOEXEC);
      if (fd_ < 0) Fail(Reason(errno));
      temporary_ = name;
    }
    ownsFd_ = true;
    toFile_ = true;
    struct stat info {};
    ::fstat(fd_, &info);
    PendingOutput& entry = PendingOutputs[slot];
    std::memcpy(entry.target, target_.c_str(), target_.size() + 1);
    entry.device = info.st_dev;
    entry.inode = info.st_ino;
    entry.state = temporary_.empty() ? Unnamed : Written;
    std::memcpy(entry.temporary, temporary_.c_str(), temporary_.size() + 1);
    entry.active = 1;
    slot_ = slot;
  }
  mode_t mode = CreationMode();
  if (replaced) {
    // Only root can give a file away; others keep at least the group when they may.
    if (::fchown(fd_, replaced->st_uid, replaced->st_gid) != 0 &&
        ::fchown(fd_, static_cast<uid_t>(-1), replaced->st_gid) != 0) {
      // the new file stays ours, in our group
    }
    mode = replaced->st_mode & 0777;
  }
  if (::fchmod(fd_, mode) != 0) Fail(Reason(errno));
}

bool Output::LinkUnnamed(const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(linkFd_);
  return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

void Output::NameUnnamed() {
  // A name beside the output, as mkostemp would choose one.
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static unsigned seed = static_cast<unsigned>(::getpid()) * 2654435761u;
  const std::string prefix = DirectoryOf(target_) + "/.velloquin-font-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix;
    for (int k = 0; k < 6; ++k) {
      seed = seed * 1103515245u + 12345u + static_cast<unsigned>(attempt);
      name += letters[(seed >> 16) % (sizeof letters - 1)];
    }
    if (LinkUnnamed(name)) {
      temporary_ = name;
      PendingOutput& entry = PendingOutputs[slot_];
      std::memcpy(entry.temporary, name.c_str(), name.size() + 1);
      entry.state = Written;
      return;
    }
    if (errno != EEXIST) Fail(Reason(errno));
  }
  Fail(Reason(EEXIST));
}

void Output::Write(std::string_view bytes) {
  if (const int error = Injected(OutputStep::Write, path_)) Fail(Reason(error));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail(Reason(n < 0 ? errno : ENOSPC));
    done += static_cast<std::size_t>(n);
  }
}

void Output::Flush() {
  if (toFile_) {
    if (const int error = Injected(OutputStep::Sync, path_)) Fail(Reason(error));
    if (::fsync(fd_) != 0) Fail(Reason(errno));
  }
  if (ownsFd_) {
    const int fd = fd_;
    fd_ = -1;
    if (const int error = Injected(OutputStep::Close, path_)) {
      ::close(fd);
      Fail(Reason(error));
    }
    if (::close(fd) != 0) Fail(Reason(errno));  // some file systems report write errors here
  }
}

void Output::Place(bool keepOld) {
  if (!toFile_) return;
  if (const int error = Injected(OutputStep::Rename, path_)) Fail(Reason(error));
  if (BeforeRename) BeforeRename();
  const SignalsHeld held;
  if (lockFd_ >= 0) {
    // Between the lock and now the name may have been given to another file, which
    // nobody asked to replace.
    struct stat locked {};
    struct stat named {};
    if (::fstat(lockFd_, &locked) != 0 || ::lstat(target_.c_str(), &named) != 0 ||
        locked.st_dev != named.st_dev || locked.st_ino != named.st_ino)
      Fail("the file was replaced or removed while it was written");
  }
  PendingOutput& entry = PendingOutputs[slot_];
  // An unnamed file replacing another needs a name to be renamed from; a kill between
  // the link and the rename is the one moment that leaves it behind.
  if (temporary_.empty() && lockFd_ >= 0) NameUnnamed();
  if (lockFd_ >= 0 && keepOld) {
    // The old file takes the temporary file's name, to be put back or removed later.
    if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) !=
        0) {
      Fail(errno == EINVAL || errno == ENOSYS
               ? "the file system cannot keep the old file while the new one is put in place"
               : Reason(errno));
    }
    entry.state = Swapped;
    placed_ = true;
    return;
  }
  // A file that did not exist is not replaced when one appeared meanwhile: a link
  // refuses an existing name.
  bool placed = false;
  if (lockFd_ >= 0)
    placed = ::rename(temporary_.c_str(), target_.c_str()) == 0;
  else if (temporary_.empty())
    placed = LinkUnnamed(target_);
  else
    placed = RenameNoReplace(temporary_, target_);
  if (!placed) {
    if (errno == EEXIST) FailExists();
    Fail(Reason(errno));
  }
  if (keepOld) {
    entry.state = Placed;
    placed_ = true;
  } else {
    UnlistPending();
    Committed = 1;
  }
}

void Output::UnlistPending() {
  if (slot_ >= 0) {
    PendingOutputs[slot_].temporary[0] = '\0';
    PendingOutputs[slot_].active = 0;
  }
  slot_ = -1;
  temporary_.clear();
}

std::string Output::Undo() {
  if (!placed_) return {};
  placed_ = false;
  if (const int error = Injected(OutputStep::Undo, path_)) {
    // Left as it is: the entry no longer undoes it either.
    const SignalsHeld held;
    PendingOutputs[slot_].temporary[0] = '\0';
    PendingOutputs[slot_].active = 0;
    slot_ = -1;
    return Reason(error);
  }
  const SignalsHeld held;
  PendingOutput& entry = PendingOutputs[slot_];
  std::string problem;
  struct stat info {};
  if (entry.state == Swapped) {
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) problem = Reason(errno);
  } else if (::lstat(target_.c_str(), &info) != 0) {
    if (errno != ENOENT) problem = Reason(errno);
  } else if (info.st_dev != entry.device || info.st_ino != entry.inode) {
    problem = "another program put a file there meanwhile";
  } else if (::unlink(target_.c_str()) != 0) {
    problem = Reason(errno);
  }
  entry.temporary[0] = '\0';
  entry.active = 0;
  slot_ = -1;
  return problem;
}

void Output::Finish() {
  if (placed_ && PendingOutputs[slot_].state == Swapped) ::unlink(temporary_.c_str());
  placed_ = false;
  UnlistPending();
  committed_ = true;
}

void Output::Commit() {
  Flush();
  if (toFile_) {
    Place(false);
    // The output is in place: what follows cannot make it not done.
    committed_ = true;
    if (AfterRename) AfterRename();
    int error = Injected(OutputStep::SyncDirectory, path_);
    if (error == 0) error = SyncDirectory(DirectoryOf(target_));
    if (error != 0) {
      Warn(Shown(path_) + " is written, but its directory could not be flushed to disk (" +
           Reason(error) + "): a crash of the system may still lose the change");
    }
  }
  committed_ = true;
  Release();
}

Output& OutputGroup::Add(const std::string& path, Existing existing) {
  try {
    outputs_.push_back(std::make_unique<Output>(path, existing));
  } catch (const Exception& error) {
    // Named as a new output that was not written, or one left as it was.
    struct stat info {};
    const bool isNew = existing != Existing::Replaced || ::stat(path.c_str(), &info) != 0;
    if (outputs_.empty()) throw;
    throw Exception(UnwrittenMessage(error.what(), error.Reason(), {{path, isNew}}));
  }
  outputs_.back()->group_ = this;
  return *outputs_.back();
}

std::string OutputGroup::UnwrittenMessage(const std::string& message, const std::string& reason,
                                          const std::vector<OutputState>& more) const {
  std::string text = message;
  if (!reason.empty()) text += " (" + reason + ")";
  return text + "; " + Summary(std::vector<std::string>(outputs_.size()), more);
}

void OutputGroup::Commit() {
  committing_ = true;
  try {
    for (const auto& output : outputs_) output->Flush();
    for (const auto& output : outputs_) {
      output->Place(true);
      if (AfterRename) AfterRename();
    }
    std::vector<std::string> synced;
    for (const auto& output : outputs_) {
      if (output->target_.empty()) continue;
      const std::string directory = DirectoryOf(output->target_);
      if (std::find(synced.begin(), synced.end(), directory) != synced.end()) continue;
      synced.push_back(directory);
      if (const int error = Injected(OutputStep::SyncDirectory, output->path_))
        output->Fail(Reason(error));
      if (const int error = SyncDirectory(directory)) output->Fail(Reason(error));
    }
  } catch (const Exception& error) {
    const std::vector<std::string> problems = UndoAll();
    std::string message = error.what();
    if (!error.Reason().empty()) message += " (" + error.Reason() + ")";
    committing_ = false;
    throw Exception(message + "; " + Summary(problems));
  }
  committing_ = false;
  {
    // All at once: a signal now finds either every output to undo or none.
    const SignalsHeld held;
    for (const auto& output : outputs_) output->Finish();
    Committed = 1;
  }
  for (const auto& output : outputs_) output->Release();
}

std::vector<std::string> OutputGroup::UndoAll() {
  std::vector<std::string> problems(outputs_.size());
  std::vector<std::string> directories;
  for (std::size_t k = outputs_.size(); k-- > 0;) {
    Output& output = *outputs_[k];
    if (!output.placed_) continue;
    const bool swapped = PendingOutputs[output.slot_].state == Swapped;
    const std::string kept = output.temporary_;
    directories.push_back(DirectoryOf(output.target_));
    const std::string problem = output.Undo();
    if (problem.empty()) continue;
    problems[k] =
        swapped ? Shown(output.path_) + " was replaced and could not be put back (" + problem +
                      "): its old content is in " + Shown(kept)
                : Shown(output.path_) + " was written and could not be removed (" + problem + ")";
  }
  // The old state made as lasting as the new one would have been.
  for (const std::string& directory : directories) SyncDirectory(directory);
  for (const auto& output : outputs_) output->Release();
  return problems;
}

std::string OutputGroup::Summary(const std::vector<std::string>& problems,
                                 const std::vector<OutputState>& more) const {
  std::vector<std::string> unwritten, unchanged, parts;
  for (std::size_t k = 0; k < outputs_.size(); ++k) {
    if (!problems[k].empty()) continue;
    (outputs_[k]->IsNew() ? unwritten : unchanged).push_back(Shown(outputs_[k]->path_));
  }
  for (const auto& [path, isNew] : more) (isNew ? unwritten : unchanged).push_back(Shown(path));
  if (unwritten.size() == 1) parts.push_back(unwritten[0] + " was not written");
  if (unwritten.size() == 2)
    parts.push_back("neither " + unwritten[0] + " nor " + unwritten[1] + " was written");
  if (unwritten.size() > 2) parts.push_back("none of " + ListOf(unwritten) + " was written");
  if (unchanged.size() == 1) parts.push_back(unchanged[0] + " is as it was");
  if (unchanged.size() > 1) parts.push_back(ListOf(unchanged) + " are as they were");
  for (const std::string& problem : problems)
    if (!problem.empty()) parts.push_back(problem);
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : "; ") + part;
  return text;
}

std::string ReadToReplace(const std::string& path, std::size_t limit) {
  // A file about to be replaced is read only under its lock, which stays held.
  return Read(path, limit, Excess::Refused, Lock::HeldExclusive);
}

void RefuseExistingOutput(const std::string& path) {
  struct stat link {};
  if (!NamedDescriptor(path) && ::lstat(path.c_str(), &link) == 0)
    throw Exception("Cannot create file " + Shown(path), Reason(EEXIST));
}

void SetBeforeRenameForTests(void (*hook)()) { BeforeRename = hook; }
void SetAfterRenameForTests(void (*hook)()) { AfterRename = hook; }
void SetOutputStepHookForTests(int (*hook)(OutputStep, const std::string&)) { StepHook = hook; }
void ForgetInputsForTests() {
  Inputs().clear();
  Committed = 0;
}

void Output::Fail(const std::string& reason) const {
  const std::string message =
      path_ == "-"
          ? std::string("Cannot write the standard output")
          : (existing_ == Existing::Refused ? "Cannot create file " : "Cannot write file ") +
                Shown(path_);
  // A group's output failing before the group commits: none of them was written.
  if (group_ && !group_->committing_) throw Exception(group_->UnwrittenMessage(message, reason));
  throw Exception(message, reason);
}

void Output::FailExists() const {
  Fail(existing_ == Existing::Absent ? "locked by another process" : Reason(EEXIST));
}

void WriteOutput(const std::string& path, std::string_view bytes, Existing existing) {
  Output output(path, existing);
  output.Write(bytes);
  output.Commit();
}

void WriteOutputs(const std::vector<OutputFile>& files) {
  OutputGroup group;
  std::vector<Output*> outputs;
  outputs.reserve(files.size());
  for (const OutputFile& file : files) outputs.push_back(&group.Add(file.path, file.existing));
  for (std::size_t k = 0; k < files.size(); ++k) outputs[k]->Write(files[k].bytes);
  group.Commit();
}
