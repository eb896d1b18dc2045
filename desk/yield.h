// Yielding to the event loop in the middle of an operation, and the one way
// an operation checks afterwards that its window is still there.
#pragma once

#include <QPointer>
#include <functional>

namespace desk {

// Chooses Qt's own event dispatcher over GLib's; call it before the
// application is made (RunProgram does). The windows yield once per record,
// and one pass of GLib's loop costs about twice one of Qt's own (1.7 against
// 0.8 µs on the benchmarks' machine), more than reading a team record.
// Nothing in the programs needs GLib's loop (they open no native file
// dialog). A QT_NO_GLIB the user has set already is left as it is.
void UseQtEventDispatcher();

// Lets the event loop process what is waiting: input, timers, repaints.
// After it an operation must check that its window still exists
// (YieldStillOpen). Input is taken at every yield; a window repaints at most
// once per frame (16 ms) during yields, and always once more when the
// operation has ended.
void YieldToEvents();

// For tests: called at the start of every yield, before the waiting events
// are processed, as the place where a user's action lands during the yield.
// An empty function removes it.
void SetYieldHook(std::function<void()> hook);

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

}  // namespace desk
