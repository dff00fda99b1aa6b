#pragma once

#include <QWidget>
#include <functional>

#include "Graphics.h"
#include "ScreenRecord.h"
#include "TApplication.h"

// Shows its picture's bitmap at 1:1 from the top-left corner, never stretched or
// smoothed (on a scaled screen every bitmap pixel becomes a whole block of device
// pixels). After every change of the bitmap it repaints the pixels that differ from
// what it showed before, and only those.
class TImage : public QWidget, private THandlerEnd {
  Q_OBJECT
 public:
  explicit TImage(QWidget* parent = nullptr);

  TPicture& Picture() { return picture_; }

  // The bitmap's canvas. Makes the bitmap at the control's size when there is none yet.
  TCanvas& Canvas();

  // Places the control (in its parent's coordinates) and sizes it. Throws
  // EOutOfResources beyond the raster limits, leaving the control as it was.
  void SetBounds(int left, int top, int width, int height);
  void SetSize(int width, int height);

  // Asks Qt to repaint the part of the control where the bitmap differs from what the
  // control has painted (all of the bitmap the first time), and nothing when no pixel
  // differs. Runs by itself after the bitmap changed: at the end of the event handler
  // that changed it (RunHandler), in the same pass of the event loop, or, for a change
  // made outside any handler, once control is back in the event loop; either way all
  // the drawing of one event reaches the screen together.
  void RepaintChanges();

  // Runs on every mouse press, any button, with the position in bitmap pixels.
  std::function<void(Qt::MouseButton button, int X, int Y)> OnMouseDown;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void HandlerEnded() override;

  TPicture picture_;
  TScreenRecord shown_;
  bool repaintPosted_ = false;         // a call of RepaintChanges() waits in the event queue
  std::uint64_t upToDateVersion_ = 0;  // the bitmap's stamp when a search found nothing
  // Where the next search looks: what was drawn since the last one, and what that one
  // found (which comes back until it is painted).
  QRect searchArea_;
};
