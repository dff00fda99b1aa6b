#include <gtest/gtest.h>

#include <QBackingStore>
#include <QMouseEvent>
#include <QTest>
#include <string>
#include <vector>

#include "PaintLog.h"
#include "TImage.h"

namespace {

TEST(ImageTest, CanvasMakesTheBitmapAtTheControlSize) {
  TImage image;
  image.SetBounds(3, 4, 30, 20);
  EXPECT_EQ(image.geometry(), QRect(3, 4, 30, 20));
  EXPECT_FALSE(image.Picture().HasBitmap());
  image.Canvas();
  EXPECT_EQ(image.Picture().Bitmap().Width(), 30);
  EXPECT_EQ(image.Picture().Bitmap().Height(), 20);

  image.SetSize(50, 60);
  image.Canvas();
  EXPECT_EQ(image.size(), QSize(50, 60));
  EXPECT_EQ(image.Picture().Bitmap().Width(), 30) << "an existing bitmap keeps its size";
}

TEST(ImageTest, RefusedSizeLeavesTheControlAsItWas) {
  TImage image;
  image.SetBounds(8, 72, 16, 16);
  EXPECT_THROW(image.SetSize(16 * 65535, 192), EOutOfResources);
  EXPECT_THROW(image.SetBounds(0, 0, 5000, 5000), EOutOfResources);
  EXPECT_EQ(image.geometry(), QRect(8, 72, 16, 16));
}

TEST(ImageTest, ShowsTheBitmapAtOneToOne) {
  TImage image;
  image.SetSize(5, 3);
  image.Canvas().Brush.Color = clBlack;
  image.Canvas().Rectangle(-1, -1, 6, 4);
  image.Canvas().Brush.Color = clWhite;
  image.Canvas().Rectangle(1, 0, 4, 3);
  // On a scaled screen every bitmap pixel must be a whole block of one colour.
  const QImage shown = image.grab().toImage();
  const int scale = qRound(shown.devicePixelRatio());
  EXPECT_EQ(scale, qEnvironmentVariableIntValue("QT_SCALE_FACTOR") == 2 ? 2 : 1);
  ASSERT_EQ(shown.size(), QSize(5, 3) * scale);
  std::vector<std::string> rows;
  for (int y = 0; y < 3; ++y) {
    std::string row;
    for (int x = 0; x < 5; ++x) {
      const QRgb first = shown.pixel(x * scale, y * scale);
      bool whole = true;
      for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx)
          whole = whole && shown.pixel(x * scale + dx, y * scale + dy) == first;
      row += !whole ? '?' : (first & 0xFFFFFF) == clBlack ? '#' : '.';
    }
    rows.push_back(row);
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"#####", "##.##", "#####"}));
}

struct Press {
  Qt::MouseButton button;
  int x, y;
  bool operator==(const Press&) const = default;
};

TEST(ImageTest, ReportsEveryButtonInBitmapPixels) {
  TImage image;
  image.SetSize(40, 40);
  std::vector<Press> presses;
  image.OnMouseDown = [&](Qt::MouseButton button, int x, int y) {
    presses.push_back({button, x, y});
  };
  QTest::mousePress(&image, Qt::LeftButton, {}, QPoint(35, 5));
  QTest::mouseRelease(&image, Qt::LeftButton, {}, QPoint(35, 5));
  QTest::mousePress(&image, Qt::RightButton, {}, QPoint(0, 39));
  QTest::mouseRelease(&image, Qt::RightButton, {}, QPoint(0, 39));
  // Positions between pixels belong to the pixel they fall in, not the nearest one.
  QMouseEvent between(QEvent::MouseButtonPress, QPointF(16.75, 15.5), QPointF(16.75, 15.5),
                      Qt::MiddleButton, Qt::MiddleButton, Qt::NoModifier);
  QApplication::sendEvent(&image, &between);
  EXPECT_EQ(presses,
            (std::vector<Press>{
                {Qt::LeftButton, 35, 5}, {Qt::RightButton, 0, 39}, {Qt::MiddleButton, 16, 15}}));
}

// Clears the whole raster, then draws black rectangles: a redraw as the views do it.
void Redraw(TImage& image, const std::vector<QRect>& black) {
  TCanvas& canvas = image.Canvas();
  const TBitmap& bitmap = image.Picture().Bitmap();
  canvas.Rectangle(-1, -1, bitmap.Width() + 1, bitmap.Height() + 1);
  canvas.Brush.Color = clBlack;
  for (const QRect& r : black) canvas.Rectangle(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
  canvas.Brush.Color = clWhite;
}

// What the window shows on the screen, one character per bitmap pixel: '#' black,
// '.' white, 'o' anything else (the window's background). Read from the window's
// backing store, the image the offscreen platform keeps as the window's screen: its
// screen grab cuts a scaled window to its size in logical pixels.
std::vector<std::string> OnScreen(QWidget& window) {
  const auto* shown = dynamic_cast<const QImage*>(window.backingStore()->paintDevice());
  if (shown == nullptr) return {"no image"};
  const int scale = shown->width() / window.width();
  std::vector<std::string> rows;
  for (int y = 0; y < window.height(); ++y) {
    std::string row;
    for (int x = 0; x < window.width(); ++x) {
      const TColor pixel = shown->pixel(x * scale, y * scale) & 0xFFFFFF;
      row += pixel == clBlack ? '#' : pixel == clWhite ? '.' : 'o';
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(ImageTest, RepaintsExactlyWhatChangedAndNothingWhenNothingDid) {
  QWidget window;
  window.setFixedSize(10, 4);
  TImage image(&window);
  image.SetBounds(0, 0, 6, 4);
  Redraw(image, {});
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ProcessRepaints();
  PaintLog log(&image);
  PaintLog windowLog(&window);

  Redraw(image, {QRect(1, 1, 2, 2)});
  ProcessRepaints();
  EXPECT_EQ(log.Take(), (PaintEvents{{QRect(1, 1, 2, 2)}}));
  EXPECT_EQ(windowLog.Take(), PaintEvents{}) << "the control covers what it repaints";

  Redraw(image, {QRect(1, 1, 2, 2)});
  ProcessRepaints();
  EXPECT_EQ(log.Take(), PaintEvents{}) << "the same pixels again";

  Redraw(image, {QRect(0, 0, 1, 1), QRect(1, 1, 2, 2), QRect(5, 3, 1, 1)});
  ProcessRepaints();
  EXPECT_EQ(log.Take(), (PaintEvents{{QRect(0, 0, 1, 1), QRect(5, 3, 1, 1)}}));

  // Wider: only the new columns. Narrower: the window paints its background where the
  // columns were, and the control paints nothing.
  image.SetSize(8, 4);
  image.Picture().Bitmap().SetSize(8, 4);
  Redraw(image, {QRect(0, 0, 1, 1), QRect(1, 1, 2, 2), QRect(5, 3, 1, 1)});
  ProcessRepaints();
  EXPECT_EQ(log.Take(), (PaintEvents{{QRect(6, 0, 2, 4)}}));
  windowLog.Take();
  EXPECT_EQ(OnScreen(window), (std::vector<std::string>{"#.......oo",  //
                                                        ".##.....oo",  //
                                                        ".##.....oo",  //
                                                        ".....#..oo"}));
  image.SetSize(5, 4);
  image.Picture().Bitmap().SetSize(5, 4);
  Redraw(image, {QRect(0, 0, 1, 1), QRect(1, 1, 2, 2)});
  ProcessRepaints();
  EXPECT_EQ(log.Take(), PaintEvents{});
  EXPECT_EQ(windowLog.Take(), (PaintEvents{{QRect(5, 0, 3, 4)}}));
  EXPECT_EQ(OnScreen(window), (std::vector<std::string>{"#....ooooo",  //
                                                        ".##..ooooo",  //
                                                        ".##..ooooo",  //
                                                        ".....ooooo"}));
}

// A control larger than its raster shows the window's background beyond it, also where it
// showed raster pixels before.
TEST(ImageTest, BeyondItsRasterTheControlShowsTheWindow) {
  QWidget window;
  window.setFixedSize(10, 3);
  TImage image(&window);
  image.SetBounds(0, 0, 6, 3);
  Redraw(image, {QRect(0, 0, 6, 1), QRect(5, 2, 1, 1)});
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ProcessRepaints();
  image.SetSize(8, 3);
  image.Picture().Bitmap().SetSize(4, 3);
  Redraw(image, {QRect(0, 0, 1, 1)});
  ProcessRepaints();
  EXPECT_EQ(OnScreen(window), (std::vector<std::string>{"#...oooooo",  //
                                                        "....oooooo",  //
                                                        "....oooooo"}));
  window.repaint();
  EXPECT_EQ(OnScreen(window), (std::vector<std::string>{"#...oooooo",  //
                                                        "....oooooo",  //
                                                        "....oooooo"}));
}

}  // namespace

// A change made by an event handler is compared and asked for as the handler ends: the
// paint needs no further pass of the event loop, only Qt's own update request.
TEST(ImageTest, HandlerAsksForItsRepaintBeforeItReturns) {
  QWidget window;
  window.setFixedSize(6, 4);
  TImage image(&window);
  image.SetBounds(0, 0, 6, 4);
  Redraw(image, {});
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ProcessRepaints();
  PaintLog log(&image);

  RunHandler([&] { Redraw(image, {QRect(2, 1, 2, 2)}); });
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
  EXPECT_EQ(log.Take(), (PaintEvents{{QRect(2, 1, 2, 2)}}));
}
