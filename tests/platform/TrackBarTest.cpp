/*
 * Checks when TTrackBar runs OnChange and which position the handler sees. Changes made by code
 * notify only if the clamped position differs, while keys and mouse movements notify even when the
 * position stays. Most tests use Recorded, which logs the position at each run; they set a start
 * position, clear the log and then compare what one action adds.
 */
#include <gtest/gtest.h>

#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <vector>

#include "TTrackBar.h"

namespace {

// A slider that records the position it shows at every run of OnChange.
struct Recorded {
  TTrackBar bar;
  std::vector<int> runs;
  // The handler captures this, so a Recorded must stay where it was built; a copy's handler would
  // still write to the first one.
  Recorded() {
    bar.OnChange = [this] {
      // By the time the handler runs, Qt's own value must already agree with Position().
      EXPECT_EQ(bar.value(), bar.Position());
      runs.push_back(bar.Position());
    };
  }
};

TEST(TrackBarTest, StartsAtZeroOfTen) {
  TTrackBar bar;
  EXPECT_EQ(bar.Min(), 0);
  EXPECT_EQ(bar.Max(), 10);
  EXPECT_EQ(bar.Position(), 0);
  EXPECT_EQ(bar.maximum(), 10);
  EXPECT_EQ(bar.focusPolicy(), Qt::StrongFocus);
}

// runs lists the positions reported after the start position is set; max and position are the
// state at the end.
struct CodeCase {
  const char* name;
  int start;
  bool setMax;  // SetMax(argument), else SetPosition(argument)
  int argument;
  std::vector<int> runs;
  int max, position;
};

// SetMax can move the position as well: from 5, SetMax(3) pulls it to 3 and notifies once, while
// SetMax(20) leaves 5 and is silent. SetMax(-2) ends at 0, as the maximum does not drop below the
// minimum.
TEST(TrackBarTest, CodeNotifiesOnlyWhenTheClampedPositionDiffers) {
  const CodeCase cases[] = {
      {"same position", 4, false, 4, {}, 10, 4},
      {"other position", 4, false, 7, {7}, 10, 7},
      {"above max", 4, false, 15, {10}, 10, 10},
      {"clamped to the same", 10, false, 99, {}, 10, 10},
      {"below min", 4, false, -3, {0}, 10, 0},
      {"max below position", 5, true, 3, {3}, 3, 3},
      {"max above position", 5, true, 20, {}, 20, 5},
      {"negative max", 5, true, -2, {0}, 0, 0},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Recorded r;
    r.bar.SetPosition(c.start);
    // Moving from 0 to the start position has notified already.
    r.runs.clear();
    if (c.setMax)
      r.bar.SetMax(c.argument);
    else
      r.bar.SetPosition(c.argument);
    EXPECT_EQ(r.runs, c.runs);
    EXPECT_EQ(r.bar.Max(), c.max);
    EXPECT_EQ(r.bar.maximum(), c.max);
    EXPECT_EQ(r.bar.Position(), c.position);
    EXPECT_EQ(r.bar.value(), c.position);
  }
}

TEST(TrackBarTest, HandlerMaySetTheSliderAgain) {
  Recorded r;
  r.bar.OnChange = [&] {
    r.runs.push_back(r.bar.Position());
    // This call and the next change nothing and must stay silent, or the handler would call itself
    // without end.
    r.bar.SetMax(r.bar.Max());
    r.bar.SetPosition(r.bar.Position());
    r.bar.SetPosition(std::min(r.bar.Position(), 6));  // nested once when above 6
  };
  r.bar.SetPosition(9);
  // SetPosition(9) logs 9, the last line of the handler sets 6 and logs it from the nested run,
  // and there min(6, 6) changes nothing.
  EXPECT_EQ(r.runs, (std::vector<int>{9, 6}));
  r.runs.clear();
  QTest::keyClick(&r.bar, Qt::Key_Right);
  // The press moves 6 to 7 and the handler puts it back to 6, which logs 7 and 6; the release logs
  // the 6 again.
  EXPECT_EQ(r.runs, (std::vector<int>{7, 6, 6}));
  EXPECT_EQ(r.bar.Position(), 6);
  EXPECT_EQ(r.bar.value(), 6);
}

struct KeyCase {
  const char* name;
  Qt::Key key;
  int start, position;
};

TEST(TrackBarTest, KeyPressAndReleaseEachNotify) {
  const KeyCase cases[] = {
      {"Right", Qt::Key_Right, 5, 6},
      {"Left", Qt::Key_Left, 5, 4},
      {"PageUp", Qt::Key_PageUp, 5, 7},
      {"PageDown", Qt::Key_PageDown, 5, 3},
      {"Home", Qt::Key_Home, 5, 0},
      {"End", Qt::Key_End, 5, 10},
      {"Right at max", Qt::Key_Right, 10, 10},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    Recorded r;
    r.bar.SetPosition(c.start);
    r.runs.clear();
    QTest::keyClick(&r.bar, c.key);
    // One run for the press and one for the release, also for Right at the maximum, where nothing
    // moves.
    EXPECT_GE(r.runs.size(), 2u);
    for (int run : r.runs) EXPECT_EQ(run, c.position);
    EXPECT_EQ(r.bar.Position(), c.position);
  }
}

// Neither press nor release may notify for keys that do not move the slider.
TEST(TrackBarTest, OtherKeysDoNotNotify) {
  Recorded r;
  QTest::keyClick(&r.bar, Qt::Key_A);
  QTest::keyClick(&r.bar, Qt::Key_Tab);
  EXPECT_TRUE(r.runs.empty());
}

TEST(TrackBarTest, MouseClickNotifiesStepAndRelease) {
  Recorded r;
  r.bar.resize(257, 45);
  r.bar.show();
  const QPoint rightEnd(250, 20);
  QTest::mousePress(&r.bar, Qt::LeftButton, {}, rightEnd);
  QTest::mouseRelease(&r.bar, Qt::LeftButton, {}, rightEnd);
  // A click beside the handle moves one page of 2 towards it, from 0 to 2, and does not jump to
  // the point clicked.
  EXPECT_EQ(r.bar.Position(), 2);
  EXPECT_EQ(r.runs, (std::vector<int>{2, 2}));
}

// Every movement of a drag notifies, also one that leaves the position where it was.
TEST(TrackBarTest, EveryDragMovementNotifies) {
  Recorded r;
  r.bar.resize(257, 45);
  r.bar.show();
  r.bar.SetPosition(5);
  r.runs.clear();
  // Describes the slider as it is drawn, so that the style returns the real place of the handle; a
  // press beside it would page instead of starting a drag.
  QStyleOptionSlider option;
  option.initFrom(&r.bar);
  option.orientation = Qt::Horizontal;
  option.minimum = 0;
  option.maximum = 10;
  option.sliderPosition = option.sliderValue = 5;
  option.tickPosition = QSlider::TicksBelow;
  option.subControls = QStyle::SC_SliderHandle;
  const QPoint handle =
      r.bar.style()
          ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &r.bar)
          .center();

  QTest::mousePress(&r.bar, Qt::LeftButton, {}, handle);
  ASSERT_TRUE(r.bar.isSliderDown());
  QTest::mouseMove(&r.bar, handle + QPoint(1, 0));   // not far enough for a new value
  QTest::mouseMove(&r.bar, handle + QPoint(1, 10));  // across the slider only
  QTest::mouseMove(&r.bar, QPoint(250, handle.y()));
  QTest::mouseRelease(&r.bar, Qt::LeftButton, {}, QPoint(250, handle.y()));
  // The press adds nothing: two runs at 5 for the small movements, 10 for the move to the end and
  // 10 for the release.
  EXPECT_EQ(r.runs, (std::vector<int>{5, 5, 10, 10}));
}

}  // namespace
