// How the program puts an output in place, in process: what happens between the lock
// on an existing output and the rename, and a signal at that moment.
#include "Files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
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

// A signal that ends the program while its output is still a temporary file: the
// program removes it and dies of that signal, as the shell expects.
TEST(Output, ASignalRemovesTheTemporaryFile) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    TempFile dir(Bytes{}, "unused");
    fs::remove(dir.Path());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      static int sent;
      sent = signal;
      SetBeforeRenameForTests([] { ::raise(sent); });
      const std::string path = (dir.Dir() / "n.font").string();
      char name[] = "velloquin-font", command[] = "new", w[] = "--max-width=2", h[] = "--height=2";
      char* argv[] = {name, command, const_cast<char*>(path.c_str()), w, h, nullptr};
      RunProgram(5, argv);
      ::_exit(99);  // not reached: the signal ends the program
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(Names(dir.Dir()), std::vector<std::string>{});
  }
}

// The rename is made lasting by syncing the directory; when that fails, the file is in
// place but the program says it could not be sure of it, and leaves nothing behind.
TEST(Output, AFailedSyncOfTheDirectoryIsReported) {
  TempFile dir(Bytes{}, "unused");
  fs::remove(dir.Path());
  fs::create_directory(dir.Dir() / "sub");
  static fs::path parent;
  parent = dir.Dir();
  // The directory moves away between the rename and its sync, so it cannot be opened.
  SetAfterRenameForTests([] { fs::rename(parent / "sub", parent / "moved"); });
  const fs::path out = dir.Dir() / "sub" / "out.txt";
  EXPECT_THAT([&] { WriteOutput(out.string(), "new", Existing::Replaced); },
              testing::Throws<Exception>(MessageAndReason("Cannot write file " + out.string(),
                                                          "No such file or directory")));
  SetAfterRenameForTests(nullptr);
  EXPECT_EQ(Names(dir.Dir() / "moved"), std::vector<std::string>{"out.txt"});
  EXPECT_EQ(Slurp(dir.Dir() / "moved" / "out.txt"), "new");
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
