#include <gtest/gtest.h>

#include <QBackingStore>
#include <QTest>
#include <vector>

#include "FontBuilder.h"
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

// What the window shows: the image the offscreen platform keeps as its screen.
QImage Screen(QWidget& window) {
  const auto* shown = dynamic_cast<const QImage*>(window.backingStore()->paintDevice());
  return shown ? shown->copy() : QImage();
}

// Qt paints for reasons of its own as well (an expose). A paint of the whole window
// between two flips of the same pixel, before the first flip's repaint was asked for,
// must still leave the screen as a full repaint shows it.
TEST_F(RepaintTest, APaintBetweenTwoFlipsLeavesTheScreenAsAFullRepaint) {
  const QPoint pixel(35, 5);  // row 0, column 2: dark in the file
  QTest::mouseClick(form.Image1, Qt::LeftButton, {}, pixel);
  ProcessRepaints();
  QTest::mouseClick(form.Image1, Qt::LeftButton, {}, pixel);
  form.repaint();
  QTest::mouseClick(form.Image1, Qt::LeftButton, {}, pixel);
  ProcessRepaints();
  ASSERT_EQ(WordAt(file->Read(), 968), 0xA200) << "the file holds the pixel flipped once";

  const QImage shown = Screen(form);
  const qreal scale = form.devicePixelRatio();
  auto at = [&](const QImage& screen, QPoint point) {
    return screen.pixel((QPointF(point) * scale).toPoint()) & 0xFFFFFF;
  };
  EXPECT_EQ(at(shown, form.Image1->pos() + pixel), 0x000000u) << "the editor's square is black";
  EXPECT_EQ(at(shown, form.Image2->pos() + QPoint(4, 0)), 0x000000u) << "the sheet's is too";
  form.repaint();
  EXPECT_TRUE(Screen(form) == shown) << "a full repaint changes nothing";
}

}  // namespace
