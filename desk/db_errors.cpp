// SPDX-License-Identifier: GPL-3.0-or-later
#include "db_errors.h"

#include <QDir>
#include <QFile>

#include "journal.h"

namespace desk {

// Sorts database errors for the windows and words them for the user. IsFileRefusal separates the
// kinds that concern a file or its journal from a general platform error, and DbErrorText picks a
// sentence by the same kind. Neither switch has a default, so a compiler can warn when a new kind
// is left out of one; until it is added, it counts as no refusal and gets the closing sentence.
bool IsFileRefusal(const gamedb::DbError& error) {
  switch (error.Kind()) {
    case gamedb::DbErrorKind::Missing:
    case gamedb::DbErrorKind::Link:
    case gamedb::DbErrorKind::NotRegular:
    case gamedb::DbErrorKind::TooLarge:
    case gamedb::DbErrorKind::Shortened:
    case gamedb::DbErrorKind::JournalPending:
    case gamedb::DbErrorKind::JournalLeft:
    case gamedb::DbErrorKind::Replaced:
    case gamedb::DbErrorKind::ReadRefused:
    case gamedb::DbErrorKind::WriteRefused:
      return true;
    case gamedb::DbErrorKind::Platform:
      break;
  }
  return false;
}

QString DbErrorText(const gamedb::DbError& error) {
  const QString file = QFile::decodeName(error.FileName().c_str());
  const QString folder = QDir::toNativeSeparators(QFile::decodeName(error.Folder().c_str()));
  const QString platformText = QString::fromLocal8Bit(error.PlatformText());
  switch (error.Kind()) {
    case gamedb::DbErrorKind::Platform:
      return file + QStringLiteral(": ") + platformText;
    case gamedb::DbErrorKind::Missing:
      // The arguments go in together, in one pass, so a file or folder name that itself contains
      // %1 is shown as it is.
      return QStringLiteral("There is no file %1 in the folder %2.").arg(file, folder);
    case gamedb::DbErrorKind::JournalPending:
      // For the journal kinds the error's file name is the journal, so the folder comes first in
      // the arguments and %2 names the journal.
      return QStringLiteral(
                 "Another program is changing the files in the folder %1 (its journal %2 is "
                 "there). Try again once it has finished.")
          .arg(folder, file);
    case gamedb::DbErrorKind::JournalLeft:
      return QStringLiteral(
                 "The folder %1 holds the journal %2 of an interrupted change that was not put "
                 "back, so nothing can be written there. Start the program again to have it put "
                 "back; if it is told that it cannot be, remove %2 from that folder.")
          .arg(folder, file);
    case gamedb::DbErrorKind::ReadRefused:
      return QStringLiteral("%1 in the folder %2 cannot be read: %3.")
          .arg(file, folder, platformText);
    case gamedb::DbErrorKind::WriteRefused:
      // A refusal on the journal itself concerns the whole folder, since no file can be changed
      // without it, so the sentence leads with the folder instead of one file.
      if (error.FileName() == gamedb::JournalFileName) {
        return QStringLiteral(
                   "Nothing can be written in the folder %1: the journal %2, which every change "
                   "makes beside the files first, cannot be created there: %3.")
            .arg(folder, file, platformText);
      }
      return QStringLiteral("%1 in the folder %2 cannot be written: %3.")
          .arg(file, folder, platformText);
    case gamedb::DbErrorKind::Replaced:
      return QStringLiteral(
                 "%1 in the folder %2 is no longer the file that was read: it was replaced, or "
                 "its folder was, since.")
          .arg(file, folder);
    // These kinds have no sentence of their own: they leave the switch for the one below, where
    // the platform text alone tells them apart.
    case gamedb::DbErrorKind::Link:
    case gamedb::DbErrorKind::NotRegular:
    case gamedb::DbErrorKind::TooLarge:
    case gamedb::DbErrorKind::Shortened:
      break;
  }
  return QStringLiteral("%1 in the folder %2 cannot be used: %3.").arg(file, folder, platformText);
}

}  // namespace desk
