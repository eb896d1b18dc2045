// SPDX-License-Identifier: GPL-3.0-or-later
// Yielding to the event loop in the middle of an operation, and the one way
// an operation checks afterwards that its window is still there.
#pragma once

#include <QPointer>
#include <functional>
#include <chrono>

#include "listing.h"

namespace desk {

// Chooses Qt's own event dispatcher over GLib's; call it before the
// application is made (RunProgram does). The windows yield once per record,
// and one pass of GLib's loop costs about twice one of Qt's own (1.7 against
// 0.8 µs on the benchmarks' machine), more than reading a team record.
// Nothing in the programs needs GLib's loop (they open no native file
// dialog). A QT_NO_GLIB the user has set already is left as it is.
void UseQtEventDispatcher();

// How often yields run the event loop, and how often windows repaint during
// yields. One pass of the loop costs about a microsecond, as much as reading
// a record; a yield less than a slice after the last pass costs only a clock
// read, and what waits is taken at the first yield after the slice.
struct YieldPacing {
  std::chrono::microseconds slice;
  std::chrono::milliseconds frame;
};
// Input answered within a slice (well within 2 ms), one repaint per frame.
inline constexpr YieldPacing DesktopPacing{std::chrono::microseconds{500},
                                           std::chrono::milliseconds{16}};
// Every yield runs the loop and repaints: for tests that post an event and
// expect the very next yield to take it.
inline constexpr YieldPacing EveryYieldPacing{std::chrono::microseconds{0},
                                              std::chrono::milliseconds{0}};
void SetYieldPacing(YieldPacing pacing);

// Lets the event loop process what is waiting: input, timers, repaints.
// After it an operation must check that its window still exists
// (YieldStillOpen). What waits is taken within a slice; a window repaints at
// most once per frame during yields, and always once more when the operation
// has ended. True when anything ran (a pass of the loop, or the tests' hook),
// which may have been another operation that wrote to the files.
bool YieldToEvents();

// For tests: called at the start of every yield, before the waiting events
// are processed, as the place where a user's action lands during the yield.
// An empty function removes it.
void SetYieldHook(std::function<void()> hook);

// Whether the next yield repaints: a window changed now shows at that yield.
// A counter that changes at every record sets its text only when a frame is
// due, and once more at its end: it still shows every value a person could
// see, at a fraction of the cost.
[[nodiscard]] bool FrameDue();

// Set once a window is being closed; an operation paused in a yield stops
// when it sees it.
class ClosingFlag {
 public:
  [[nodiscard]] bool IsClosing() const { return closing_; }
  void MarkClosing() { closing_ = true; }

 private:
  bool closing_ = false;
};

// False when the window was destroyed or is being closed: the operation
// must stop and touch nothing of it. For the places where the event loop ran
// without a yield of the operation's own (a modal box).
template <class Window>
[[nodiscard]] bool StillOpen(const QPointer<Window>& self) {
  return self && !self->IsClosing();
}

// Lets the event loop run, then tells whether the window is still open.
template <class Window>
[[nodiscard]] bool YieldStillOpen(const QPointer<Window>& self) {
  YieldToEvents();
  return StillOpen(self);
}

// A listing's hook: lets the event loop run, then stops the listing when the
// window has gone, and otherwise tells it whether anything ran meanwhile (the
// listing then reads on from the file, which another operation may have
// written).
template <class Window>
[[nodiscard]] gamedb::ListStep YieldInListing(const QPointer<Window>& self) {
  const bool ran = YieldToEvents();
  if (!StillOpen(self)) return gamedb::ListStep::Stop;
  return ran ? gamedb::ListStep::GoOnAfterEvents : gamedb::ListStep::GoOn;
}

// For an action waiting for another program's to end (gamedb::LockWait):
// the windows answer meanwhile, and the wait ends when the window goes.
template <class Window>
[[nodiscard]] std::function<bool()> WaitAnswering(const QPointer<Window>& self) {
  return [self] { return YieldStillOpen(self); };
}

}  // namespace desk
