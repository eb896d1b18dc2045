// YieldToEvents during a long operation: every yield takes the input that
// waits, while a window that changes at every yield is repainted at most once
// per frame, and always once more, with its last state, when the operation
// has ended.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <memory>
#include <vector>

#include "desk.h"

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
    Open(window);
    ReturnToEventLoop();
    window.paints = 0;
  }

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

TEST_F(YieldTest, EveryYieldTakesTheInputAndCallsThatWait) {
  int calledAt = -1;
  for (int record = 0; record < 200; ++record) {
    window.Show(record);
    if (record == 100 || record == 101) {
      QCoreApplication::postEvent(&window,
                                  new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
    }
    if (record == 150) {
      QMetaObject::invokeMethod(
          &window, [&calledAt, record] { calledAt = record; }, Qt::QueuedConnection);
    }
    desk::YieldToEvents();
  }
  EXPECT_EQ(window.keysAt, (std::vector<int>{100, 101}));
  EXPECT_EQ(calledAt, 150);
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
