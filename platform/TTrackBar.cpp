#include "TTrackBar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <algorithm>

#include "TApplication.h"

TTrackBar::TTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  setRange(0, max_);
  setValue(position_);
  setTickPosition(QSlider::TicksBelow);
  setTickInterval(1);
  setSingleStep(1);
  setPageStep(2);
  setFocusPolicy(Qt::StrongFocus);
  // Emitted once sliderPosition() holds the new position of a user step or drag movement.
  connect(this, &QAbstractSlider::actionTriggered, this, [this] { UserNotification(); });
}

void TTrackBar::SetMax(int max) {
  max_ = std::max(max, 0);
  {
    const QSignalBlocker blocker(this);
    setMaximum(max_);  // clamps the shown value; SetPosition brings position_ after it
  }
  SetPosition(position_);
}

void TTrackBar::SetPosition(int position) {
  const int clamped = std::clamp(position, 0, max_);
  if (clamped == position_) return;
  position_ = clamped;
  {
    const QSignalBlocker blocker(this);
    setValue(clamped);
  }
  if (OnChange) OnChange();
}

void TTrackBar::keyReleaseEvent(QKeyEvent* event) {
  QSlider::keyReleaseEvent(event);
  if (event->isAutoRepeat()) return;
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      UserNotification();
      break;
    default:
      break;
  }
}

void TTrackBar::mousePressEvent(QMouseEvent* event) {
  QSlider::mousePressEvent(event);
  if (event->isAccepted()) mouseOperation_ = true;
}

void TTrackBar::mouseMoveEvent(QMouseEvent* event) {
  const int before = notifications_;
  QSlider::mouseMoveEvent(event);
  // The slider reports a drag movement only when it changes the position; every
  // movement counts here.
  if (mouseOperation_ && isSliderDown() && notifications_ == before) UserNotification();
}

void TTrackBar::mouseReleaseEvent(QMouseEvent* event) {
  QSlider::mouseReleaseEvent(event);
  if (!mouseOperation_ || event->buttons() != Qt::NoButton) return;
  mouseOperation_ = false;
  UserNotification();
}

void TTrackBar::UserNotification() {
  ++notifications_;
  position_ = sliderPosition();
  if (value() != position_) {
    // The slider would take it only after this notification; the handler sees it now.
    const QSignalBlocker blocker(this);
    setValue(position_);
  }
  RunHandler([this] {
    if (OnChange) OnChange();
  });
}
