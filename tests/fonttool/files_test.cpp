// How the program puts an output in place, in process: what happens between the lock
// on an existing output and the rename, and a signal at that moment.
#include "Files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>

#include "Exception.h"
#include "ExceptionMatchers.h"
#include "FileText.h"
#include "Program.h"
#include "TempFile.h"

namespace {

namespace fs = std::filesystem;

void Put(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// The names in dir, sorted.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// What the hook does right before the rename; set per case.
fs::path Target;
void (*Change)() = nullptr;
void RunChange() { Change(); }

struct HookSet {
  HookSet(const fs::path& target, void (*change)()) {
    Target = target;
    Change = change;
    SetBeforeRenameForTests(RunChange);
  }
  ~HookSet() { SetBeforeRenameForTests(nullptr); }
};

TEST(Output, TheRenameLandsOnlyOnTheFileThatWasLocked) {
  struct Case {
    std::string what;
    bool existing;        // the output exists when the output is prepared
    void (*change)();     // what another program does before the rename
    std::string reason;   // the refusal's reason
    std::string content;  // the output afterwards, "" when there is none
  };
  const std::vector<Case> cases = {
      {"replaced", true,
       [] {
         Put(Target.parent_path() / "other", "someone else's");
         fs::rename(Target.parent_path() / "other", Target);
       },
       "the file was replaced or removed while it was written", "someone else's"},
      {"removed", true, [] { fs::remove(Target); },
       "the file was replaced or removed while it was written", ""},
      {"made meanwhile", false, [] { Put(Target, "someone else's"); }, "File exists",
       "someone else's"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFile dir(Bytes{}, "unused");
    fs::remove(dir.Path());
    const fs::path out = dir.Dir() / "out.txt";
    if (c.existing) Put(out, "old");
    const HookSet hook(out, c.change);
    EXPECT_THAT([&] { WriteOutput(out.string(), "new", Existing::Replaced); },
                testing::Throws<Exception>(
                    MessageAndReason("Cannot write file " + out.string(), c.reason)));
    if (c.content.empty()) {
      EXPECT_FALSE(fs::exists(out));
      EXPECT_EQ(Names(dir.Dir()), std::vector<std::string>{});
    } else {
      EXPECT_EQ(Slurp(out), c.content);
      EXPECT_EQ(Names(dir.Dir()), std::vector<std::string>{"out.txt"});
    }
  }
}

// Runs "new" (fresh) or "to-hex" (replacing out.hex) in a child process with the rename
// hooks set to before and after; returns the child's wait status.
fs::path RunDir;
int RunInChild(bool replace, void (*before)(), void (*after)()) {
  const pid_t child = ::fork();
  if (child != 0) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
  }
  const struct rlimit noCore { 0, 0 };
  ::setrlimit(RLIMIT_CORE, &noCore);  // SIGQUIT's core file is no part of the test
  ForgetInputsForTests();
  SetBeforeRenameForTests(before);
  SetAfterRenameForTests(after);
  const std::string font = (RunDir / "n.font").string(), hex = (RunDir / "out.hex").string();
  char name[] = "velloquin-font", make[] = "new", convert[] = "to-hex", w[] = "--max-width=2",
       h[] = "--height=2";
  char* fresh[] = {name, make, const_cast<char*>(font.c_str()), w, h, nullptr};
  char* replacing[] = {name, convert, const_cast<char*>(font.c_str()),
                       const_cast<char*>(hex.c_str()), nullptr};
  ::_exit(replace ? RunProgram(4, replacing) : RunProgram(5, fresh));
}

// A directory holding n.font, as "new" makes it, and an older out.hex.
std::unique_ptr<TempFile> RunDirectory() {
  auto dir = std::make_unique<TempFile>(Bytes{}, "unused");
  fs::remove(dir->Path());
  RunDir = dir->Dir();
  EXPECT_EQ(RunInChild(false, nullptr, nullptr), 0);
  Put(RunDir / "out.hex", "older\n");
  return dir;
}

int Sent = 0;
void RaiseSent() { ::raise(Sent); }

// A signal that ends the program while its output is still a temporary file: the
// program removes it and dies of that signal, as the shell expects. Once the output is
// in place the run is done, and a signal no longer ends it: it reports success.
TEST(Output, ASignalBeforeTheRenameUndoesAfterItIsNoFailure) {
  for (const bool replace : {false, true}) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE,
                             SIGVTALRM, SIGPROF, SIGXCPU, SIGPWR, SIGRTMIN, SIGRTMAX}) {
      SCOPED_TRACE(std::string(replace ? "replacing" : "new") + ", signal " +
                   std::to_string(signal));
      const auto dir = RunDirectory();
      if (!replace) fs::remove(RunDir / "n.font");
      const auto before = FilesIn(RunDir);
      Sent = signal;
      const int status = RunInChild(replace, RaiseSent, nullptr);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
      EXPECT_EQ(FilesIn(RunDir), before);

      const int done = RunInChild(replace, nullptr, RaiseSent);
      EXPECT_TRUE(WIFEXITED(done) && WEXITSTATUS(done) == 0) << done;
      EXPECT_EQ(Names(RunDir), (std::vector<std::string>{"n.font", "out.hex"}));
      if (replace) {
        EXPECT_EQ(Slurp(RunDir / "out.hex").substr(0, 5), "0020:");
      }
    }
  }
}

// SIGKILL cannot be caught: the temporary file has no name, and vanishes with the
// program. Where the file system cannot make one without a name, a named one is
// written, put in place and removed on a signal as well.
int NoUnnamedFile(OutputStep step, const std::string&) {
  return step == OutputStep::CreateUnnamed ? EOPNOTSUPP : 0;
}
std::vector<std::string> SeenBeforeRename;
TEST(Output, AKillLeavesNoTemporaryFile) {
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "replacing" : "new");
    const auto dir = RunDirectory();
    if (!replace) fs::remove(RunDir / "n.font");
    const auto before = FilesIn(RunDir);
    Sent = SIGKILL;
    const int status = RunInChild(replace, RaiseSent, nullptr);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(FilesIn(RunDir), before);

    SetOutputStepHookForTests(NoUnnamedFile);
    SetBeforeRenameForTests([] { SeenBeforeRename = Names(RunDir); });
    if (replace) {
      ForgetInputsForTests();
      WriteOutput((RunDir / "out.hex").string(), "new", Existing::Replaced);
    } else {
      WriteOutput((RunDir / "n.font").string(), "new", Existing::Refused);
    }
    SetBeforeRenameForTests(nullptr);
    SetOutputStepHookForTests(nullptr);
    ASSERT_EQ(SeenBeforeRename.size(), replace ? 3u : 2u);
    EXPECT_EQ(SeenBeforeRename[0].substr(0, 16), ".velloquin-font-");
    EXPECT_EQ(Names(RunDir), (std::vector<std::string>{"n.font", "out.hex"}));
    EXPECT_EQ(Slurp(RunDir / (replace ? "out.hex" : "n.font")), "new");
  }
}

// The rename is made lasting by syncing the directory. When that fails, the file is in
// place all the same: the run is done, and says that a crash may still lose it.
TEST(Output, AFailedSyncOfTheDirectoryIsAWarning) {
  TempFile dir(Bytes{}, "unused");
  fs::remove(dir.Path());
  fs::create_directory(dir.Dir() / "sub");
  static fs::path parent;
  parent = dir.Dir();
  // The directory moves away between the rename and its sync, so it cannot be opened.
  SetAfterRenameForTests([] { fs::rename(parent / "sub", parent / "moved"); });
  const fs::path out = dir.Dir() / "sub" / "out.txt";
  Put(out, "old");
  testing::internal::CaptureStderr();
  WriteOutput(out.string(), "new", Existing::Replaced);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "velloquin-font: warning: " + out.string() +
                " is written, but its directory could not be flushed to disk (No such file or "
                "directory): a crash of the system may still lose the change\n");
  SetAfterRenameForTests(nullptr);
  EXPECT_EQ(Names(dir.Dir() / "moved"), std::vector<std::string>{"out.txt"});
  EXPECT_EQ(Slurp(dir.Dir() / "moved" / "out.txt"), "new");
}

// A descriptor's name is known by what it is, however it is spelled: no file is made
// beside the file it has open (which may have been deleted).
TEST(Output, ADescriptorIsKnownByWhatItIs) {
  TempFile dir(Bytes{}, "s.font");
  const int fd = ::open(dir.Path().c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  fs::remove(dir.Path());
  const std::string number = std::to_string(fd);
  for (const std::string& name : {"/dev/./fd/" + number, "//proc/self/fd/" + number,
                                  "/proc/thread-self/fd/" + number, "/proc/self/fd/" + number}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(RegularFileOf(name), std::nullopt);
    WriteOutput(name, "x", Existing::Replaced);
    EXPECT_EQ(Names(dir.Dir()), std::vector<std::string>{});
  }
  struct stat info {};
  ASSERT_EQ(::fstat(fd, &info), 0);
  EXPECT_EQ(info.st_size, 4) << "written through the descriptor";
  ::close(fd);
}

// Every input is read before any output is opened, or the check that an output is no
// input could miss one.
TEST(Output, NoInputIsReadWhileAnOutputIsOpen) {
  TempFile dir(Bytes{'a'}, "in.txt");
  {
    Output output((dir.Dir() / "out.txt").string(), Existing::Replaced);
    EXPECT_THROW(ReadInput(dir.Path(), 10, Excess::Refused), std::logic_error);
  }
  EXPECT_EQ(ReadInput(dir.Path(), 10, Excess::Refused), "a");
  EXPECT_EQ(Names(dir.Dir()), std::vector<std::string>{"in.txt"});
}

}  // namespace
