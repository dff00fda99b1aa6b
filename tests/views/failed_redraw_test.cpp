// A redraw that fails on a read must not leave one view behind the other: whichever view
// fails, the other is redrawn from the file, and the error says the views could not be.
#include <cerrno>

#include "Exception.h"
#include "ViewTest.h"

namespace {

using Picture = std::vector<std::string>;

struct FailedRedrawCase {
  const char* name;
  // Counted from the click: the flip makes 3 reads (4 more to put a refused one back),
  // the sheet 1, the editor 1.
  int failedRead;
  bool flipRefused;    // the flip's row write fails as well
  const char* message; // how the error box's text starts
  Picture editor;      // row 0 of character 3 in the editor, "" for a view left unknown
  Picture sheet;       // row 0 of character 3 in the sheet (2 x 1 per pixel, 3 pixels)
};

void PrintTo(const FailedRedrawCase& c, std::ostream* out) { *out << c.name; }

class FailedRedrawTest : public ViewTest, public ::testing::WithParamInterface<FailedRedrawCase> {
 protected:
  void TearDown() override {
    TFileStream::BeforeRead = nullptr;
    TFileStream::BeforeWrite = nullptr;
    ViewTest::TearDown();
  }
};

TEST_P(FailedRedrawTest, RedrawsTheOtherViewAndSaysSo) {
  const FailedRedrawCase& c = GetParam();
  Start(FontBuilder(8, 10).AllChars(6).Build());
  CurrentChar = 3;
  DrawChar();

  int reads = 0;
  TFileStream::BeforeRead = [&] { return ++reads == c.failedRead ? EIO : 0; };
  // The width is the file's own, so the row is the flip's only write.
  if (c.flipRefused) TFileStream::BeforeWrite = [](std::size_t&) { return ENOSPC; };
  std::string reason, message;
  try {
    Image1MouseDown(35, 5);  // row 0, column 2
  } catch (const Exception& error) {
    message = error.what();
    reason = error.Reason();
  }
  TFileStream::BeforeRead = nullptr;
  TFileStream::BeforeWrite = nullptr;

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
        FailedRedrawCase{"SheetFailsAfterTheFlip", 3, false, "Cannot read file", {"..#..."}, {}},
        FailedRedrawCase{"EditorFailsAfterTheFlip", 4, false, "Cannot read file", {}, {"....##"}},
        // The flip's own failure is the one reported, with the redraw's beside it.
        FailedRedrawCase{"SheetFailsAfterARefusedFlip", 7, true, "Cannot write file", {"......"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
