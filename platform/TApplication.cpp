#include "TApplication.h"

#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <algorithm>
#include <csignal>
#include <iostream>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "Exception.h"

namespace {

// What Qt is handed of the command line: the program name alone. QApplication keeps
// references to both for its whole life.
int qtArgc = 1;
char* qtArgv[] = {nullptr, nullptr};

// Every width step makes the editor's raster anew, and its record of what the screen
// shows, a few hundred KiB each. By default glibc serves blocks that size with their own
// mappings or hands the top of the heap back to the kernel when they are freed, so every
// step took fresh pages and paid a page fault for each while filling them, which more
// than doubled a step's time to the screen on a 16-pixel-wide font. Blocks up to 4 MiB
// now come from the heap, and up to 8 MiB of it is kept free for the next step.
void KeepRasterMemory() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, RasterHeapBlock);
  mallopt(M_TRIM_THRESHOLD, 2 * RasterHeapBlock);
#endif
}

// Runs before Qt starts, so that nothing Qt writes either (font caches) can end the
// process at a file size limit.
int& PrepareProcess(int argc, char** argv) {
  std::signal(SIGXFSZ, SIG_IGN);
  KeepRasterMemory();
  static char noName[] = "";
  qtArgv[0] = argc > 0 && argv[0] ? argv[0] : noName;
  return qtArgc;
}

}  // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(PrepareProcess(argc, argv), qtArgv) {
  firstArgument_ = argc > 1 && argv[1] ? argv[1] : "";
}

QString TApplication::Title() const { return TitleFromExecutable(QFile::decodeName(qtArgv[0])); }

int TApplication::Run() { return exec(); }

void TApplication::ShowException(const std::exception& error) {
  const QString title = Title();
  const auto* exception = dynamic_cast<const Exception*>(&error);
  const std::string reason = exception ? exception->Reason() : std::string();
  std::string line = title.toStdString() + ": " + error.what();
  if (!reason.empty()) line += " (" + reason + ")";
  std::cerr << line << std::endl;

  const QString text = BoxText(QString::fromUtf8(error.what()));
  const QString informative = QString::fromUtf8(reason);
  if (ErrorBoxHook) {
    ErrorBoxHook(title, text, informative);
    return;
  }
  QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  if (!informative.isEmpty()) {
    box.setInformativeText(informative);
    // The informative label takes rich text when the text looks like it; it never is.
    for (QLabel* label : box.findChildren<QLabel*>("qt_msgbox_informativelabel"))
      label->setTextFormat(Qt::PlainText);
  }
  box.exec();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
      ShowException(error);
    } catch (...) {
      ShowException(std::runtime_error("Unknown error"));
    }
  } catch (...) {
    // Showing the failure failed too; there is nobody left to tell.
  }
  return false;
}

std::string TApplication::FirstArgument() { return firstArgument_; }

QString TApplication::TitleFromExecutable(const QString& path) {
  const QString name = QFileInfo(path).fileName().section(QLatin1Char('.'), 0, 0);
  const qsizetype first = !name.isEmpty() && name.front().isHighSurrogate() ? 2 : 1;
  return name.left(first) + name.mid(first).toLower();
}

QString TApplication::BoxText(const QString& message) {
  if (!message.isEmpty() && message.back().unicode() > u'.') return message + QLatin1Char('.');
  return message;
}

TApplication* Application() { return qobject_cast<TApplication*>(QCoreApplication::instance()); }

namespace {

int handlersRunning = 0;
std::vector<THandlerEnd*> atHandlerEnd;

void RunHandlerEnds() {
  // What runs here may list more (a repaint that changes another control).
  for (std::size_t i = 0; i < atHandlerEnd.size(); ++i) atHandlerEnd[i]->HandlerEnded();
  atHandlerEnd.clear();
}

}  // namespace

THandlerEnd::~THandlerEnd() { std::erase(atHandlerEnd, this); }

bool CallAtHandlerEnd(THandlerEnd& who) {
  if (handlersRunning == 0) return false;
  if (std::find(atHandlerEnd.begin(), atHandlerEnd.end(), &who) == atHandlerEnd.end())
    atHandlerEnd.push_back(&who);
  return true;
}

void RunHandler(const std::function<void()>& handler) {
  std::exception_ptr failure;
  ++handlersRunning;
  try {
    handler();
  } catch (...) {
    failure = std::current_exception();
  }
  if (--handlersRunning == 0) RunHandlerEnds();
  if (!failure) return;
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    TApplication* application = Application();
    if (!application) throw;
    application->ShowException(error);
  } catch (...) {
    TApplication* application = Application();
    if (!application) throw;
    application->ShowException(std::runtime_error("Unknown error"));
  }
}
