// The program as it runs for a user: a TApplication whose first argument is a font,
// the start-up through the window's timer, and failures reaching the error box.
#include <gtest/gtest.h>

#include <QTest>

#include "FileSizeLimit.h"
#include "FontBuilder.h"
#include "FontDocument.h"
#include "TApplication.h"
#include "TempFile.h"
#include "Unit1.h"

namespace {

struct Box {
  QString title, text, informative;
};

class ApplicationRunTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every character 8 wide; character 1's bitmap lies past the end of the file.
    font = new TempFile(FontBuilder(8, 10).AllChars(8).Char(1, 20000, 8).Build());
    static std::string argument = font->Path();
    static char program[] = "/opt/bin/velloquin";
    static char* argv[] = {program, argument.data(), nullptr};
    static int argc = 2;
    application = new TApplication(argc, argv);
    TApplication::ErrorBoxHook = [](const QString& title, const QString& text,
                                    const QString& informative) {
      boxes.push_back({title, text, informative});
    };
  }
  static void TearDownTestSuite() {
    TApplication::ErrorBoxHook = nullptr;
    delete application;
    delete font;
  }
  void SetUp() override { boxes.clear(); }
  void TearDown() override { ResetFontDocument(); }

  static inline TempFile* font = nullptr;
  static inline TApplication* application = nullptr;
  static inline std::vector<Box> boxes;
};

TEST_F(ApplicationRunTest, StartsOnTheFirstArgumentAndReportsAFailedWrite) {
  TForm1 form;
  form.show();
  QTRY_VERIFY_WITH_TIMEOUT(FontLoaded(), 5000);
  EXPECT_FALSE(form.Timer1->Enabled());
  EXPECT_EQ(form.Image2->size(), QSize(352, 220));

  // Character 1's rows lie past the end: flipping one must lengthen the file, which
  // the size limit forbids. The program itself ignores SIGXFSZ, so it lives to tell the
  // user; nothing pretends the flip happened.
  QTest::mousePress(form.Image2, Qt::LeftButton, {}, QPoint(17, 1));
  ASSERT_EQ(CurrentChar, 1);
  const Bytes before = font->Read();
  {
    FileSizeLimit limit(before.size());
    QTest::mousePress(form.Image1, Qt::LeftButton, {}, QPoint(3, 3));
  }
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "velloquin");
  EXPECT_EQ(boxes[0].text, QString::fromStdString("Cannot write file " + font->Path() + "."));
  EXPECT_EQ(boxes[0].informative, "File too large");
  EXPECT_EQ(font->Read(), before);

  // The program goes on: the next flip works.
  QTest::mousePress(form.Image1, Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(WordAt(font->Read(), 20000), 0x8000);
  form.close();
}

}  // namespace
