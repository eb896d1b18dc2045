// SPDX-License-Identifier: GPL-3.0-or-later
#include "yield.h"

#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QtGlobal>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

namespace desk {

namespace {

using Clock = std::chrono::steady_clock;

YieldPacing pacing = DesktopPacing;

// Repaints during yields, at most one per frame. A yield's pass of the loop
// processes every waiting event, input first of all; but an operation that changes a label
// or a list at every record would otherwise also lay out, repaint and flush
// the window at every record, which costs far more than the scan (under a
// real X server, about a second for a few thousand records). So at a pass
// less than a frame after the last repaint:
// - a window's repaint request is held back, and the window is repainted,
//   with everything that changed meanwhile, when the frame is over or as
//   soon as the event loop has nothing else to do (the operation has
//   ended), whichever comes first. A held window is always repainted.
// - a list view lays out at most once per frame: its delayed layout, redone
//   in full after every entry added, would make filling a list quadratic.
//   The first layout a view asks for in a frame runs at once; the view's
//   later timers in that frame wait, and a timer that is not handled fires
//   again, at the next yield or once the operation has ended.
class FrameThrottle : public QObject {
 public:
  explicit FrameThrottle(QCoreApplication* application) : QObject(application) {
    application->installEventFilter(this);
    frameEnd_.setSingleShot(true);
    frameEnd_.setTimerType(Qt::PreciseTimer);
    connect(&frameEnd_, &QTimer::timeout, this, &FrameThrottle::RepaintHeld);
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
      connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
              &FrameThrottle::RepaintHeld);
    }
  }

  // The one of the application, made at its first yield.
  static FrameThrottle& Instance() {
    static QPointer<FrameThrottle> instance;
    if (!instance) instance = new FrameThrottle(QCoreApplication::instance());
    return *instance;
  }

  // Whether the event loop ran.
  bool Yield() {
    // Most yields of a scan come well within a slice of the last pass: they
    // cost this clock read and nothing else.
    if (Clock::now() < nextPass_) return false;
    ++yields_;
    ++depth_;
    struct Leave {
      int& depth;
      ~Leave() { --depth; }
    } leave{depth_};
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // From the pass's end, so that a long pass (a repaint) is not followed
    // by another at once.
    nextPass_ = Clock::now() + pacing.slice;
    return true;
  }

  [[nodiscard]] bool FrameDue() const {
    return Clock::now() >= nextPass_ && (!frame_.isValid() || frame_.elapsed() >= FrameLength());
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (depth_ == 0 || repainting_) return false;
    if (event->type() == QEvent::UpdateRequest && watched->isWidgetType()) {
      if (FrameOpen()) return false;
      Hold(static_cast<QWidget*>(watched));
      return true;
    }
    if (event->type() == QEvent::Timer && qobject_cast<QAbstractItemView*>(watched) != nullptr) {
      (void)FrameOpen();
      return !MayLayOut(watched);
    }
    return false;
  }

 private:
  static qint64 FrameLength() { return pacing.frame.count(); }

  // Whether a list view's timer may run at this yield: at the yield where
  // the view first asked in this frame, for every timer it has.
  bool MayLayOut(const QObject* view) {
    const auto laidOut = std::find_if(laidOut_.begin(), laidOut_.end(),
                                      [view](const auto& entry) { return entry.first == view; });
    if (laidOut == laidOut_.end()) {
      laidOut_.emplace_back(view, yields_);
      return true;
    }
    return laidOut->second == yields_;
  }

  void StartFrame() {
    frame_.start();
    frameYield_ = yields_;
    laidOut_.clear();
  }

  // Whether this yield may lay out and repaint: the one that starts a frame
  // does, for every window.
  bool FrameOpen() {
    if (!frame_.isValid() || frame_.elapsed() >= FrameLength()) StartFrame();
    return frameYield_ == yields_;
  }

  void Hold(QWidget* window) {
    if (std::find(held_.begin(), held_.end(), window) == held_.end()) held_.emplace_back(window);
    if (!frameEnd_.isActive()) {
      frameEnd_.start(static_cast<int>(std::max<qint64>(0, FrameLength() - frame_.elapsed())));
    }
  }

  void RepaintHeld() {
    if (held_.empty()) return;
    frameEnd_.stop();
    const std::vector<QPointer<QWidget>> held = std::exchange(held_, {});
    StartFrame();
    repainting_ = true;
    for (const QPointer<QWidget>& window : held) {
      // The request that was held back: the window's repaint manager posts
      // no other until this one has been handled.
      QEvent request(QEvent::UpdateRequest);
      if (window) QCoreApplication::sendEvent(window, &request);
    }
    repainting_ = false;
  }

  Clock::time_point nextPass_ = Clock::time_point::min();
  int depth_ = 0;             // passes in progress, nested ones included
  std::uint64_t yields_ = 0;  // passes started so far
  std::uint64_t frameYield_ = 0;
  QElapsedTimer frame_;  // since the last repaint at a yield
  std::vector<QPointer<QWidget>> held_;
  // The list views that have laid out in this frame, and at which yield. A
  // view destroyed meanwhile is never looked at, only compared.
  std::vector<std::pair<const QObject*, std::uint64_t>> laidOut_;
  QTimer frameEnd_;
  bool repainting_ = false;
};

}  // namespace

void UseQtEventDispatcher() {
  // Qt reads it when it makes the application's dispatcher.
  if (qEnvironmentVariableIsEmpty("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
}

namespace {

std::function<void()>& YieldHook() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace

void SetYieldHook(std::function<void()> hook) { YieldHook() = std::move(hook); }

void SetYieldPacing(YieldPacing newPacing) { pacing = newPacing; }

bool YieldToEvents() {
  const std::function<void()>& hook = YieldHook();
  if (hook) hook();
  const bool passed = FrameThrottle::Instance().Yield();
  return passed || hook;
}

bool FrameDue() { return FrameThrottle::Instance().FrameDue(); }

}  // namespace desk
