// SPDX-License-Identifier: GPL-3.0-or-later
// Where windows and boxes open: inside the available area of the screen,
// and a box centred on its window.
#include "placement.h"

#include <gtest/gtest.h>

#include "qt_printers.h"

namespace {

// 1280 x 800 at twice the scale, less a panel of 16 pixels at the top.
const QRect Available(0, 16, 640, 384);

TEST(FittedGeometry, KeepsAWindowInsideTheAvailableArea) {
  struct Case {
    const char* name;
    QRect wanted;
    QSize minimum;
    QRect fitted;
  };
  for (const Case& window : {
           Case{"FitsAsItIs", {20, 40, 400, 300}, {100, 100}, {20, 40, 400, 300}},
           Case{"TooWide", {0, 0, 733, 480}, {500, 300}, {0, 16, 640, 384}},
           Case{"ReachesPastTheRight", {500, 100, 300, 200}, {100, 100}, {340, 100, 300, 200}},
           Case{"MinimumLargerThanTheArea", {0, 0, 900, 300}, {700, 200}, {0, 16, 700, 300}},
       }) {
    SCOPED_TRACE(window.name);
    EXPECT_EQ(desk::FittedGeometry(window.wanted, window.minimum, Available), window.fitted);
  }
}

TEST(CentredPlace, CentresOnTheWindowUnlessThatReachesPastTheArea) {
  EXPECT_EQ(desk::CentredPlace({100, 100, 400, 300}, {200, 100}, Available), QPoint(200, 200));
  // A window near the right edge: the box stays on the screen.
  EXPECT_EQ(desk::CentredPlace({500, 100, 200, 100}, {300, 100}, Available), QPoint(340, 100));
  // No area known: centred all the same.
  EXPECT_EQ(desk::CentredPlace({500, 100, 200, 100}, {300, 100}, {}), QPoint(450, 100));
}

}  // namespace
