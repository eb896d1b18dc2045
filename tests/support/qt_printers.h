// SPDX-License-Identifier: GPL-3.0-or-later
// Readable GoogleTest messages for Qt values.
#pragma once

#include <QString>
#include <ostream>

// The text in quotes, with CR and LF spelt out so that a break is visible.
inline void PrintTo(const QString& text, std::ostream* out) {
  QString shown = text;
  shown.replace(QChar(u'\r'), QStringLiteral("\\r")).replace(QChar(u'\n'), QStringLiteral("\\n"));
  *out << '"' << shown.toStdString() << '"';
}

#include <QPoint>
#include <QRect>
#include <QSize>

inline void PrintTo(const QPoint& point, std::ostream* out) {
  *out << '(' << point.x() << ", " << point.y() << ')';
}
inline void PrintTo(const QSize& size, std::ostream* out) {
  *out << size.width() << 'x' << size.height();
}
inline void PrintTo(const QRect& rect, std::ostream* out) {
  *out << rect.width() << 'x' << rect.height() << " at (" << rect.x() << ", " << rect.y() << ')';
}
