// SPDX-License-Identifier: GPL-3.0-or-later
#include "db_errors.h"

#include <QDir>

#include "code_page.h"

namespace desk {

bool IsFileRefusal(const gamedb::DbError& error) {
  switch (error.Kind()) {
    case gamedb::DbErrorKind::Missing:
    case gamedb::DbErrorKind::Link:
    case gamedb::DbErrorKind::NotRegular:
    case gamedb::DbErrorKind::TooLarge:
    case gamedb::DbErrorKind::Shortened:
    case gamedb::DbErrorKind::JournalPending:
      return true;
    case gamedb::DbErrorKind::Platform:
      break;
  }
  return false;
}

QString DbErrorText(const gamedb::DbError& error) {
  const QString file = FromLayerText(error.FileName());
  const QString folder = QDir::toNativeSeparators(FromLayerText(error.Folder()));
  const QString platformText = FromLayerText(error.PlatformText());
  switch (error.Kind()) {
    case gamedb::DbErrorKind::Platform:
      return file + QStringLiteral(": ") + platformText;
    case gamedb::DbErrorKind::Missing:
      return QStringLiteral("There is no file %1 in the folder %2.").arg(file, folder);
    case gamedb::DbErrorKind::JournalPending:
      return QStringLiteral(
                 "Another program is changing the files in the folder %1, or a change to them "
                 "was cut short and has not been undone yet.\nClose the other program, then start "
                 "this one again: before anything else, it undoes a change that was cut short.")
          .arg(folder);
    case gamedb::DbErrorKind::Link:
    case gamedb::DbErrorKind::NotRegular:
    case gamedb::DbErrorKind::TooLarge:
    case gamedb::DbErrorKind::Shortened:
      break;
  }
  return QStringLiteral("%1 in the folder %2 cannot be used: %3.").arg(file, folder, platformText);
}

}  // namespace desk
