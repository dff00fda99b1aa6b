#include "TApplication.h"

#include <QFileInfo>
#include <QMessageBox>
#include <iostream>

#include "Exception.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

QString TApplication::Title() const {
  const QStringList arguments = QCoreApplication::arguments();
  return TitleFromExecutable(arguments.isEmpty() ? applicationFilePath() : arguments.first());
}

int TApplication::Run() { return exec(); }

void TApplication::ShowException(const std::exception& error) {
  const QString title = Title();
  std::string line = title.toStdString() + ": " + error.what();
  if (const auto* exception = dynamic_cast<const Exception*>(&error);
      exception && !exception->Reason().empty()) {
    line += " (" + exception->Reason() + ")";
  }
  std::cerr << line << std::endl;

  const QString text = BoxText(QString::fromUtf8(error.what()));
  if (ErrorBoxHook) {
    ErrorBoxHook(title, text);
    return;
  }
  QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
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

QString TApplication::FirstArgument() { return QCoreApplication::arguments().value(1); }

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

void RunHandler(const std::function<void()>& handler) {
  try {
    handler();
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
