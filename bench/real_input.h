// SPDX-License-Identifier: GPL-3.0-or-later
// Input as a user gives it: through the X server (its XTest extension), so
// that a click reaches the program by the road a real one takes, window
// manager included. Kept apart from Qt's headers, whose names Xlib's macros
// would clash with.
#pragma once

namespace bench {

// Whether DISPLAY names an X server with XTest.
[[nodiscard]] bool RealInputAvailable();

// Moves the pointer to (x, y) on the screen, and waits until the server has
// done it.
void RealPointerMove(int x, int y);

// Presses and releases the left button where the pointer is; returns once
// both events are on their way to the server.
void RealClick();

// Waits until the X server has handled every request sent so far on the
// connection (an xcb_connection_t*): what was drawn through it is on the
// screen then.
void RoundTrip(void* xcbConnection);

}  // namespace bench
