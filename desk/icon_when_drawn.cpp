// SPDX-License-Identifier: GPL-3.0-or-later
#include "icon_when_drawn.h"

#include <QIconEngine>
#include <QPainter>
#include <optional>
#include <utility>

namespace desk {

namespace {

// An icon engine that holds a function in place of an icon. Its drawing and measuring calls go
// through Made(), which runs the function at the first of them and keeps the result for the rest.
class IconWhenDrawnEngine : public QIconEngine {
 public:
  explicit IconWhenDrawnEngine(std::function<QIcon()> make) : make_(std::move(make)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
             QIcon::State state) override {
    Made().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Made().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    // The scale is given as 1.0 because the overload without it uses the application's device
    // pixel ratio.
    return Made().pixmap(size, 1.0, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    return Made().pixmap(size, scale, mode, state);
  }
  void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override {
    Made().addPixmap(pixmap, mode, state);
  }
  void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode,
               QIcon::State state) override {
    Made().addFile(fileName, size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Made().availableSizes(mode, state);
  }
  QString iconName() override { return Made().name(); }
  bool isNull() override { return Made().isNull(); }
  // A constant, so asking for the key does not make the icon.
  QString key() const override { return QStringLiteral("desk::IconWhenDrawn"); }
  // A clone taken after the icon is made carries it along; one taken before runs make_ for itself.
  QIconEngine* clone() const override { return new IconWhenDrawnEngine(*this); }

 private:
  IconWhenDrawnEngine(const IconWhenDrawnEngine&) = default;

  QIcon& Made() {
    // Tested by the optional, not by isNull(), so a function that gives a null icon is not run
    // again at each call.
    if (!made_) made_ = make_();
    return *made_;
  }

  std::function<QIcon()> make_;
  std::optional<QIcon> made_;
};

}  // namespace

QIcon IconWhenDrawn(std::function<QIcon()> make) {
  // The QIcon owns the engine. What `make` captures must still be usable at the first drawing,
  // which may come long after this call.
  return QIcon(new IconWhenDrawnEngine(std::move(make)));
}

}  // namespace desk
