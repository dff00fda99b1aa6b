// The yardstick for the editor's start-up: a bare Qt Widgets window that shows a white
// image of a given size at 1:1, placed where the editor places its window, and nothing
// else; or, given a text, also a label with that text in the editor's label font, to
// show what putting the first text on the screen costs.
// Usage: bare_window WIDTH HEIGHT [TEXT]
#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QWidget>
#include <cstdlib>

namespace {

class WhiteImage : public QWidget {
 public:
  WhiteImage(int width, int height) : image_(width, height, QImage::Format_RGB32) {
    image_.fill(Qt::white);
    setFixedSize(width, height);
  }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, image_); }

 private:
  QImage image_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 3 && argc != 4) return 2;
  WhiteImage window(std::atoi(argv[1]), std::atoi(argv[2]));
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
