// SPDX-License-Identifier: GPL-3.0-or-later
#include "change_words.h"

#include <QStringList>

#include "code_page.h"

namespace pelorin {

namespace {

QString Clean(std::string_view raw) { return desk::FromCp1252(gamedb::CleanText(raw)); }

// Compares the texts as the user reads them: two raw values that clean to the same text add
// nothing, even when the edit is flagged as changed.
void AddChange(QStringList& changes, const char* what, const QString& from, const QString& to) {
  if (from != to) changes << QStringLiteral("%1 %2 → %3").arg(QLatin1String(what), from, to);
}

}  // namespace

QString MoveWords(const gamedb::PlayerRecord& player, const QString& fromClub,
                  const QString& toClub) {
  // All three texts go in with a single arg call, so a percent sign followed by a digit in a name
  // is not taken for a placeholder.
  return QStringLiteral("Moved %1 from %2 to %3")
      .arg(Clean(player.LastName()), fromClub.trimmed(), toClub.trimmed());
}

// Both the flag and a visible difference are needed for an edit to be listed, always in the order
// of the tests below.
QString EditWords(const gamedb::PlayerRecord& shown, const PendingEdits& edits) {
  namespace field = gamedb::player_field;
  QStringList changes;
  if (edits.firstNameChanged) {
    AddChange(changes, "first name", Clean(shown.FirstName()), Clean(edits.firstName));
  }
  if (edits.lastNameChanged) {
    AddChange(changes, "last name", Clean(shown.LastName()), Clean(edits.lastName));
  }
  if (edits.nationalityChanged) {
    AddChange(changes, "nationality", Clean(shown.RawView(field::Nationality)),
              Clean(edits.nationality));
  }
  if (edits.capsChanged) {
    AddChange(changes, "caps", QString::number(shown.Byte(field::Caps)),
              QString::number(edits.caps));
  }
  if (edits.goalsChanged) {
    AddChange(changes, "goals", QString::number(shown.Byte(field::Goals)),
              QString::number(edits.goals));
  }
  const QString edited = QStringLiteral("Edited %1").arg(Clean(shown.LastName()));
  // With no visible difference the words end after the name, as in "Edited Bok", without a colon.
  return changes.isEmpty() ? edited
                           : edited + QStringLiteral(": ") + changes.join(QStringLiteral(", "));
}

}  // namespace pelorin
