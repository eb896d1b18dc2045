// SPDX-License-Identifier: GPL-3.0-or-later
#include "real_input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace bench {

namespace {

// A connection of its own, apart from Qt's: the input comes from outside
// the program, as a user's does.
Display* InputDisplay() {
  // Opened at the first call and kept from then on; a failure is kept as null too, so later calls
  // do not try again.
  static Display* const display = [] {
    Display* opened = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (opened != nullptr && XTestQueryExtension(opened, &event, &error, &major, &minor) == 0) {
      XCloseDisplay(opened);
      return static_cast<Display*>(nullptr);
    }
    return opened;
  }();
  return display;
}

}  // namespace

bool RealInputAvailable() { return InputDisplay() != nullptr; }

void RealPointerMove(int x, int y) {
  Display* display = InputDisplay();
  if (display == nullptr) return;
  // Screen -1 is the one the pointer is on; the last argument is a delay, and CurrentTime is 0, so
  // none.
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  XSync(display, False);
}

void RealClick() {
  Display* display = InputDisplay();
  if (display == nullptr) return;
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XFlush(display);
}

void RoundTrip(void* xcbConnection) {
  auto* connection = static_cast<xcb_connection_t*>(xcbConnection);
  if (connection == nullptr) return;
  // The focus is not used: the server handles a connection's requests in order, so this reply
  // follows all earlier ones. The reply is the caller's to free, null on failure included.
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

}  // namespace bench
