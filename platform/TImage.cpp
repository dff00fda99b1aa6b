#include "TImage.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "TApplication.h"

TImage::TImage(QWidget* parent) : QWidget(parent) {
  // Right clicks belong to the window's context menu.
  setContextMenuPolicy(Qt::NoContextMenu);
  picture_.OnChange = [this] { update(); };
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

void TImage::paintEvent(QPaintEvent*) {
  if (!picture_.HasBitmap()) return;
  TBitmap& bitmap = picture_.Bitmap();
  bitmap.ChangeSeen();
  if (bitmap.Image().isNull()) return;
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), bitmap.Image());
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
