// The closing flag that the team and trade windows share, and the yield that
// checks it.
#pragma once

#include <QPointer>

#include "desk.h"

namespace pelorin {

// Set once the window is being closed; an operation paused in a yield stops
// when it sees it.
class ClosingFlag {
 public:
  [[nodiscard]] bool IsClosing() const { return closing_; }
  void MarkClosing() { closing_ = true; }

 private:
  bool closing_ = false;
};

// Lets the event loop run. False when the window was destroyed or is being
// closed meanwhile: the operation must stop and touch nothing of it.
template <class Window>
[[nodiscard]] bool YieldStillOpen(const QPointer<Window>& self) {
  desk::YieldToEvents();
  return self && !self->IsClosing();
}

}  // namespace pelorin
