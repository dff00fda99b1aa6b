// Another program writes the open font in place (cp over it keeps the file, and the lock
// holds off only programs that ask for it): a flip then writes nothing and says so, and
// the editor's own writes are never taken for another program's.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "Exception.h"
#include "FontDocument.h"
#include "FontBuilder.h"
#include "TempFile.h"

namespace {

// Waits until a change of path's file now would give it another change time than the
// one it has: the kernel stamps changes from a clock that may move only every few
// milliseconds.
void AwaitNewChangeTime(const std::string& path) {
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  for (;;) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    if (now.tv_sec > info.st_ctim.tv_sec ||
        (now.tv_sec == info.st_ctim.tv_sec && now.tv_nsec > info.st_ctim.tv_nsec))
      return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

struct ChangedCase {
  const char* name;
  void (*change)(const TempFile& file);  // what the other program does
  const char* reason;                    // how the error's reason starts
};

void PrintTo(const ChangedCase& c, std::ostream* out) { *out << c.name; }

// cp of another font over the file: same length, another byte somewhere.
void WriteOver(const TempFile& file, std::size_t position, unsigned char value) {
  Bytes bytes = file.Read();
  bytes[position] = value;
  file.Write(bytes);
}

class ChangedFileTest : public ::testing::TestWithParam<ChangedCase> {
 protected:
  void TearDown() override {
    TFileStream::BeforeStat = nullptr;
    ResetFontDocument();
  }
};

TEST_P(ChangedFileTest, FlipWritesNothingAndSaysSo) {
  const ChangedCase& c = GetParam();
  // Character 3: offset 1064 = 0x428, width 6; 5 in memory, as the slider leaves it.
  TempFile file(FontBuilder(8, 10).AllChars(6).Rows(968 + 96, {0x1234}).Build());
  LoadFont(file.Path());
  CurrentChar = 3;
  CharWidths[3] = 5;
  for (bool ownWriteFirst : {false, true}) {
    SCOPED_TRACE(ownWriteFirst ? "after a flip of the editor's own" : "right after the open");
    if (ownWriteFirst) {
      ResetFontDocument();
      file.Write(FontBuilder(8, 10).AllChars(6).Rows(968 + 96, {0x1234}).Build());
      LoadFont(file.Path());
      CurrentChar = 3;
      CharWidths[3] = 5;
      ToggleCharPixel(0, 0);
      ASSERT_EQ(WordAt(file.Read(), 18), 5);
    }
    AwaitNewChangeTime(file.Path());
    c.change(file);
    const Bytes written = file.Read();
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        ToggleCharPixel(0, 0);
        ADD_FAILURE() << "the flip went through";
      } catch (const EWriteError& error) {
        EXPECT_EQ(std::string(error.what()),
                  file.Path() + " was changed by another program since it was opened");
        EXPECT_EQ(error.Reason().rfind(c.reason, 0), 0u) << error.Reason();
      }
      EXPECT_EQ(file.Read(), written);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedFileTest,
    ::testing::Values(
        ChangedCase{"WidthInTheTable", [](const TempFile& f) { WriteOver(f, 18, 7); },
                    "character 3 has offset 1064 and width 7 in it, not 1064 and "},
        ChangedCase{"OffsetInTheTable", [](const TempFile& f) { WriteOver(f, 16, 0x48); },
                    "character 3 has offset 1096 and width "},
        ChangedCase{"OtherBytes", [](const TempFile& f) { WriteOver(f, 968 + 32 * 200, 1); },
                    "it was written or touched since"},
        ChangedCase{"Length",
                    [](const TempFile& f) {
                      Bytes bytes = f.Read();
                      bytes.push_back(0);
                      f.Write(bytes);
                    },
                    "it is 8681 bytes long, not 8680"},
        ChangedCase{"Touched",
                    [](const TempFile& f) {
                      ASSERT_EQ(::utimensat(AT_FDCWD, f.Path().c_str(), nullptr, 0), 0);
                    },
                    "it was written or touched since"}),
    [](const auto& info) { return std::string(info.param.name); });

// The stamp after the editor's own write cannot be had: from then on it cannot tell its
// own writes from another program's, and refuses.
TEST_F(ChangedFileTest, OwnStampUnreadableRefusesTheNextFlip) {
  TempFile file(FontBuilder(8, 10).AllChars(6).Build());
  LoadFont(file.Path());
  TFileStream::BeforeStat = [] { return EIO; };
  ToggleCharPixel(0, 0);
  TFileStream::BeforeStat = nullptr;
  const Bytes after = file.Read();
  EXPECT_EQ(WordAt(after, 968), 0x8000) << "the flip itself landed";
  try {
    ToggleCharPixel(0, 0);
    ADD_FAILURE() << "the flip went through";
  } catch (const EWriteError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot write file " + file.Path());
    EXPECT_EQ(error.Reason(),
              "what it holds after an earlier write could not be read again; nothing was written");
  }
  EXPECT_EQ(file.Read(), after);
}

}  // namespace
