// SPDX-License-Identifier: GPL-3.0-or-later
#include "recovery.h"

#include <QDir>
#include <QStringList>

#include "code_page.h"
#include "journal.h"

namespace desk {

namespace {

QString Records(std::size_t count) {
  return count == 1 ? QStringLiteral("1 record was")
                    : QStringLiteral("%1 records were").arg(count);
}

QString RestoredFileText(const gamedb::RestoredFile& file) {
  const QString name = FromLayerText(file.name);
  if (file.missing) {
    return QStringLiteral("%1 is no longer in the folder, so nothing was put back into it.")
        .arg(name);
  }
  QString text = QStringLiteral("In %1, %2 put back.").arg(name, Records(file.writesPutBack));
  if (file.writesPastEnd > 0) {
    text += QStringLiteral(" The file has become shorter since: %1 past its end and left alone.")
                .arg(Records(file.writesPastEnd));
  }
  return text;
}

bool AllPutBack(const gamedb::RecoveryReport& report) {
  for (const gamedb::RestoredFile& file : report.files) {
    if (file.missing || file.writesPastEnd > 0) return false;
  }
  return true;
}

// Empty when there is nothing to tell.
QString RecoveryText(const gamedb::RecoveryReport& report, const QString& folder) {
  switch (report.outcome) {
    case gamedb::RecoveryOutcome::NothingToRecover:
    case gamedb::RecoveryOutcome::JournalInUse:
      return {};
    case gamedb::RecoveryOutcome::IncompleteJournalDeleted:
      return QStringLiteral(
                 "A change to the files in the folder %1 was cut short before it had written "
                 "anything. No file was changed.")
          .arg(folder);
    case gamedb::RecoveryOutcome::NotOurJournal:
      return QStringLiteral(
                 "The folder %1 holds a file %2 that names files other than the game's, so it "
                 "does not come from these programs. Nothing was put back from it, and no change "
                 "can be made to the files of this folder until it is removed.")
          .arg(folder, QString::fromLatin1(gamedb::JournalFileName));
    case gamedb::RecoveryOutcome::PutBack:
      break;
  }
  QStringList lines{
      AllPutBack(report)
          ? QStringLiteral("A change to the files in the folder %1 was cut short. It has been "
                           "undone: the files are as they were before it.")
                .arg(folder)
          : QStringLiteral("A change to the files in the folder %1 was cut short. What it had "
                           "written has been put back wherever the files still hold it.")
                .arg(folder)};
  for (const gamedb::RestoredFile& file : report.files) lines << RestoredFileText(file);
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

void RecoverAndTell(Dialogs& dialogs, QWidget* parent) {
  const gamedb::RecoveryReport report = gamedb::RecoverInterruptedWrites();
  const QString text = RecoveryText(report, QDir::toNativeSeparators(QDir::currentPath()));
  if (text.isEmpty()) return;
  dialogs.Tell(parent, text, QStringLiteral("Interrupted Change"),
               AllPutBack(report) && report.outcome != gamedb::RecoveryOutcome::NotOurJournal
                   ? MessageIcon::Information
                   : MessageIcon::Warning);
}

}  // namespace desk
