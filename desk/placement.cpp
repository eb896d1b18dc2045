// SPDX-License-Identifier: GPL-3.0-or-later
#include "placement.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace desk {

namespace {

// The top left that keeps a rectangle of that size inside the area, as near
// to `wanted` as it can be; the area's top left when it is too large.
QPoint Inside(QPoint wanted, const QSize& size, const QRect& available) {
  const int x = std::max(available.left(),
                         std::min(wanted.x(), available.left() + available.width() - size.width()));
  const int y = std::max(available.top(), std::min(wanted.y(), available.top() +
                                                                   available.height() -
                                                                   size.height()));
  return {x, y};
}

QRect AvailableAreaOf(const QWidget* widget) {
  const QScreen* screen = widget->screen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

}  // namespace

QRect FittedGeometry(const QRect& wanted, const QSize& minimum, const QRect& available) {
  if (!available.isValid()) return wanted;
  const QSize size = wanted.size().boundedTo(available.size()).expandedTo(minimum);
  return {Inside(wanted.topLeft(), size, available), size};
}

QPoint CentredPlace(const QRect& parentFrame, const QSize& box, const QRect& available) {
  const QPoint centred(parentFrame.x() + (parentFrame.width() - box.width()) / 2,
                       parentFrame.y() + (parentFrame.height() - box.height()) / 2);
  return available.isValid() ? Inside(centred, box, available) : centred;
}

void FitToScreen(QWidget* window) {
  const QRect fitted =
      FittedGeometry(QRect(window->pos(), window->size()), window->minimumSizeHint().expandedTo(
                                                               window->minimumSize()),
                     AvailableAreaOf(window));
  window->resize(fitted.size());
  // A window not yet placed is placed by the window manager inside the area;
  // one placed already is moved only where it would reach past it.
  if (window->testAttribute(Qt::WA_Moved) && fitted.topLeft() != window->pos()) {
    window->move(fitted.topLeft());
  }
}

void CentreOnParentWindow(QWidget* box) {
  const QWidget* parent = box->parentWidget();
  if (parent == nullptr) return;
  const QWidget* window = parent->window();
  if (!window->isVisible()) return;
  box->move(CentredPlace(window->frameGeometry(), box->size(), AvailableAreaOf(window)));
}

}  // namespace desk
