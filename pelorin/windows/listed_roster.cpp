// SPDX-License-Identifier: GPL-3.0-or-later
#include "listed_roster.h"

namespace pelorin {

QString RecordChangedText(const QString& then) {
  // The boxes show "\r" as a line break, as the other boxes of these windows.
  return QStringLiteral("This player's record has changed since the roster was listed.\r") + then;
}

}  // namespace pelorin
