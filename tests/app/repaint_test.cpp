#include <gtest/gtest.h>

#include <QTest>
#include <vector>

#include "FontDocument.h"
#include "PaintLog.h"
#include "TempFile.h"
#include "Unit1.h"

namespace {

class RepaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Width 6 of 8; character 0 has a lit pixel in column 6, hidden until it widens.
    file = std::make_unique<TempFile>(
        FontBuilder(8, 10).AllChars(6).Picture(0, {"#.....#"}).Picture(1, {"..#"}).Build());
    form.Timer1->SetEnabled(false);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.StartUp(file->Path());
    ProcessRepaints();
    editor.Take();
    sheet.Take();
  }
  void TearDown() override { ResetFontDocument(); }

  std::unique_ptr<TempFile> file;
  TForm1 form;
  PaintLog editor{form.Image1};
  PaintLog sheet{form.Image2};
};

TEST_F(RepaintTest, EditorClickRepaintsTheFlippedPixelInBothViews) {
  QTest::mouseClick(form.Image1, Qt::LeftButton, {}, QPoint(35, 5));
  ProcessRepaints();
  EXPECT_EQ(editor.Take(), (PaintEvents{{QRect(32, 0, 16, 16)}}));
  EXPECT_EQ(sheet.Take(), (PaintEvents{{QRect(4, 0, 2, 2)}}));
}

TEST_F(RepaintTest, SliderStepRepaintsTheNewColumnAndItsEndNothing) {
  form.TrackBar1->setFocus();
  QTest::keyPress(form.TrackBar1, Qt::Key_Right);
  ProcessRepaints();
  EXPECT_EQ(form.Image1->width(), 112);
  EXPECT_EQ(editor.Take(), (PaintEvents{{QRect(96, 0, 16, 160)}}));
  EXPECT_EQ(sheet.Take(), (PaintEvents{{QRect(12, 0, 2, 2)}}));

  // The end of the operation redraws both views with the same pixels.
  QTest::keyRelease(form.TrackBar1, Qt::Key_Right);
  ProcessRepaints();
  EXPECT_EQ(editor.Take(), PaintEvents{});
  EXPECT_EQ(sheet.Take(), PaintEvents{});
}

TEST_F(RepaintTest, PickRepaintsOnlyTheSquaresThatDiffer) {
  QTest::mouseClick(form.Image2, Qt::LeftButton, {}, QPoint(17, 1));
  ProcessRepaints();
  ASSERT_EQ(CurrentChar, 1);
  EXPECT_EQ(editor.Take(), (PaintEvents{{QRect(0, 0, 16, 16), QRect(32, 0, 16, 16)}}));
  EXPECT_EQ(sheet.Take(), PaintEvents{});
}

}  // namespace
