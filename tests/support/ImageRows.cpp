/*
 * Turns pixels into text that a test can compare and print; PngRows loads the file and hands it to
 * ImageRows.
 */
#include "ImageRows.h"

#include <QImage>
#include <QString>

std::vector<std::string> ImageRows(const QImage& image) {
  std::vector<std::string> rows;
  for (int y = 0; y < image.height(); ++y) {
    std::string line;
    for (int x = 0; x < image.width(); ++x) {
      // The mask drops alpha, which pixel() returns as 0xFF for an opaque colour, so black
      // compares equal to 0.
      const QRgb colour = image.pixel(x, y) & 0xFFFFFF;
      line += colour == 0 ? '#' : colour == 0xFFFFFF ? '.' : '?';
    }
    rows.push_back(line);
  }
  return rows;
}

std::vector<std::string> PngRows(const std::string& path) {
  // An unreadable file gives a null QImage, whose height of 0 yields no rows.
  return ImageRows(QImage(QString::fromStdString(path)));
}
