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
