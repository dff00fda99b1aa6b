// The yardstick for the editor: a bare Qt Widgets window that shows a white image of a
// given size at 1:1, placed where the editor places its window, and nothing else; or,
// given a text, also a label with that text in the editor's label font, to show what
// putting the first text on the screen costs. With --flip, every mouse or key press
// inverts the 16 x 16 square of the image under the pointer and asks Qt to repaint that
// square only; with --flip-whole, to repaint the whole window.
// Usage: bare_window [--flip | --flip-whole] WIDTH HEIGHT [TEXT]
#include <QApplication>
#include <QCursor>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <cstdlib>
#include <cstring>

namespace {

enum class Flip { None, Square, Whole };

class WhiteImage : public QWidget {
 public:
  WhiteImage(int width, int height, Flip flip)
      : image_(width, height, QImage::Format_RGB32), flip_(flip) {
    image_.fill(Qt::white);
    setFixedSize(width, height);
  }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, image_); }
  void mousePressEvent(QMouseEvent* event) override { FlipAt(event->position().toPoint()); }
  void keyPressEvent(QKeyEvent*) override { FlipAt(mapFromGlobal(QCursor::pos())); }

 private:
  void FlipAt(QPoint point) {
    if (flip_ == Flip::None) return;
    const QRect square = QRect(point.x() / 16 * 16, point.y() / 16 * 16, 16, 16) & image_.rect();
    QPainter painter(&image_);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(square, Qt::white);
    painter.end();
    if (flip_ == Flip::Square)
      update(square);
    else
      update();
  }

  QImage image_;
  Flip flip_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  Flip flip = Flip::None;
  if (argc > 1 && std::strcmp(argv[1], "--flip") == 0) flip = Flip::Square;
  if (argc > 1 && std::strcmp(argv[1], "--flip-whole") == 0) flip = Flip::Whole;
  if (flip != Flip::None) {
    --argc;
    ++argv;
  }
  if (argc != 3 && argc != 4) return 2;
  WhiteImage window(std::atoi(argv[1]), std::atoi(argv[2]), flip);
  window.setFocusPolicy(Qt::StrongFocus);
  if (argc == 4) {
    auto* label = new QLabel(QString::fromLocal8Bit(argv[3]), &window);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(16);
    label->setFont(font);
    label->move(8, 48);
    label->adjustSize();
  }
  window.move(497, 227);
  window.show();
  return application.exec();
}
