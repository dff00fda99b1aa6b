#include <gtest/gtest.h>

#include <QTest>

#include "Exception.h"
#include "FontBuilder.h"
#include "FontDocument.h"
#include "TempFile.h"
#include "Unit1.h"

namespace {

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TForm1>();
    form->Timer1->SetEnabled(false);  // the tests start the window themselves
    form->show();
  }
  void TearDown() override {
    form.reset();
    ResetFontDocument();
  }

  void StartOn(const Bytes& font) {
    file = std::make_unique<TempFile>(font);
    form->StartUp(file->Path());
  }

  void Press(QWidget* widget, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(widget, button, {}, QPoint(x, y));
    QTest::mouseRelease(widget, button, {}, QPoint(x, y));
  }

  std::unique_ptr<TForm1> form;
  std::unique_ptr<TempFile> file;
};

TEST_F(MainWindowTest, BeforeTheLoadTheWindowFitsTheDesignSizes) {
  EXPECT_EQ(form->Caption(), "Velloquin 1.0");
  EXPECT_EQ(form->Label1->Caption(), "Zeichen No.: 0dez");
  EXPECT_EQ(form->size(), QSize(1000, 1336));
  EXPECT_EQ(form->TrackBar1->Max(), 10);
}

TEST_F(MainWindowTest, AfterTheLoadTheWindowFitsTheSheet) {
  StartOn(FontBuilder(12, 14).AllChars(6).Build());
  EXPECT_EQ(form->Image2->geometry(), QRect(0, 336, 528, 308));
  EXPECT_EQ(form->Image1->geometry(), QRect(8, 72, 96, 224));
  EXPECT_EQ(form->size(), QSize(528, 644));
  EXPECT_EQ(form->TrackBar1->Max(), 12);
  EXPECT_EQ(form->TrackBar1->Position(), 6);
  EXPECT_EQ(form->Caption(), "Velloquin 1.0") << "the caption changes with the first pick";
}

TEST_F(MainWindowTest, NarrowFontLeavesTheSliderTheWidestControl) {
  StartOn(FontBuilder(4, 2).AllChars(4).Build());
  EXPECT_EQ(form->size(), QSize(257, 336 + 44));
}

TEST_F(MainWindowTest, SheetClickShowsTheNumberInCaptionAndLabel) {
  StartOn(FontBuilder(8, 10).AllChars(8).Char(23, 968 + 32 * 23, 3).Build());
  Press(form->Image2, 17, 21);
  EXPECT_EQ(CurrentChar, 23);
  EXPECT_EQ(form->Caption(), "23");
  EXPECT_EQ(form->Label1->Caption(), "Zeichen No.: 23dez");
  EXPECT_EQ(form->Image1->width(), 48) << "the editor shows the new character";
  EXPECT_EQ(form->TrackBar1->Position(), 3);

  // The last cell is refused, but the caption, label and editor are still renewed.
  form->SetCaption("x");
  form->Label1->SetCaption("y");
  Press(form->Image2, 351, 219, Qt::RightButton);
  EXPECT_EQ(CurrentChar, 23);
  EXPECT_EQ(form->Caption(), "23");
  EXPECT_EQ(form->Label1->Caption(), "Zeichen No.: 23dez");
  form->PopupMenu1->hide();
}

TEST_F(MainWindowTest, PickTheEditorRefusesStillNamesTheSelection) {
  // The slider stands at its maximum, so character 1 keeps its width of 65535, and its
  // editor (1048560 pixels wide) cannot be made.
  StartOn(FontBuilder(8, 10).AllChars(8).Char(1, 968 + 32, 65535).Build());
  EXPECT_THROW(form->Image2MouseDown(17, 5), EOutOfResources);
  EXPECT_EQ(CurrentChar, 1);
  EXPECT_EQ(form->Caption(), "1");
  EXPECT_EQ(form->Label1->Caption(), "Zeichen No.: 1dez");
  EXPECT_EQ(form->Image1->width(), 0);
}

TEST_F(MainWindowTest, RightClickOnTheEditorFlipsThenOpensTheMenu) {
  StartOn(FontBuilder(8, 10).AllChars(8).Build());
  Press(form->Image1, 35, 5, Qt::RightButton);
  EXPECT_EQ(WordAt(file->Read(), 968), 0x2000);
  EXPECT_TRUE(form->PopupMenu1->isVisible());
  ASSERT_EQ(form->PopupMenu1->actions().size(), 2);
  EXPECT_EQ(form->PopupMenu1->actions()[1]->text(), "Version 1.0, October 23rd 2011");
  form->PopupMenu1->hide();
}

TEST_F(MainWindowTest, FailedOpenLeavesTheWindowWithoutAFont) {
  TempFile dir;
  EXPECT_THROW(form->StartUp(dir.Path() + ".missing"), EFOpenError);
  EXPECT_FALSE(FontLoaded());
  Press(form->Image2, 17, 21);
  Press(form->Image1, 35, 5);
  EXPECT_EQ(form->Caption(), "Velloquin 1.0");
  EXPECT_TRUE(form->isVisible());
}

TEST_F(MainWindowTest, SheetTooLargeIsRefusedAndTheFontReleased) {
  TempFile font(FontBuilder(65535, 10).AllChars(1).Build());
  EXPECT_THROW(form->StartUp(font.Path()), EOutOfResources);
  EXPECT_FALSE(FontLoaded());
  EXPECT_NO_THROW(TFileStream again(font.Path()));
}

TEST_F(MainWindowTest, ClosingReleasesTheFile) {
  StartOn(FontBuilder(8, 10).AllChars(8).Build());
  form->close();
  EXPECT_FALSE(FontLoaded());
  EXPECT_NO_THROW(TFileStream again(file->Path()));
}

TEST(MainWindowStart, WithoutAnArgumentTheWindowClosesAtOnce) {
  // The test program has no argument of its own, so the timer finds none.
  TForm1 form;
  form.show();
  QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 5000);
  EXPECT_FALSE(form.Timer1->Enabled());
  EXPECT_FALSE(FontLoaded());
}

}  // namespace
