#include "refused_file.h"

#include <QFile>
#include <QString>

namespace pelorin {

bool IsRefusedFile(const gamedb::DbError& error) {
  switch (error.Kind()) {
    case gamedb::DbErrorKind::Missing:
    case gamedb::DbErrorKind::Link:
    case gamedb::DbErrorKind::NotRegular:
    case gamedb::DbErrorKind::TooLarge:
    case gamedb::DbErrorKind::Shortened:
      return true;
    case gamedb::DbErrorKind::Platform:
    case gamedb::DbErrorKind::JournalPending:
      break;
  }
  return false;
}

void TellRefusedFile(QWidget* window, desk::Dialogs& dialogs, const gamedb::DbError& error) {
  const QString file = QFile::decodeName(error.FileName().c_str());
  const QString folder = QFile::decodeName(error.Folder().c_str());
  if (error.Kind() == gamedb::DbErrorKind::Missing) {
    dialogs.Tell(window,
                 "There is no database file " + file + " in the folder\n" + folder +
                     "\nNothing was changed.",
                 QStringLiteral("Database file missing"), desk::MessageIcon::Warning);
    return;
  }
  dialogs.Tell(window,
               "The database file " + file + " in the folder\n" + folder +
                   "\ncannot be used: " + QString::fromLocal8Bit(error.PlatformText()) +
                   ".\nNothing was changed.",
               QStringLiteral("Database file refused"), desk::MessageIcon::Warning);
}

}  // namespace pelorin
