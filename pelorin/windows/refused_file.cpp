#include "refused_file.h"

#include <QString>

#include "db_errors.h"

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
  const QString title = error.Kind() == gamedb::DbErrorKind::Missing
                            ? QStringLiteral("Database file missing")
                            : QStringLiteral("Database file refused");
  dialogs.Tell(window, desk::DbErrorText(error) + QStringLiteral("\nNothing was changed."), title,
               desk::MessageIcon::Warning);
}

}  // namespace pelorin
