/*
 * Checks how TApplication turns a program path into a title, words its error boxes and keeps
 * running after an exception. The two text functions are static and run without an application,
 * while the loop tests share one instance built for the suite from a made-up command line.
 * Exceptions thrown in timers and event handlers come out twice, as a line on stderr and as a call
 * of ErrorBoxHook, which the fixture points at a vector. One test clears the hook to get the real
 * modal box and closes it from a timer.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "Controls.h"
#include "Exception.h"
#include "TApplication.h"

namespace {

// The directory goes first, then everything from the first dot, then all but the first letter is
// lowered: "./build/app/MyEditor.tar.gz" gives "MyEditor", then "Myeditor". Cutting at the dot
// first would turn "/opt/x.y/Prog" into "x".
TEST(ApplicationTest, TitleFromExecutable) {
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/bin/VELLOQUIN.EXE", "Velloquin"},
      {"/usr/bin/velloquin", "velloquin"},
      {"./build/app/MyEditor.tar.gz", "Myeditor"},
      {"vELLO", "vello"},
      {"/opt/x.y/Prog", "Prog"},
      {".hidden", ""},
      {"", ""},
  };
  for (const auto& [path, title] : cases)
    EXPECT_EQ(TApplication::TitleFromExecutable(path), title) << path;
}

// A slash gets the period too, as a message may end in a directory; a space or other punctuation
// at the end leaves the text alone, and empty text stays empty.
TEST(ApplicationTest, BoxTextEndsSentencesAfterLettersAndDigits) {
  const std::pair<const char*, const char*> cases[] = {
      {"abc", "abc."}, {"x1", "x1."}, {"a/", "a/."}, {"a ", "a "}, {"a!", "a!"},
      {"a)", "a)"},    {"a,", "a,"},  {"a-", "a-"},  {"a.", "a."}, {"", ""},
  };
  for (const auto& [message, text] : cases)
    EXPECT_EQ(TApplication::BoxText(message), text) << '"' << message << '"';
  // The last letter lies outside ASCII, so a test for a-z alone would miss the period.
  EXPECT_EQ(TApplication::BoxText(QString::fromUtf8("Größe ä")), QString::fromUtf8("Größe ä."));
}

// Throws on every posted event of type User.
class Thrower : public QObject {
 public:
  // Must be set before the event is delivered: calling an empty std::function throws
  // std::bad_function_call instead.
  std::function<void()> Throw;
  bool event(QEvent* event) override {
    if (event->type() != QEvent::User) return QObject::event(event);
    Throw();
    return true;
  }
};

// One call of the hook. Comparing whole vectors of these also catches a box too many or in the
// wrong order.
struct Box {
  QString title, text, informative;
  bool operator==(const Box&) const = default;
};

// Qt allows one application object at a time, so the suite shares it; boxes starts empty because
// each test gets a new fixture object.
class ApplicationLoopTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Has to precede the constructor, which reads the variable; a platform chosen by the caller is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own options and a name that is not UTF-8: all of it the program's, none Qt's.
    static int argc = 4;
    // Static, because QApplication needs argc and argv to stay valid as long as it lives.
    static char program[] = "/opt/velloquin/bin/VELLOQUIN.bin";
    static char argument[] = "-reverse\xff.font";
    static char style[] = "-style";
    static char fusion[] = "fusion";
    static char* argv[] = {program, argument, style, fusion, nullptr};
    application = new TApplication(argc, argv);
  }
  static void TearDownTestSuite() {
    delete application;
    application = nullptr;
  }
  void SetUp() override {
    TApplication::ErrorBoxHook = [this](const QString& title, const QString& text,
                                        const QString& informative) {
      boxes.push_back({title, text, informative});
    };
  }
  // The hook captures this fixture and would otherwise outlive it.
  void TearDown() override { TApplication::ErrorBoxHook = nullptr; }

  static inline TApplication* application = nullptr;
  std::vector<Box> boxes;
};

TEST_F(ApplicationLoopTest, KnowsItselfAndItsArgument) {
  EXPECT_EQ(Application(), application);
  EXPECT_EQ(application->Title(), "Velloquin");
  // The byte 0xFF occurs in no UTF-8 text, so a detour through QString would not bring it back.
  EXPECT_EQ(TApplication::FirstArgument(), "-reverse\xff.font");
  EXPECT_EQ(QCoreApplication::arguments(), QStringList{"/opt/velloquin/bin/VELLOQUIN.bin"});
  EXPECT_FALSE(QGuiApplication::isRightToLeft());
}

#if defined(__GLIBC__)
// A raster made anew at every slider step is served from the heap, and its memory stays
// there when it is freed: no fresh pages (and page faults) for the next one.
TEST_F(ApplicationLoopTest, RasterSizedBlocksStayInTheHeap) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator stands in for glibc's";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
  GTEST_SKIP() << "the sanitizer's allocator stands in for glibc's";
#endif
#endif
  const std::size_t size = RasterHeapBlock / 2;
  const struct mallinfo2 before = mallinfo2();
  // The volatile pointer keeps the compiler from dropping the malloc and free as a pair without
  // effect.
  void* volatile block = std::malloc(size);
  ASSERT_NE(block, nullptr);
  // hblks counts the blocks glibc has mapped singly, so an equal count means this one came from
  // the heap.
  EXPECT_EQ(mallinfo2().hblks, before.hblks) << "the block got a mapping of its own";
  std::memset(block, 1, size);
  std::free(block);
  EXPECT_GE(mallinfo2().fordblks, size) << "the freed block went back to the kernel";
}
#endif

// The box itself, not the hook: what a file name holds is never taken for markup, and
// the reason stands under the message.
TEST_F(ApplicationLoopTest, BoxShowsMessageAndReasonAsPlainText) {
  TApplication::ErrorBoxHook = nullptr;
  QString text, informative;
  std::vector<Qt::TextFormat> formats;
  // ShowException blocks in the box's own event loop, so the timer is queued beforehand and fires
  // inside it.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    text = box->text();
    informative = box->informativeText();
    for (const QLabel* label : box->findChildren<QLabel*>())
      if (label->text() == text || label->text() == informative)
        formats.push_back(label->textFormat());
    // Ends the modal loop; without it ShowException would not return.
    box->accept();
  });
  testing::internal::CaptureStderr();
  application->ShowException(
      EFOpenError("Cannot open file a<b>x</b>.font", "locked by <i>another</i>"));
  testing::internal::GetCapturedStderr();

  EXPECT_EQ(text, "Cannot open file a<b>x</b>.font.");
  EXPECT_EQ(informative, "locked by <i>another</i>");
  EXPECT_EQ(formats, (std::vector<Qt::TextFormat>{Qt::PlainText, Qt::PlainText}));
}

TEST_F(ApplicationLoopTest, ExceptionFromATimerIsShownOnceAndTheProgramGoesOn) {
  TTimer timer;
  timer.SetInterval(1);
  timer.OnTimer = [&] {
    // Stopped before the throw, or the 1 ms interval would bring up further boxes.
    timer.SetEnabled(false);
    throw EFOpenError("Cannot open file /no/such.fnt", "No such file or directory");
  };
  testing::internal::CaptureStderr();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, 5000));
  // A second timer that still fires shows that the loop survived, and gives a repeated box time to
  // appear.
  bool later = false;
  QTimer::singleShot(0, [&] { later = true; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return later; }, 5000));
  const std::string errors = testing::internal::GetCapturedStderr();

  // Only the message gets a period; the reason is passed on as it was, and the stderr line has
  // neither changed.
  EXPECT_EQ(boxes, (std::vector<Box>{{"Velloquin", "Cannot open file /no/such.fnt.",
                                      "No such file or directory"}}));
  EXPECT_NE(errors.find("Velloquin: Cannot open file /no/such.fnt (No such file or directory)\n"),
            std::string::npos)
      << errors;
}

TEST_F(ApplicationLoopTest, NotifyCatchesWhatLeavesAnEventHandler) {
  Thrower thrower;
  const std::vector<std::function<void()>> throws = {
      [] { throw std::runtime_error("Plain failure"); },
      [] { throw Exception("No reason given", ""); },
      [] { throw 42; },
  };
  for (const auto& thrown : throws) {
    thrower.Throw = thrown;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    testing::internal::CaptureStderr();
    // Delivers the event at once and to this receiver only, so the exception is raised and caught
    // while stderr is captured.
    QCoreApplication::sendPostedEvents(&thrower);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors.find('('), std::string::npos) << "no empty reason: " << errors;
  }
  // An int carries no text, hence the fixed message.
  EXPECT_EQ(boxes, (std::vector<Box>{{"Velloquin", "Plain failure.", ""},
                                     {"Velloquin", "No reason given.", ""},
                                     {"Velloquin", "Unknown error.", ""}}));
}

}  // namespace
