// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <algorithm>

#include "controls.h"
#include "dialogs.h"

// The icon's resource lives in a static library: it is registered by hand,
// from outside any namespace.
static void InitIconResource() { Q_INIT_RESOURCE(pelorin_icon); }

namespace pelorin {

namespace {

// Penalty area, goal area and goal at one end of the pitch; `towardsRight`
// tells which way the area opens.
void DrawEnd(QPainter& painter, const QRectF& field, bool towardsRight) {
  // Each measure is a fraction of the field's width or height: a field 200 wide and 100 high gets
  // a penalty area 32 deep and 60 high, a goal area 11 by 27 and a goal 4 by 11.
  const double boxDepth = field.width() * 0.16;
  const double boxHeight = field.height() * 0.6;
  const double goalAreaDepth = field.width() * 0.055;
  const double goalAreaHeight = field.height() * 0.27;
  const double goalDepth = field.width() * 0.02;
  const double goalHeight = field.height() * 0.11;
  const double y = field.center().y();
  const double edge = towardsRight ? field.left() : field.right();
  const double sign = towardsRight ? 1.0 : -1.0;

  // A QRectF starts at its left side, so at the right end the area begins its depth before the
  // goal line: with the line at 200 and a depth of 32, x is 168. Both areas are centred on the
  // field's middle height.
  auto area = [&](double depth, double height) {
    const double x = towardsRight ? edge : edge - depth;
    return QRectF(x, y - height / 2, depth, height);
  };
  painter.drawRect(area(boxDepth, boxHeight));
  painter.drawRect(area(goalAreaDepth, goalAreaHeight));
  // The goal lies on the other side of the goal line from the areas, in the margin that DrawPitch
  // leaves around the field.
  const double goalX = towardsRight ? edge - goalDepth : edge;
  painter.drawRect(QRectF(goalX, y - goalHeight / 2, goalDepth, goalHeight));

  const QPointF spot(edge + sign * field.width() * 0.11, y);
  painter.drawEllipse(spot, 0.6, 0.6);
}

void DrawPitch(QPainter& painter, QSizeF size) {
  painter.setRenderHint(QPainter::Antialiasing);

  // Mown stripes across the grass.
  const int stripes = 10;
  for (int i = 0; i < stripes; ++i) {
    const QColor grass = i % 2 == 0 ? QColor(46, 125, 50) : QColor(56, 142, 60);
    const double x = size.width() * i / double(stripes);
    // The extra pixel covers the seam that antialiasing would show where a stripe ends between two
    // pixels: at a width of 105 the first ends at 10.5. The next stripe paints over the surplus.
    painter.fillRect(QRectF(x, 0, size.width() / double(stripes) + 1, size.height()), grass);
  }

  const double margin = std::max(2.0, size.height() * 0.07);
  const QRectF field(margin, margin, size.width() - 2 * margin, size.height() - 2 * margin);
  QPen line(Qt::white);
  line.setWidthF(std::max(1.0, size.height() / 80.0));
  painter.setPen(line);
  painter.setBrush(Qt::NoBrush);

  painter.drawRect(field);
  painter.drawLine(QPointF(field.center().x(), field.top()),
                   QPointF(field.center().x(), field.bottom()));
  const double circle = field.height() * 0.17;
  painter.drawEllipse(field.center(), circle, circle);
  // Only the centre spot is filled. The brush is cleared again before DrawEnd, whose rectangles
  // would otherwise hide the grass.
  painter.setBrush(Qt::white);
  painter.drawEllipse(field.center(), 0.8, 0.8);
  painter.setBrush(Qt::NoBrush);
  DrawEnd(painter, field, true);
  DrawEnd(painter, field, false);
}

QAccessibleInterface* PictureAccessible(const QString& className, QObject* object) {
  // Qt offers the factory objects of other classes too; null leaves those to the next factory or
  // to Qt's own.
  if (className != QLatin1String(PitchPicture::staticMetaObject.className())) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
}

}  // namespace

PitchPicture::PitchPicture(QWidget* parent, const char* name, QSize size,
                           const QString& accessibleName)
    : QWidget(parent) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(PictureAccessible);
    return true;
  }();
  (void)factoryInstalled;
  desk::Name(this, name, accessibleName);
  setFixedSize(size);
}

void PitchPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawPitch(painter, size());
}

namespace {

// Lives until the window's first paint, or until the window goes unpainted;
// either way the icon is given when it goes.
class IconAfterFirstPaint : public QObject {
 public:
  explicit IconAfterFirstPaint(QWidget* window) : QObject(window) {
    window->installEventFilter(this);
  }
  // The call is queued on the application object, not on this one: a call queued on an object
  // being destroyed would be dropped with it.
  ~IconAfterFirstPaint() override {
    // Queued: the paint, and the flush to the screen after it, come first.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
          QApplication::setWindowIcon(PelorinIcon());
          desk::LookUpBoxIconsNow();
        },
        Qt::QueuedConnection);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      // deleteLater acts only once control is back in the event loop, so the filter is taken off
      // now; a second paint before then does not come here.
      watched->removeEventFilter(this);
      deleteLater();
    }
    return false;
  }
};

}  // namespace

void SetWindowIconAfterFirstPaint(QWidget* window) { new IconAfterFirstPaint(window); }

QIcon PelorinIcon() {
  // The file names below resolve only once the resource is registered.
  InitIconResource();
  QIcon icon;
  for (const int side : {16, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/icons/%1/pelorin.png").arg(side), QSize(side, side));
  }
  return icon;
}

}  // namespace pelorin
