#include "Files.h"

#include <fcntl.h>
#include <sys/file.h>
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

// The temporary file being written, for the signal handler: a fixed buffer, as a
// handler may touch nothing else. Empty when there is none.
char PendingTemporary[4096];

void RemoveTemporaryAndDie(int signal) {
  if (PendingTemporary[0] != '\0') ::unlink(PendingTemporary);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// Blocks the signals that end the program for the life of the object, so that the
// temporary file and PendingTemporary change together.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, signal);
    ::sigprocmask(SIG_BLOCK, &set, &saved_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t saved_;
};

// From now on an interrupt, a kill or a hang-up removes the temporary file before the
// program dies of it. A signal that was ignored when the program started stays ignored.
void RemoveTemporaryOnSignals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction previous {};
    if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryAndDie;
    sigemptyset(&action.sa_mask);
    for (const int other : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, other);
    ::sigaction(signal, &action, nullptr);
  }
}

void (*BeforeRename)() = nullptr;
void (*AfterRename)() = nullptr;

std::string SizeText(std::size_t bytes) {
  return bytes % (std::size_t{1} << 20) == 0 ? std::to_string(bytes >> 20) + " MiB"
                                              : Count(static_cast<long long>(bytes), "byte");
}

// The descriptor that an output path names: "-" and /dev/stdout the standard output,
// /dev/stderr, /dev/fd/N and /proc/self/fd/N.
std::optional<int> NamedDescriptor(const std::string& path) {
  if (path == "-" || path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (const std::string prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    if (path.rfind(prefix, 0) != 0 || path.size() == prefix.size() || path.size() > prefix.size() + 9)
      continue;
    const std::string digits = path.substr(prefix.size());
    if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return std::stoi(digits);
  }
  return std::nullopt;
}

std::string DirectoryOf(const std::string& path) {
  const std::string directory = std::filesystem::path(path).parent_path().string();
  return directory.empty() ? "." : directory;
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

// ReadInput; with heldRefused false, a file another process holds exclusively (the
// editor) is read as it stands, saying so on standard error: reading cannot harm it.
std::string Read(const std::string& path, std::size_t limit, Excess excess, bool heldRefused) {
  if (OpenOutputs() > 0) throw std::logic_error("an input is read after an output was opened");
  const bool standard = path == "-";
  const std::string name = InputName(path);
  const auto fail = [&](const std::string& reason) -> Exception {
    return Exception((standard ? "Cannot read " : "Cannot open file ") + name,
                     reason);
  };
  // O_NONBLOCK keeps open() from waiting on a FIFO, which is refused below.
  const Descriptor opened(
      standard ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  const int fd = standard ? 0 : opened.Get();
  if (fd < 0) throw fail(Reason(errno));
  struct stat info {};
  if (::fstat(fd, &info) != 0) throw fail(Reason(errno));
  if (!standard) {
    if (!S_ISREG(info.st_mode)) throw fail("not a regular file");
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK) throw fail(Reason(errno));
      if (heldRefused) throw fail("locked by another process");
      Warn(name + " is locked by another process; it is read as it stands");
    }
  }
  if (S_ISREG(info.st_mode)) Inputs().push_back({info.st_dev, info.st_ino, name});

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
  return content;
}

}  // namespace

std::string ReadInput(const std::string& path, std::size_t limit, Excess excess) {
  return Read(path, limit, excess, false);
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
  if (existing_ == Existing::Refused) {
    struct stat link {};
    if (::lstat(path_.c_str(), &link) == 0) Fail(Reason(EEXIST));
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
    LockExclusive(lockFd_);
    if (::fstat(lockFd_, &info) != 0) Fail(Reason(errno));
    CheckNotAnInput(info);  // in case the name changed hands since the first look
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
  if (!temporary_.empty()) {
    const SignalsHeld held;
    ::unlink(temporary_.c_str());
    temporary_.clear();
    PendingTemporary[0] = '\0';
  }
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
  // A short name of its own, so that any legal output name works.
  std::string name = DirectoryOf(target_) + "/.velloquin-font-XXXXXX";
  if (name.size() >= sizeof PendingTemporary) Fail(Reason(ENAMETOOLONG));
  RemoveTemporaryOnSignals();
  {
    const SignalsHeld held;
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) Fail(Reason(errno));
    ownsFd_ = true;
    temporary_ = name;
    std::memcpy(PendingTemporary, name.c_str(), name.size() + 1);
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

void Output::Write(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail(Reason(n < 0 ? errno : ENOSPC));
    done += static_cast<std::size_t>(n);
  }
}

void Output::Commit() {
  if (!temporary_.empty() && ::fsync(fd_) != 0) Fail(Reason(errno));
  if (ownsFd_) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Fail(Reason(errno));  // some file systems report write errors here
  }
  if (!temporary_.empty()) {
    if (BeforeRename) BeforeRename();
    {
      const SignalsHeld held;
      if (lockFd_ >= 0) {
        // Between the lock and now the name may have been given to another file, which
        // nobody asked to replace.
        struct stat locked {}, named {};
        if (::fstat(lockFd_, &locked) != 0 || ::lstat(target_.c_str(), &named) != 0 ||
            locked.st_dev != named.st_dev || locked.st_ino != named.st_ino)
          Fail("the file was replaced or removed while it was written");
      }
      // A file that did not exist is not replaced when one appeared meanwhile.
      const bool placed = lockFd_ >= 0 ? ::rename(temporary_.c_str(), target_.c_str()) == 0
                                       : RenameNoReplace(temporary_, target_);
      if (!placed) Fail(Reason(errno));
      temporary_.clear();
      PendingTemporary[0] = '\0';
    }
    if (AfterRename) AfterRename();
    if (const int error = SyncDirectory(DirectoryOf(target_))) Fail(Reason(error));
  }
  committed_ = true;
  Release();
}

std::string ReadToReplace(const std::string& path, std::size_t limit) {
  const std::size_t known = Inputs().size();
  // A file about to be replaced is read only under its lock.
  std::string content = Read(path, limit, Excess::Refused, true);
  Inputs().resize(known);
  return content;
}

void RefuseExistingOutput(const std::string& path) {
  struct stat link {};
  if (!NamedDescriptor(path) && ::lstat(path.c_str(), &link) == 0)
    throw Exception("Cannot create file " + Shown(path), Reason(EEXIST));
}

void SetBeforeRenameForTests(void (*hook)()) { BeforeRename = hook; }
void SetAfterRenameForTests(void (*hook)()) { AfterRename = hook; }

void Output::Fail(const std::string& reason) const {
  if (path_ == "-") throw Exception("Cannot write the standard output", reason);
  throw Exception(
      (existing_ == Existing::Refused ? "Cannot create file " : "Cannot write file ") + Shown(path_),
      reason);
}

void WriteOutput(const std::string& path, std::string_view bytes, Existing existing) {
  Output output(path, existing);
  output.Write(bytes);
  output.Commit();
}
