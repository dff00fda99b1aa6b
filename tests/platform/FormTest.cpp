/*
 * Drives real widgets through simulated input and checks how the form sizes itself, opens its
 * popup menu, resists outside resizes and reports closing, with two further tests for menu items
 * and the timer. The form tests start from the same shown window, change a child or send an event,
 * and compare the form's size, the menu's visibility or a counter kept by a handler. Results that
 * depend on window or timer events need the event loop to run before they are checked.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include "Controls.h"
#include "TImage.h"
#include "TTrackBar.h"

namespace {

// The main window's layout: slider, label, editor and sheet.
struct Window {
  // Members are initialised in declaration order, so the form has to stay first: the initialisers
  // below pass its address to the children.
  TForm form;
  TTrackBar* slider = new TTrackBar(&form);
  TLabel* label = new TLabel(&form);
  TImage* editor = new TImage(&form);
  TImage* sheet = new TImage(&form);
  TPopupMenu* menu = new TPopupMenu(&form);

  Window() {
    form.SetAutoSize(true);
    form.SetPopupMenu(menu);
    menu->Add("Velloquin");
    slider->setGeometry(0, 0, 257, 45);
    label->setGeometry(8, 48, 128, 20);
    editor->SetBounds(8, 72, 233, 256);
    sheet->SetBounds(0, 336, 1000, 1000);
    form.show();
  }
};

TEST(FormTest, ClientAreaIsTheBoundingBoxOfVisibleChildren) {
  Window w;
  // The sheet decides both sides here: it starts at y 336 and is 1000 high, so the box ends at
  // 1336.
  EXPECT_EQ(w.form.size(), QSize(1000, 1336));

  w.sheet->SetSize(528, 308);
  EXPECT_EQ(w.form.size(), QSize(528, 644));

  w.editor->SetSize(16 * 40, 16 * 14);
  // The editor now ends at x 648, past the sheet's 528, while its bottom at 296 stays above the
  // sheet's 644.
  EXPECT_EQ(w.form.size(), QSize(8 + 640, 644));

  w.editor->SetSize(0, 16 * 14);  // an empty editor still reaches to its left edge
  w.sheet->SetSize(0, 0);
  // The empty sheet still counts with its top edge at 336, and the slider's 257 is now the widest
  // reach.
  EXPECT_EQ(w.form.size(), QSize(257, 336));

  w.sheet->hide();
  EXPECT_EQ(w.form.size(), QSize(257, 72 + 16 * 14));

  w.label->SetCaption("Zeichen No.: 123456789012345678901234567890123456789012345dez");
  EXPECT_GT(w.form.width(), 257);
  EXPECT_EQ(w.form.width(), 8 + w.label->width());
}

TEST(FormTest, RightReleaseOverAnyChildOpensTheMenuAfterThePress) {
  Window w;
  int presses = 0;
  // Only the editor counts presses, which is why five right presses on five targets leave the
  // count at 1.
  w.editor->OnMouseDown = [&](Qt::MouseButton, int, int) {
    ++presses;
    EXPECT_FALSE(w.menu->isVisible()) << "the press comes first";
  };
  QWidget* targets[] = {w.editor, w.sheet, w.label, w.slider, &w.form};
  for (QWidget* target : targets) {
    SCOPED_TRACE(target->metaObject()->className());
    const QPoint at(5, 5);
    QTest::mousePress(target, Qt::RightButton, {}, at);
    EXPECT_FALSE(w.menu->isVisible());
    QTest::mouseRelease(target, Qt::RightButton, {}, at);
    EXPECT_TRUE(w.menu->isVisible());
    w.menu->hide();
  }
  EXPECT_EQ(presses, 1);

  QTest::mouseClick(w.editor, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(w.menu->isVisible());
}

TEST(FormTest, RightPressReleasedOutsideTheWindowOpensNothing) {
  Window w;
  for (QWidget* target : {static_cast<QWidget*>(w.editor), static_cast<QWidget*>(&w.form)}) {
    QTest::mousePress(target, Qt::RightButton, {}, QPoint(5, 5));
    // The release point is given in form coordinates and converted for the target: for the editor
    // at (8, 72), (-20, 5) becomes (-28, -67).
    QTest::mouseRelease(target, Qt::RightButton, {}, target->mapFrom(&w.form, QPoint(-20, 5)));
    EXPECT_FALSE(w.menu->isVisible());
  }
}

// A window manager that ignores the size hints, or a tool, resizes the window: it is
// brought back to its children's box at once.
TEST(FormTest, ResizeFromOutsideIsUndone) {
  Window w;
  w.sheet->SetSize(528, 308);
  ASSERT_EQ(w.form.size(), QSize(528, 644));
  for (const QSize outside : {QSize(300, 900), QSize(700, 644), QSize(300, 900)}) {
    // Resizing the QWindow goes past the widget's own resize call, and the event loop must then
    // deliver the change.
    w.form.windowHandle()->resize(outside);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.form.size(), QSize(528, 644));
    EXPECT_EQ(w.form.windowHandle()->size(), QSize(528, 644));
  }
}

TEST(FormTest, OnCloseRunsOnce) {
  Window w;
  int closes = 0;
  w.form.OnClose = [&] { ++closes; };
  w.form.close();
  w.form.close();
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(w.form.isVisible());
}

TEST(MenuTest, ItemsRunTheirOnClick) {
  TPopupMenu menu;
  TMenuItem* title = menu.Add("Velloquin");
  TMenuItem* version = menu.Add("Version 1.0, October 23rd 2011");
  int clicks = 0;
  version->OnClick = [&] { ++clicks; };
  ASSERT_EQ(menu.actions().size(), 2);
  EXPECT_EQ(menu.actions().at(1)->text(), "Version 1.0, October 23rd 2011");
  title->trigger();  // no OnClick: nothing happens
  version->trigger();
  EXPECT_EQ(clicks, 1);
}

TEST(TimerTest, RunsOnTimerInTheEventLoopUntilDisabled) {
  TTimer timer;
  timer.SetInterval(1);
  EXPECT_TRUE(timer.Enabled());
  int ticks = 0;
  timer.OnTimer = [&] {
    ++ticks;
    // With a 1 ms interval the later 20 ms wait would collect more ticks if disabling from inside
    // the handler did not stop the timer.
    timer.SetEnabled(false);
  };
  EXPECT_EQ(ticks, 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks > 0; }, 5000));
  QTest::qWait(20);
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(timer.Enabled());
}

}  // namespace
