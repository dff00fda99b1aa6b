// A flip whose writes fail part way: the file is put back byte for byte where it can be,
// and the error says "could not be put back" exactly when it differs from what it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "Exception.h"
#include "ExceptionMatchers.h"
#include "FontBuilder.h"
#include "FontDocument.h"
#include "TempFile.h"

namespace {

// What the stream's Nth system write does (pwrite or ftruncate, counted from 1).
struct Step {
  int error = 0;            // fail with this errno
  std::size_t shortBy = 0;  // else write this many bytes fewer than asked
};

struct FailedFlipCase {
  const char* name;
  int offset;                // character 3's bitmap
  std::vector<Step> steps;   // the first writes of the flip and what follows it
  Step after;                // every later write
  const char* reason;        // how the error's reason starts
  bool putBack;              // the file is as it was
  Bytes (*expected)(Bytes);  // the file afterwards, from the file before
};

void PrintTo(const FailedFlipCase& c, std::ostream* out) { *out << c.name; }

constexpr Step Ok{};
constexpr Step Eio{EIO, 0};
constexpr Step Enospc{ENOSPC, 0};

Bytes Unchanged(Bytes before) { return before; }

// Character 3's width field holds the 5 of memory; the file is otherwise as it was.
Bytes WidthWritten(Bytes before) {
  before[6 + 4 * 3] = 5;
  return before;
}

// Lengthened with zeros to the end of row 1 at offset 9000, past the file's end.
Bytes Lengthened(Bytes before) {
  before.resize(9000 + 4, 0);
  return before;
}

class FailedFlipTest : public ::testing::TestWithParam<FailedFlipCase> {
 protected:
  void TearDown() override {
    TFileStream::BeforeWrite = nullptr;
    ResetFontDocument();
  }
};

TEST_P(FailedFlipTest, PutsBackWhatWasWrittenAndSaysWhenItCannot) {
  const FailedFlipCase& c = GetParam();
  TempFile file(
      FontBuilder(8, 10).AllChars(6).Char(3, c.offset, 6).Rows(968 + 96, {0x1234, 0x5678}).Build());
  const Bytes before = file.Read();
  LoadFont(file.Path());
  CurrentChar = 3;
  CharWidths[3] = 5;

  std::size_t call = 0;
  TFileStream::BeforeWrite = [&](std::size_t& count) {
    const Step& step = call < c.steps.size() ? c.steps[call] : c.after;
    ++call;
    if (step.error != 0) return step.error;
    count -= std::min(count, step.shortBy);
    return 0;
  };
  std::optional<EWriteError> error;
  try {
    ToggleCharPixel(1, 0);
  } catch (const EWriteError& e) {
    error = e;
  }
  TFileStream::BeforeWrite = nullptr;

  ASSERT_TRUE(error) << "the flip must fail";
  EXPECT_EQ(std::string(error->what()), "Cannot write file " + file.Path());
  EXPECT_EQ(error->Reason().rfind(c.reason, 0), 0u) << error->Reason();
  EXPECT_EQ(error->Reason().find("could not be put back") == std::string::npos, c.putBack)
      << error->Reason();
  EXPECT_EQ(file.Read(), c.expected(before));
  // What the failed flip left in the file is this program's doing, not another's.
  EXPECT_NO_THROW(ToggleCharPixel(1, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedFlipTest,
    ::testing::Values(
        // Nothing was written: there is nothing to put back, even if writing is refused
        // from then on.
        FailedFlipCase{"WidthRefused", 968 + 96, {Eio}, Eio, "Input/output error", true, Unchanged},
        FailedFlipCase{"WidthWrittenThenRowRefused",
                       968 + 96,
                       {Ok, Enospc},
                       Ok,
                       "No space left on device",
                       true,
                       Unchanged},
        // The row's first byte lands, the second is refused.
        FailedFlipCase{"RowShortByOneByte",
                       968 + 96,
                       {Ok, {0, 1}, Enospc},
                       Ok,
                       "No space left on device",
                       true,
                       Unchanged},
        FailedFlipCase{
            "RowWritesNothing", 968 + 96, {Ok, {0, 2}}, Ok, "nothing was written", true, Unchanged},
        // The width cannot be written back.
        FailedFlipCase{
            "RestoreRefused",
            968 + 96,
            {Ok, Eio},
            Eio,
            "Input/output error; the file could not be put back as it was (Input/output error)",
            false,
            WidthWritten},
        // Row 1 past the end: the room is reserved, the row refused, the width put back,
        // but the file cannot be cut to its length again.
        FailedFlipCase{"LengthCannotBeRestored",
                       9000,
                       {Ok, Eio, Ok},
                       Eio,
                       "Input/output error; the file could not be put back as it was",
                       false,
                       Lengthened},
        FailedFlipCase{
            "PastTheEndPutBackWhole", 9000, {Ok, Eio}, Ok, "Input/output error", true, Unchanged}),
    [](const auto& info) { return std::string(info.param.name); });

// A file no longer at its path is not written: neither the old file (nobody would see
// the edit) nor whatever now has the name.
TEST(FlipOfAMovedFile, IsRefusedAndWritesNothing) {
  namespace fs = std::filesystem;
  for (const char* how : {"renamed over", "removed", "moved away"}) {
    SCOPED_TRACE(how);
    TempFile file(FontBuilder(8, 10).AllChars(6).Build());
    const Bytes before = file.Read();
    const std::string other = (file.Dir() / "other.font").string();
    LoadFont(file.Path());
    const std::string how_s = how;
    if (how_s == "renamed over") {
      TempFile replacement(before, "new.font");
      fs::copy_file(replacement.Path(), other);
      fs::rename(other, file.Path());
    } else if (how_s == "removed") {
      fs::remove(file.Path());
    } else {
      fs::rename(file.Path(), other);
    }
    EXPECT_THAT([] { ToggleCharPixel(0, 0); }, testing::Throws<EWriteError>(MessageAndReason(
                                                   "Cannot write file " + file.Path(),
                                                   "replaced or removed since it was opened")));
    if (how_s == "renamed over") {
      EXPECT_EQ(file.Read(), before);
    }
    if (how_s == "moved away") {
      std::FILE* f = std::fopen(other.c_str(), "rb");
      ASSERT_NE(f, nullptr);
      Bytes held(before.size() + 10);
      held.resize(std::fread(held.data(), 1, held.size(), f));
      std::fclose(f);
      EXPECT_EQ(held, before);
    }
    ResetFontDocument();
  }
}

}  // namespace
