// SPDX-License-Identifier: GPL-3.0-or-later
#include "history_box.h"

#include <QDateTime>
#include <QDir>

#include "code_page.h"

namespace desk {

// Builds the request that goes with a change, and turns the outcome of one into warning boxes.
// Both texts of a request are stored as UTF-8. A HistoryTeller remembers that it has told of a
// change not kept, so one must live as long as that silence is to last.
gamedb::HistoryRequest ChangeRequest(const QString& program, const QString& words,
                                     std::int64_t when) {
  return {
      gamedb::DefaultHistoryRoot(), {program.toStdString(), words.toUtf8().toStdString()}, when};
}

gamedb::HistoryRequest ChangeRequest(const QString& program, const QString& words) {
  return ChangeRequest(program, words, QDateTime::currentSecsSinceEpoch());
}

void HistoryTeller::Tell(QWidget* parent, Dialogs& dialogs, const gamedb::HistoryOutcome& outcome) {
  // Stands before the early return, so a history set aside is told of even when the change was
  // kept or the other message has been shown; one outcome can bring both boxes in turn.
  if (!outcome.setAside.empty()) TellSetAside(parent, dialogs, outcome.setAside);
  if (outcome.kept != gamedb::HistoryKept::NotKept || toldNotKept_) return;
  // Set before the box opens: its event loop may run another change that fails, which must not
  // open a second box.
  toldNotKept_ = true;
  dialogs.Tell(parent,
               QStringLiteral("The change was made, but the history could not keep it, so it "
                              "cannot be undone later:\n%1\nOther changes the history cannot "
                              "keep are not told of again until the program starts anew.")
                   .arg(FromLayerText(outcome.reason)),
               QStringLiteral("Change Not Kept"), MessageIcon::Warning);
}

void HistoryTeller::TellSetAside(QWidget* parent, Dialogs& dialogs, const std::string& path) {
  dialogs.Tell(parent,
               QStringLiteral("The history of this game folder was damaged. It has been set "
                              "aside as\n%1\nand a new history begun.")
                   .arg(QDir::toNativeSeparators(QString::fromStdString(path))),
               QStringLiteral("History Set Aside"), MessageIcon::Warning);
}

}  // namespace desk
