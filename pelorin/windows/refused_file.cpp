// SPDX-License-Identifier: GPL-3.0-or-later
#include "refused_file.h"

#include <QString>

#include "db_errors.h"

namespace pelorin {

// Picks a title by the error's kind, the general one for a kind not singled out, and warns with
// the error's own text and the statement that nothing was changed, which holds only if the action
// wrote nothing before it failed.
void TellRefusedFile(QWidget* window, desk::Dialogs& dialogs, const gamedb::DbError& error) {
  QString title = QStringLiteral("Database file refused");
  if (error.Kind() == gamedb::DbErrorKind::Missing) {
    title = QStringLiteral("Database file missing");
  } else if (error.Kind() == gamedb::DbErrorKind::JournalPending ||
             error.Kind() == gamedb::DbErrorKind::JournalLeft) {
    title = QStringLiteral("Files being changed");
  } else if (error.Kind() == gamedb::DbErrorKind::WriteRefused) {
    title = QStringLiteral("Files cannot be written");
  }
  dialogs.Tell(window, desk::DbErrorText(error) + QStringLiteral("\nNothing was changed."), title,
               desk::MessageIcon::Warning);
}

}  // namespace pelorin
