#pragma once

#include <QSlider>
#include <functional>

// A horizontal slider from 0 to Max() with a tick below every value; arrow keys step 1,
// page keys 2.
class TTrackBar : public QSlider {
  Q_OBJECT
 public:
  explicit TTrackBar(QWidget* parent = nullptr);

  int Min() const { return 0; }
  int Max() const { return max_; }
  int Position() const { return position_; }

  // Sets the maximum (negative values count as 0) and clamps the position into the new
  // range as SetPosition does.
  void SetMax(int max);

  // Clamps position into [0, Max()]. When that differs from Position(), takes it and
  // runs OnChange before returning; otherwise does nothing.
  void SetPosition(int position);

  // Runs when code moves the position (see SetPosition) and on every notification while
  // the user operates the slider: each key or page step, each movement of a drag, and
  // the end of the operation (key release, mouse release), even when the position did
  // not change. One arrow-key press therefore runs it at least twice.
  std::function<void()> OnChange;

 protected:
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void UserNotification();

  int max_ = 10;
  int position_ = 0;
  bool mouseOperation_ = false;  // a press the slider took is not yet released
  int notifications_ = 0;        // user notifications sent so far
};
