// SPDX-License-Identifier: GPL-3.0-or-later
// Where windows and boxes open: inside the screen's available area (the
// screen less its panels), whatever the scale, and a box centred on the
// window it belongs to.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace desk {

// A window's wanted geometry made to fit the available area: no larger than
// it, and moved inside it. A window whose minimum size is larger than the
// area keeps that minimum, at the area's top left.
[[nodiscard]] QRect FittedGeometry(const QRect& wanted, const QSize& minimum,
                                   const QRect& available);

// Where a box of that size opens: centred on its parent window's frame, and
// moved inside the available area where it would reach past it.
[[nodiscard]] QPoint CentredPlace(const QRect& parentFrame, const QSize& box,
                                  const QRect& available);

// Fits a top-level window to the available area of its screen; call it once
// its size is set, before it shows.
void FitToScreen(QWidget* window);

// Moves a box to the centre of its parent's window (nothing without a
// parent); call it once the box has its final size, before it is mapped.
void CentreOnParentWindow(QWidget* box);

}  // namespace desk
