#include "Controls.h"

#include <QChildEvent>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <algorithm>

#include "TApplication.h"

TLabel::TLabel(QWidget* parent) : QLabel(parent) { setAlignment(Qt::AlignLeft | Qt::AlignVCenter); }

void TLabel::SetCaption(const QString& caption) {
  setText(caption);
  adjustSize();
}

TTimer::TTimer(QObject* parent) : QObject(parent) {
  timer_.setInterval(1000);
  connect(&timer_, &QTimer::timeout, this, [this] {
    RunHandler([this] {
      if (OnTimer) OnTimer();
    });
  });
  timer_.start();  // fires only once the event loop runs
}

void TTimer::SetInterval(int milliseconds) { timer_.setInterval(std::max(milliseconds, 0)); }

void TTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (enabled)
    timer_.start();
  else
    timer_.stop();
}

TMenuItem::TMenuItem(const QString& caption, QObject* parent) : QAction(caption, parent) {
  connect(this, &QAction::triggered, this, [this] {
    RunHandler([this] {
      if (OnClick) OnClick();
    });
  });
}

TPopupMenu::TPopupMenu(QWidget* parent) : QMenu(parent) {}

TMenuItem* TPopupMenu::Add(const QString& caption) {
  auto* item = new TMenuItem(caption, this);
  addAction(item);
  return item;
}

TForm::TForm(QWidget* parent) : QWidget(parent, Qt::Window) {}

void TForm::SetAutoSize(bool on) {
  autoSize_ = on;
  if (on) FitToChildren();
}

QSize TForm::ChildrenBox() const {
  int width = 0;
  int height = 0;
  for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow() || !child->isVisibleTo(this)) continue;
    // By hand, not QRect::united, which skips children of zero width or height.
    width = std::max(width, child->x() + child->width());
    height = std::max(height, child->y() + child->height());
  }
  return {width, height};
}

void TForm::FitToChildren() {
  const QSize box = ChildrenBox();
  setFixedSize(box);
  // setFixedSize leaves the size alone when the limits are already these, as after a
  // resize from outside.
  if (size() != box) resize(box);
}

bool TForm::eventFilter(QObject* watched, QEvent* event) {
  // Windows among the children (the popup menu itself) are not part of the client area.
  if (static_cast<QWidget*>(watched)->isWindow()) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
      if (autoSize_) FitToChildren();
      break;
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::RightButton) break;
      PopupAt(mouse->globalPosition().toPoint());
      return true;  // the form would handle it a second time if the release reached it
    }
    case QEvent::ContextMenu:
      return true;  // the menu opens on the release above, never from this event
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void TForm::childEvent(QChildEvent* event) {
  QWidget::childEvent(event);
  if (event->added()) {
    Watch(event->child());
  } else if (event->removed() && autoSize_) {
    FitToChildren();
  }
}

void TForm::closeEvent(QCloseEvent* event) {
  if (!closed_) {
    closed_ = true;
    RunHandler([this] {
      if (OnClose) OnClose();
    });
  }
  QWidget::closeEvent(event);
}

void TForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!autoSize_) return;
  // Resized from outside (a window manager that ignores the size hints, a tool): back to
  // the children's box. A desktop that imposes the same size again right away (a screen
  // too small for the window) is not fought, or the two would resize each other forever.
  if (event->size() == ChildrenBox()) {
    imposedSize_ = QSize();
  } else if (event->size() != imposedSize_) {
    imposedSize_ = event->size();
    FitToChildren();
  }
}

void TForm::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    PopupAt(event->globalPosition().toPoint());
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void TForm::Watch(QObject* child) {
  // Called while the child is still being made: only what QObject offers is safe here.
  if (!child->isWidgetType()) return;
  child->installEventFilter(this);
}

void TForm::PopupAt(const QPoint& globalPosition) {
  // A press inside that is released outside the window opens nothing.
  if (popupMenu_ && rect().contains(mapFromGlobal(globalPosition)))
    popupMenu_->popup(globalPosition);
}
