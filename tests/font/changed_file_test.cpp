// Another program writes the open font in place (cp over it keeps the file, and the lock
// holds off only programs that ask for it): a flip then writes nothing and says so, also
// where the change time cannot tell (whole seconds, a write right after the editor's
// own); the editor's own writes are never taken for another program's, nor is a change
// of the file's metadata that leaves its bytes alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "Exception.h"
#include "FontBuilder.h"
#include "FontDocument.h"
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
    TFileStream::BeforeWrite = nullptr;
    TFileStream::BeforeRead = nullptr;
    TFileStream::AfterStat = nullptr;
    ResetFontDocument();
  }
};

// Every stamp the streams take has the same change time, as on a file system that keeps
// whole seconds, all within one second.
void FixChangeTime() {
  TFileStream::AfterStat = [](FileStamp& stamp) {
    stamp.changeSeconds = 1700000000;
    stamp.changeNanoseconds = 0;
  };
}

TEST_P(ChangedFileTest, FlipWritesNothingAndSaysSo) {
  const ChangedCase& c = GetParam();
  TempFile file;
  for (auto [coarse, ownWriteFirst] : {std::pair{false, false}, std::pair{false, true},
                                       std::pair{true, false}, std::pair{true, true}}) {
    SCOPED_TRACE(std::string(coarse ? "change time fixed, " : "") +
                 (ownWriteFirst ? "after a flip of the editor's own" : "right after the open"));
    if (coarse) FixChangeTime();
    // Character 3: offset 1064 = 0x428, width 6; 5 in memory, as the slider leaves it.
    ResetFontDocument();
    file.Write(FontBuilder(8, 10).AllChars(6).Rows(968 + 96, {0x1234}).Build());
    LoadFont(file.Path());
    CurrentChar = 3;
    CharWidths[3] = 5;
    if (ownWriteFirst) {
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
                    "it holds other bytes than the editor read and wrote (the first at byte 7368)"},
        // The very row the flip would write.
        ChangedCase{"TheRowFlipped", [](const TempFile& f) { WriteOver(f, 1064, 0xFF); },
                    "it holds other bytes than the editor read and wrote (the first at byte 1064)"},
        ChangedCase{"Length",
                    [](const TempFile& f) {
                      Bytes bytes = f.Read();
                      bytes.push_back(0);
                      f.Write(bytes);
                    },
                    "it is 8681 bytes long, not 8680"}),
    [](const auto& info) { return std::string(info.param.name); });

// What moves the change time but leaves the bytes alone (a new mode, a new link, an
// extended attribute, new times) is no change of the font: flips go on.
TEST_F(ChangedFileTest, MetadataChangesLeaveFlipsAlone) {
  TempFile file(FontBuilder(8, 10).AllChars(6).Build());
  const std::string& path = file.Path();
  const std::string link = path + ".link";
  struct {
    const char* name;
    int (*change)(const std::string& path, const std::string& link);
  } changes[] = {
      {"chmod", [](const std::string& p, const std::string&) { return ::chmod(p.c_str(), 0640); }},
      {"ln",
       [](const std::string& p, const std::string& l) { return ::link(p.c_str(), l.c_str()); }},
      {"touch", [](const std::string& p,
                   const std::string&) { return ::utimensat(AT_FDCWD, p.c_str(), nullptr, 0); }},
      {"extended attribute",
       [](const std::string& p, const std::string&) {
         const int result = ::setxattr(p.c_str(), "user.velloquin", "x", 1, 0);
         // A file system without user attributes cannot make this change at all.
         return result != 0 && (errno == ENOTSUP || errno == EOPNOTSUPP) ? 0 : result;
       }},
  };
  LoadFont(path);
  int column = 0;
  for (const auto& change : changes) {
    SCOPED_TRACE(change.name);
    ToggleCharPixel(0, column);  // a flip of the editor's own first
    AwaitNewChangeTime(path);
    ASSERT_EQ(change.change(path, link), 0) << std::strerror(errno);
    ASSERT_NO_THROW(ToggleCharPixel(1, column));
    const Bytes after = file.Read();
    EXPECT_EQ(WordAt(after, 968), 0xFFFF0000u >> (column + 1) & 0xFFFF);
    EXPECT_EQ(WordAt(after, 970), 0xFFFF0000u >> (column + 1) & 0xFFFF);
    ++column;
  }
}

// What the file holds after a flip that failed and could not be put back cannot be read
// again: the editor no longer knows the file, and refuses the next flip.
TEST_F(ChangedFileTest, FileUnreadableAfterAFailedFlipRefusesTheNextFlip) {
  TempFile file(FontBuilder(8, 10).AllChars(6).Build());
  LoadFont(file.Path());
  CurrentChar = 3;
  CharWidths[3] = 5;
  // The width lands; the row, putting the width back and reading the file from its
  // start all fail from then on.
  bool widthWritten = false;
  TFileStream::BeforeWrite = [&](std::size_t&) {
    if (!widthWritten) {
      widthWritten = true;
      return 0;
    }
    TFileStream::BeforeRead = [](std::int64_t position, std::size_t) {
      return position == 0 ? EIO : 0;
    };
    return EIO;
  };
  EXPECT_THROW(ToggleCharPixel(0, 0), EWriteError);
  TFileStream::BeforeWrite = nullptr;
  TFileStream::BeforeRead = nullptr;
  const Bytes after = file.Read();
  ASSERT_EQ(WordAt(after, 6 + 4 * 3), 5) << "the width was not put back";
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
