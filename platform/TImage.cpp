#include "TImage.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "TApplication.h"

TImage::TImage(QWidget* parent) : QWidget(parent) {
  // Right clicks belong to the window's context menu.
  setContextMenuPolicy(Qt::NoContextMenu);
  // A resize repaints only the area it uncovers; RepaintChanges() does the rest.
  setAttribute(Qt::WA_StaticContents);
  // paintEvent() covers all it is asked for, so Qt need not paint the window's
  // background under the control first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  picture_.OnChange = [this] {
    // Inside an event handler, the repaint is asked for as the handler ends, in the same
    // pass of the event loop; otherwise once control is back in the loop.
    if (CallAtHandlerEnd(*this)) return;
    if (repaintPosted_) return;
    repaintPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          repaintPosted_ = false;
          RepaintChanges();
        },
        Qt::QueuedConnection);
  };
}

TCanvas& TImage::Canvas() {
  if (!picture_.HasBitmap()) picture_.Bitmap().SetSize(width(), height());
  return picture_.Bitmap().Canvas();
}

void TImage::SetBounds(int left, int top, int width, int height) {
  CheckRasterSize(width, height);
  setGeometry(left, top, width, height);
}

void TImage::SetSize(int width, int height) {
  CheckRasterSize(width, height);
  resize(width, height);
}

void TImage::HandlerEnded() { RepaintChanges(); }

void TImage::RepaintChanges() {
  if (!picture_.HasBitmap()) return;
  TBitmap& bitmap = picture_.Bitmap();
  bitmap.ChangeSeen();
  // Nothing drawn since a search that found the screen up to date (paints since then
  // painted this very raster): nothing to look for.
  // Outside what was drawn since the last search, and what that search found, the
  // raster is as that search saw it: only the rest is compared with the screen.
  searchArea_ |= bitmap.TakeDrawn();
  if (bitmap.Version() == upToDateVersion_) return;
  // Pixels outside the control cannot be painted; asking for them would change nothing.
  const QRegion differs = shown_.Changes(bitmap.Image(), searchArea_);
  searchArea_ = differs.boundingRect();
  upToDateVersion_ = differs.isEmpty() ? bitmap.Version() : 0;
  const QRegion changed = differs & rect();
  if (!changed.isEmpty()) update(changed);
}

void TImage::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  QRegion background = event->region();
  const QImage* image = picture_.HasBitmap() ? &picture_.Bitmap().Image() : nullptr;
  if (image && !image->isNull()) {
    const QRegion painted = event->region() & image->rect();
    for (const QRect& rect : painted) painter.drawImage(rect, *image, rect);
    // Qt paints for reasons of its own too (an expose); what is on the screen now is
    // what later comparisons must start from.
    shown_.Painted(*image, painted);
    background -= image->rect();
  }
  // Where there is no raster the window shows through, as if the control were not there.
  for (const QRect& rect : background) painter.fillRect(rect, palette().brush(backgroundRole()));
}

void TImage::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (!OnMouseDown) return;
  const QPointF at = event->position();
  const Qt::MouseButton button = event->button();
  const int x = static_cast<int>(std::floor(at.x()));
  const int y = static_cast<int>(std::floor(at.y()));
  RunHandler([&] { OnMouseDown(button, x, y); });
}
