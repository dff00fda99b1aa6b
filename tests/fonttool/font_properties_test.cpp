// The properties module in the process: a font and its properties land together or not
// at all, whatever step fails or is interrupted, and the reader and the writer agree.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "Exception.h"
#include "ExceptionMatchers.h"
#include "FileText.h"
#include "Files.h"
#include "FontFiles.h"
#include "FontProperties.h"
#include "PropertiesFiles.h"
#include "TempFile.h"

namespace {

namespace fs = std::filesystem;

// The step that goes wrong, by what it is and which output it belongs to.
struct Injection {
  OutputStep step;
  std::string file;  // "n.font" or "n.font.props"
  int error = 0;     // errno the step fails with, or 0
  int signal = 0;    // signal raised just before the step, or 0
};
std::vector<Injection> Injections;
int Inject(OutputStep step, const std::string& path) {
  for (const Injection& injection : Injections) {
    if (injection.step != step || fs::path(path).filename() != injection.file) continue;
    if (injection.signal) ::raise(injection.signal);
    return injection.error;
  }
  return 0;
}

struct InjectionSet {
  explicit InjectionSet(std::vector<Injection> injections) {
    Injections = std::move(injections);
    SetOutputStepHookForTests(Inject);
  }
  ~InjectionSet() { SetOutputStepHookForTests(nullptr); }
};

// Writes the pair n.font and n.font.props in dir: new files as the commands that make a
// font write them, or, with replace, replacing the files there.
void WritePair(const fs::path& dir, bool replace) {
  ForgetInputsForTests();
  const std::string font = (dir / "n.font").string();
  if (!replace) {
    FontProperties properties;
    properties.ascent = 1;
    FontFile::Font made;
    made.maxCharWidth = 2;
    made.charHeight = 2;
    WriteNewFontWithProperties(font, made, properties);
    return;
  }
  OutputGroup pair;
  Output& properties = pair.Add(font + ".props", Existing::Replaced);
  Output& fontOutput = pair.Add(font, Existing::Replaced);
  properties.Write("new properties");
  fontOutput.Write("new font");
  pair.Commit();
}

struct Step {
  OutputStep step;
  std::string file;
  // The message says what is on disk: every step but the first, which fails before the
  // second output is known.
  bool summarized;
};
const std::vector<Step> PairSteps = {
    {OutputStep::Create, "n.font.props", false},
    {OutputStep::Create, "n.font", true},
    {OutputStep::Write, "n.font.props", true},
    {OutputStep::Write, "n.font", true},
    {OutputStep::Sync, "n.font.props", true},
    {OutputStep::Sync, "n.font", true},
    {OutputStep::Close, "n.font.props", true},
    {OutputStep::Close, "n.font", true},
    {OutputStep::Rename, "n.font.props", true},
    {OutputStep::Rename, "n.font", true},
    // One directory, synced once, for the output renamed first.
    {OutputStep::SyncDirectory, "n.font.props", true},
};

// A directory with n.font and n.font.props as they are before a replacement, or none.
std::unique_ptr<TempFile> PairDirectory(bool replace) {
  auto dir = std::make_unique<TempFile>(Bytes{'o', 'l', 'd'}, "n.font");
  if (replace) {
    std::ofstream(dir->Dir() / "n.font.props") << "old properties";
  } else {
    fs::remove(dir->Path());
  }
  return dir;
}

TEST(FontProperties, AFailedStepOfThePairLeavesBothFilesAsTheyWere) {
  for (const bool replace : {false, true}) {
    for (const Step& step : PairSteps) {
      SCOPED_TRACE(std::string(replace ? "replacing, " : "new, ") + step.file + " step " +
                   std::to_string(static_cast<int>(step.step)));
      const auto dir = PairDirectory(replace);
      const auto before = FilesIn(dir->Dir());
      const InjectionSet injected({{step.step, step.file, EIO}});
      try {
        WritePair(dir->Dir(), replace);
        ADD_FAILURE() << "written";
      } catch (const Exception& error) {
        const std::string head = (replace ? "Cannot write file " : "Cannot create file ") +
                                 (dir->Dir() / step.file).string();
        const std::string props = (dir->Dir() / "n.font.props").string();
        const std::string font = (dir->Dir() / "n.font").string();
        EXPECT_EQ(
            std::string(error.what()) + (error.Reason().empty() ? "" : " (" + error.Reason() + ")"),
            head + " (Input/output error)" +
                (!step.summarized ? ""
                 : replace        ? "; " + props + " and " + font + " are as they were"
                                  : "; neither " + props + " nor " + font + " was written"));
      }
      EXPECT_EQ(FilesIn(dir->Dir()), before);
    }
  }
  // Putting back a placed output fails too: the message names what is left.
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "replacing" : "new");
    const auto dir = PairDirectory(replace);
    const InjectionSet injected(
        {{OutputStep::Rename, "n.font", EIO}, {OutputStep::Undo, "n.font.props", EACCES}});
    const std::string props = (dir->Dir() / "n.font.props").string();
    const std::string font = (dir->Dir() / "n.font").string();
    try {
      WritePair(dir->Dir(), replace);
      ADD_FAILURE() << "written";
    } catch (const Exception& error) {
      const std::string what = error.what();
      EXPECT_EQ(what.substr(0, what.find(" (")),
                (replace ? "Cannot write file " : "Cannot create file ") + font);
      if (replace) {
        EXPECT_EQ(what.substr(0, what.find(": its old")),
                  "Cannot write file " + font + " (Input/output error); " + font +
                      " is as it was; " + props +
                      " was replaced and could not be put back (Permission denied)");
      } else {
        EXPECT_EQ(what, "Cannot create file " + font + " (Input/output error); " + font +
                            " was not written; " + props +
                            " was written and could not be removed (Permission denied)");
      }
    }
    auto after = FilesIn(dir->Dir());
    EXPECT_EQ(after.size(), replace ? 3u : 1u);
    EXPECT_EQ(after[replace ? "n.font" : "n.font.props"],
              replace ? "old"
                      : "# velloquin-font properties: what the font file beside this one has no "
                        "room for\nascent 1\n");
    if (replace) {
      EXPECT_EQ(after["n.font.props"], "new properties");
      after.erase("n.font");
      after.erase("n.font.props");
      // The old properties, under the name the message gives.
      ASSERT_EQ(after.size(), 1u);
      EXPECT_EQ(after.begin()->second, "old properties");
    }
  }
}

// Another program takes the font's name between the two renames: the properties are
// taken back, and the other program's file is left alone.
fs::path PairDir;
TEST(FontProperties, AFontNameTakenMeanwhileTakesThePropertiesBack) {
  const auto dir = PairDirectory(false);
  PairDir = dir->Dir();
  SetBeforeRenameForTests([] {
    if (fs::exists(PairDir / "n.font.props") && !fs::exists(PairDir / "n.font"))
      std::ofstream(PairDir / "n.font") << "someone else's";
  });
  try {
    WritePair(dir->Dir(), false);
    ADD_FAILURE() << "written";
  } catch (const Exception& error) {
    const std::string font = (dir->Dir() / "n.font").string();
    EXPECT_EQ(std::string(error.what()), "Cannot create file " + font + " (File exists); neither " +
                                             font + ".props nor " + font + " was written");
  }
  SetBeforeRenameForTests(nullptr);
  EXPECT_EQ(FilesIn(dir->Dir()),
            (std::map<std::string, std::string>{{"n.font", "someone else's"}}));
}

// An interrupt, a kill or a hang-up at any step of the pair's write, including between
// the two renames and after them: the program undoes what it placed and dies of it.
TEST(FontProperties, ASignalAtAnyStepOfThePairLeavesBothFilesAsTheyWere) {
  for (const bool replace : {false, true}) {
    for (const Step& step : PairSteps) {
      for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(std::string(replace ? "replacing, " : "new, ") + step.file + " step " +
                     std::to_string(static_cast<int>(step.step)) + ", signal " +
                     std::to_string(signal));
        const auto dir = PairDirectory(replace);
        const auto before = FilesIn(dir->Dir());
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
          const InjectionSet injected({{step.step, step.file, 0, signal}});
          try {
            WritePair(dir->Dir(), replace);
          } catch (...) {
          }
          ::_exit(99);  // not reached: the signal ends the program
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(FilesIn(dir->Dir()), before);
      }
    }
  }
}

TEST(FontProperties, APairLandsWhole) {
  for (const bool replace : {false, true}) {
    const auto dir = PairDirectory(replace);
    if (replace) fs::permissions(dir->Dir() / "n.font", fs::perms(0640));
    WritePair(dir->Dir(), replace);
    const auto after = FilesIn(dir->Dir());
    ASSERT_EQ(after.size(), 2u) << "no temporary file is left";
    if (replace) {
      EXPECT_EQ(after.at("n.font"), "new font");
      EXPECT_EQ(after.at("n.font.props"), "new properties");
      EXPECT_EQ(fs::status(dir->Dir() / "n.font").permissions(), fs::perms(0640));
    } else {
      EXPECT_EQ(ParseProperties(after.at("n.font.props")).ascent, 1);
      EXPECT_EQ(after.at("n.font").size(), 968u + 241 * 32);
    }
  }
}

// Two runs changing one properties file: the second, between the first's read and its
// replacement, is refused instead of having its change overwritten, and may run after.
TEST(FontProperties, AFileReadToBeReplacedStaysLockedUntilItIsReplaced) {
  TempFile dir(Bytes{}, "r.font");
  fs::remove(dir.Path());
  ForgetInputsForTests();
  FontFile::Font font;
  font.maxCharWidth = 2;
  font.charHeight = 2;
  WriteNewFont(dir.Path(), font);
  std::ofstream(dir.Path() + ".props") << "family Old\n";
  // This run reads, as "props r.font --family A" does...
  FontProperties properties = ReadProperties(dir.Path(), true);
  EXPECT_EQ(properties.family, "Old");
  // ... the other run comes now ...
  const auto other = [&] {
    const pid_t child = ::fork();
    if (child == 0) {
      ::execl(VELLOQUIN_FONT, VELLOQUIN_FONT, "props", dir.Path().c_str(), "--weight", "B",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(other(), 1) << "the other run was not refused";
  // ... and this one writes.
  properties.family = "A";
  WriteProperties(dir.Path(), properties);
  EXPECT_EQ(PropertiesLines(ParseProperties(Slurp(dir.Path() + ".props"))), "family A\n");
  // Released with the replacement: the other run, again, keeps this one's change.
  EXPECT_EQ(other(), 0);
  EXPECT_EQ(PropertiesLines(ParseProperties(Slurp(dir.Path() + ".props"))), "family A\nweight B\n");
}

// Two runs making one properties file: the one that finds it made meanwhile by the
// other is refused as the other run's lock refuses it, and the other's change stays.
TEST(FontProperties, APropertiesFileMadeMeanwhileIsLockedByAnotherProcess) {
  TempFile dir(Bytes{}, "r.font");
  fs::remove(dir.Path());
  ForgetInputsForTests();
  FontFile::Font font;
  font.maxCharWidth = 2;
  font.charHeight = 2;
  WriteNewFont(dir.Path(), font);
  bool found = true;
  FontProperties properties = ReadProperties(dir.Path(), true, &found);
  EXPECT_FALSE(found);
  std::ofstream(dir.Path() + ".props") << "weight B\n";  // the other run, done
  properties.family = "A";
  EXPECT_THAT([&] { WriteProperties(dir.Path(), properties, Existing::Refused); },
              testing::Throws<Exception>(MessageAndReason(
                  "Cannot write file " + dir.Path() + ".props", "locked by another process")));
  EXPECT_EQ(Slurp(dir.Path() + ".props"), "weight B\n");
}

TEST(FontProperties, TheReaderReadsWhatTheWriterWrites) {
  const std::vector<std::string> texts = {
      "",
      "first-code 0\n",
      "codes 0x20-0x7E,0xA0-0x131\nascent 11\nfamily Fixed\nweight Medium\nslant I\n",
      "codes 0x10FFFF\nascent 0\nfamily Ünïcode names\n",
      "codes 0x41-0x42\nshared-codes 0x41=0x391,0x410-0x412;0x42=0x10,0x10FFFF\n",
  };
  for (const std::string& text : texts) {
    const FontProperties read = ParseProperties("\xEF\xBB\xBF# a comment\r\n\r\n" + text);
    EXPECT_EQ(PropertiesLines(read), text);
    EXPECT_EQ(PropertiesLines(ParseProperties(PropertiesText(read))), text);
  }
}

}  // namespace
