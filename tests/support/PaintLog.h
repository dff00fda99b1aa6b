#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <ostream>
#include <utility>
#include <vector>

// A region's rectangles in Qt's order (top to bottom, then left to right), for
// comparing with rectangles written in a test.
inline std::vector<QRect> RectsOf(const QRegion& region) { return {region.begin(), region.end()}; }

// Lets GoogleTest print rectangles as (x, y, width x height).
inline void PrintTo(const QRect& rect, std::ostream* out) {
  *out << '(' << rect.x() << ", " << rect.y() << ", " << rect.width() << " x " << rect.height()
       << ')';
}

// The rectangles of each paint event a widget receives, one list per event.
using PaintEvents = std::vector<std::vector<QRect>>;

class PaintLog : public QObject {
 public:
  explicit PaintLog(QWidget* widget) { widget->installEventFilter(this); }
  // The paint events since the last call.
  PaintEvents Take() { return std::exchange(events_, {}); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      events_.push_back(RectsOf(static_cast<QPaintEvent*>(event)->region()));
    return false;
  }

 private:
  PaintEvents events_;
};

// Runs the event loop until the image controls have asked for their repaints and the
// window has painted them: each step posts the next.
inline void ProcessRepaints() {
  for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
}
