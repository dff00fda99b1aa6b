#pragma once

#include <QApplication>
#include <exception>
#include <functional>
#include <string>

// The application object: runs the event loop and is the one place where failures
// reach the user. Every exception that leaves an event handler is caught at the event
// boundary (Qt never sees it unwind), printed on standard error with its reason and
// shown in a modal error box; then the program goes on with the next event.
//
// The command line belongs to the program, not to Qt: Qt is handed only the program
// name, so an argument such as "-reverse" or "-style" is the user's file, never a Qt
// option (Qt's own settings still come from its environment variables). The process
// ignores SIGXFSZ, so a write past a file size limit fails with EFBIG and is reported
// instead of ending the program. It also keeps freed memory of the rasters' size in the
// heap (blocks up to RasterHeapBlock), so that a raster made anew at every slider step
// reuses pages instead of taking fresh ones from the kernel.
constexpr int RasterHeapBlock = 4 << 20;

class TApplication : public QApplication {
  Q_OBJECT
 public:
  TApplication(int& argc, char** argv);

  // Title of the error box: the executable's file name without its directory, cut at
  // its first ".", every character after the first in lower case.
  QString Title() const;

  // Runs the event loop until the last window closes; returns the exit status.
  int Run();

  // Reports a failure: standard error gets "<title>: <message> (<reason>)", the user a
  // modal error box with the stop icon and one OK button. The box shows the message
  // (BoxText) as its text and the reason, when there is one, as its informative text,
  // both as plain text: nothing in a file name is taken for markup.
  void ShowException(const std::exception& error);

  // When set, ShowException calls it with the box's title, text and informative text
  // instead of showing the box (tests set it: a modal box would wait for a user who is
  // not there).
  static inline std::function<void(const QString& title, const QString& text,
                                   const QString& informative)>
      ErrorBoxHook;

  bool notify(QObject* receiver, QEvent* event) override;

  // The first command-line argument exactly as the program was given it (its bytes,
  // not a decoded string), "" when there is none.
  static std::string FirstArgument();

  // The title rule above, applied to an executable path.
  static QString TitleFromExecutable(const QString& path);
  // The message as the box shows it: a "." appended when the message is not empty and
  // its last character's code is above that of ".".
  static QString BoxText(const QString& message);

 private:
  static inline std::string firstArgument_;
};

// The application object; nullptr when it is not a TApplication.
TApplication* Application();

// Runs handler, an event handler called from inside Qt's own code. An exception leaving
// it is reported as notify() reports one and goes no further, so the Qt code around the
// call always runs to its end. Without a TApplication the exception goes on to the caller.
void RunHandler(const std::function<void()>& handler);

// Work that must end the event that caused it: RunHandler runs it as soon as its
// outermost handler is done (also when the handler threw, before the failure is shown).
class THandlerEnd {
 public:
  virtual void HandlerEnded() = 0;

 protected:
  ~THandlerEnd();  // takes the object off the list when it goes first
};

// Puts who on the list for the end of the running handler, once however often it is
// called. Returns false, listing nothing, when no handler runs now.
bool CallAtHandlerEnd(THandlerEnd& who);
