// SPDX-License-Identifier: GPL-3.0-or-later
#include "current_folder.h"

#include <QDir>
#include <QFileInfo>

namespace desk {

// Tries the change first and looks for the reason only after a failure: an empty or missing
// folder, then something that is no folder; whatever remains is told as denied permission.
QString MakeFolderCurrent(const QString& folder) {
  if (!folder.isEmpty() && QDir::setCurrent(folder)) return {};
  const QString shown = QDir::toNativeSeparators(folder);
  const QFileInfo info(folder);
  if (folder.isEmpty() || !info.exists()) {
    return QStringLiteral("The folder %1 does not exist.").arg(shown);
  }
  if (!info.isDir()) return QStringLiteral("%1 is not a folder.").arg(shown);
  return QStringLiteral("The folder %1 cannot be opened: permission denied.").arg(shown);
}

}  // namespace desk
