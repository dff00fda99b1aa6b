#pragma once

#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

class TPopupMenu;

// A text that sizes itself to its caption, left-aligned.
class TLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TLabel(QWidget* parent = nullptr);
  void SetCaption(const QString& caption);
  QString Caption() const { return text(); }
};

// Runs OnTimer every Interval() milliseconds while enabled. Made enabled with an interval
// of 1000 ms; it fires only once the event loop runs.
class TTimer : public QObject {
  Q_OBJECT
 public:
  explicit TTimer(QObject* parent = nullptr);
  int Interval() const { return timer_.interval(); }
  void SetInterval(int milliseconds);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  std::function<void()> OnTimer;

 private:
  QTimer timer_;
  bool enabled_ = true;
};

// An entry of a popup menu; chosen, it runs OnClick (nothing when unset).
class TMenuItem : public QAction {
  Q_OBJECT
 public:
  explicit TMenuItem(const QString& caption, QObject* parent = nullptr);
  std::function<void()> OnClick;
};

class TPopupMenu : public QMenu {
  Q_OBJECT
 public:
  explicit TPopupMenu(QWidget* parent = nullptr);
  TMenuItem* Add(const QString& caption);
};

// A top-level window. With AutoSize on, its client area always equals the bounding box
// of its visible children (measured from the client area's top-left corner), restored
// after every change of a child's size, position or visibility and after any resize of
// the window itself, from wherever it comes; the user cannot resize it. Qt reports no such change
// while the window is hidden: it is caught up when the window is shown, or at once with
// FitToChildren(). Its PopupMenu opens where the right mouse button is released anywhere over the
// window, children included (a press released outside the window opens nothing).
class TForm : public QWidget {
  Q_OBJECT
 public:
  explicit TForm(QWidget* parent = nullptr);

  QString Caption() const { return windowTitle(); }
  void SetCaption(const QString& caption) { setWindowTitle(caption); }

  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);

  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }

  // Fits the client area to the visible children now (AutoSize does it on its own).
  void FitToChildren();

  // Runs once when the window closes, before it is gone.
  std::function<void()> OnClose;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void childEvent(QChildEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QSize ChildrenBox() const;
  void Watch(QObject* child);
  void PopupAt(const QPoint& globalPosition);

  bool autoSize_ = false;
  bool closed_ = false;
  QSize imposedSize_;  // the last size the window was given from outside
  TPopupMenu* popupMenu_ = nullptr;
};
