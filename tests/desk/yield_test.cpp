// SPDX-License-Identifier: GPL-3.0-or-later
// YieldToEvents during a long operation, paced as on a desktop: what waits is
// taken at the first yield once a slice has passed since the last pass, the
// yields in between cost no pass, and a window that changes at every yield is
// repainted at most once per frame, and always once more, with its last
// state, when the operation has ended.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <thread>
#include <vector>

#include "desk.h"
#include "platform_facts.h"

namespace {

// A window that shows a number, and remembers its paints and the keys it got.
class NumberWindow : public QWidget {
 public:
  void Show(int value) {
    value_ = value;
    update();
  }
  int paints = 0;
  int painted = -1;         // the number the last paint showed
  std::vector<int> keysAt;  // the number shown when each key arrived

 protected:
  void paintEvent(QPaintEvent*) override {
    ++paints;
    painted = value_;
  }
  void keyPressEvent(QKeyEvent*) override { keysAt.push_back(value_); }

 private:
  int value_ = -1;
};

// Control back in the event loop once, as when a handler returns and the
// loop finds nothing more to do: it ends when the loop is about to wait. (A
// zero timer does not get that far on Windows, whose loop runs it without
// waiting.)
void ReturnToEventLoop() {
  QEventLoop loop;
  const QMetaObject::Connection idle =
      QObject::connect(QAbstractEventDispatcher::instance(),
                       &QAbstractEventDispatcher::aboutToBlock, &loop, &QEventLoop::quit);
  loop.exec();
  QObject::disconnect(idle);
}

class YieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    desk::SetYieldPacing(desk::DesktopPacing);
    Open(window);
    ReturnToEventLoop();
    window.paints = 0;
  }
  void TearDown() override { desk::SetYieldPacing(desk::EveryYieldPacing); }

  // Past the slice: the next yield runs the event loop.
  static void WaitOutTheSlice() { std::this_thread::sleep_for(desk::DesktopPacing.slice); }

  static void Open(NumberWindow& w) {
    w.resize(200, 100);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  }

  NumberWindow window;
};

constexpr int kRecords = 2000;

TEST_F(YieldTest, AWindowChangedAtEveryYieldEndsPaintedWithItsLastState) {
  for (int record = 0; record < kRecords; ++record) {
    window.Show(record);
    desk::YieldToEvents();
  }
  // One paint per yield would be kRecords; a frame holds many yields unless a
  // yield takes longer than several milliseconds.
  EXPECT_LT(window.paints, kRecords / 2);
  ReturnToEventLoop();
  EXPECT_EQ(window.painted, kRecords - 1);
}

TEST_F(YieldTest, TheFirstYieldAfterASliceTakesTheInputAndCallsThatWait) {
  if (!fixtures::PostedEventsReachTheNextPass()) {
    GTEST_SKIP() << "posted events reach a later pass of this platform's event loop";
  }
  int calledAt = -1;
  for (int record = 0; record < 200; ++record) {
    window.Show(record);
    if (record == 100 || record == 101) {
      QCoreApplication::postEvent(&window,
                                  new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
      WaitOutTheSlice();
    }
    if (record == 150) {
      QMetaObject::invokeMethod(
          &window, [&calledAt, record] { calledAt = record; }, Qt::QueuedConnection);
      WaitOutTheSlice();
    }
    desk::YieldToEvents();
  }
  EXPECT_EQ(window.keysAt, (std::vector<int>{100, 101}));
  EXPECT_EQ(calledAt, 150);
}

TEST_F(YieldTest, YieldsWithinASliceOfThePassRunNoEventLoop) {
  // A zero timer fires at every pass of the loop.
  int passes = 0;
  QTimer everyPass;
  QObject::connect(&everyPass, &QTimer::timeout, [&passes] { ++passes; });
  everyPass.start(0);
  WaitOutTheSlice();
  for (int record = 0; record < kRecords; ++record) desk::YieldToEvents();
  everyPass.stop();
  // One pass per yield would be kRecords; the first yield runs one, the next
  // ones only once a slice has gone by, far fewer unless a yield takes more
  // than a fraction of a slice.
  EXPECT_GE(passes, 1);
  EXPECT_LT(passes, kRecords / 4);
}

TEST_F(YieldTest, AFrameIsDueOnlyAtAYieldThatRepaints) {
  std::this_thread::sleep_for(desk::DesktopPacing.frame);
  window.Show(1);
  desk::YieldToEvents();  // paints 1: a frame starts
  const int paints = window.paints;
  EXPECT_EQ(window.painted, 1);
  // Within the frame nothing repaints, however long the slice waited.
  WaitOutTheSlice();
  EXPECT_FALSE(desk::FrameDue());
  std::this_thread::sleep_for(desk::DesktopPacing.frame);
  ASSERT_TRUE(desk::FrameDue());
  window.Show(2);
  desk::YieldToEvents();
  EXPECT_EQ(window.paints, paints + 1);
  EXPECT_EQ(window.painted, 2);
}

TEST_F(YieldTest, AWindowGoneWhileItsRepaintWaitsIsLeftAlone) {
  auto other = std::make_unique<NumberWindow>();
  Open(*other);
  const QPointer<NumberWindow> gone = other.get();
  for (int record = 0; record < 100; ++record) {
    window.Show(record);
    if (other) other->Show(record);
    if (record == 50) other.reset();
    desk::YieldToEvents();
  }
  ReturnToEventLoop();
  EXPECT_TRUE(gone.isNull());
  EXPECT_EQ(window.painted, 99);
}

}  // namespace
