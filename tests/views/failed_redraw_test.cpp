// A redraw that fails on a read must not leave one view behind the other: whichever view
// fails, the other is redrawn from the file, and the error says the views could not be.
#include <cerrno>

#include "Exception.h"
#include "FileReads.h"
#include "FontBuilder.h"
#include "ViewTest.h"

namespace {

using Picture = std::vector<std::string>;

// The reads of the two redraws: the sheet reads the span of every bitmap in one go
// (characters 0 to 240 at 968 + 32 i), the editor character 3's bitmap.
constexpr FileRead SheetSpan{968, 32 * 241};
constexpr FileRead Char3{968 + 96, 32};

struct FailedRedrawCase {
  const char* name;
  FileRead failedRead;  // its first read after the click fails
  bool flipRefused;     // the flip's row write fails as well
  const char* message;  // how the error box's text starts
  Picture editor;       // row 0 of character 3 in the editor, "" for a view left unknown
  Picture sheet;        // row 0 of character 3 in the sheet (2 x 1 per pixel, 3 pixels)
};

void PrintTo(const FailedRedrawCase& c, std::ostream* out) { *out << c.name; }

class FailedRedrawTest : public ViewTest, public ::testing::WithParamInterface<FailedRedrawCase> {
 protected:
  void TearDown() override {
    TFileStream::BeforeWrite = nullptr;
    ViewTest::TearDown();
  }
};

TEST_P(FailedRedrawTest, RedrawsTheOtherViewAndSaysSo) {
  const FailedRedrawCase& c = GetParam();
  Start(FontBuilder(8, 10).AllChars(6).Build());
  CurrentChar = 3;
  DrawChar();

  std::string reason, message;
  {
    FileReads reads;
    reads.Fail(c.failedRead);
    // The width is the file's own, so the row is the flip's only write.
    if (c.flipRefused) TFileStream::BeforeWrite = [](std::size_t&) { return ENOSPC; };
    try {
      Image1MouseDown(35, 5);  // row 0, column 2
    } catch (const Exception& error) {
      message = error.what();
      reason = error.Reason();
    }
    TFileStream::BeforeWrite = nullptr;
    EXPECT_EQ(reads.Failed(), 1) << "the redraw never made the read";
  }

  EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
  EXPECT_NE(reason.find("the views could not be redrawn"), std::string::npos) << reason;
  EXPECT_EQ(WordAt(file->Read(), 968 + 96), c.flipRefused ? 0 : 0x2000);
  if (!c.editor.empty()) {
    EXPECT_EQ(Picture{EditorPixels(image1.Picture().Bitmap())[0]}, c.editor);
  }
  if (!c.sheet.empty()) {
    EXPECT_EQ(Region(image2.Picture().Bitmap(), 16 * 3, 0, 6, 1), c.sheet);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedRedrawTest,
    ::testing::Values(
        FailedRedrawCase{
            "SheetFailsAfterTheFlip", SheetSpan, false, "Cannot read file", {"..#..."}, {}},
        FailedRedrawCase{
            "EditorFailsAfterTheFlip", Char3, false, "Cannot read file", {}, {"....##"}},
        // The flip's own failure is the one reported, with the redraw's beside it.
        FailedRedrawCase{
            "SheetFailsAfterARefusedFlip", SheetSpan, true, "Cannot write file", {"......"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
