// SPDX-License-Identifier: GPL-3.0-or-later
#include "recovery.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include "db_errors.h"
#include "journal.h"

namespace desk {

namespace {

// The verb belongs to the returned piece so that it agrees with the number: 1 gives "1 record
// was", 0 gives "0 records were" and 12 gives "12 records were". The caller's sentence adds just
// "put back".
QString Records(std::size_t count) {
  return count == 1 ? QStringLiteral("1 record was")
                    : QStringLiteral("%1 records were").arg(count);
}

// Both values go in through one call of arg, which fills the places in a single pass. With two
// chained calls, a file name that itself contained "%2" would be taken for the second place.
QString RestoredFileText(const gamedb::RestoredFile& file) {
  return QStringLiteral("In %1, %2 put back.")
      .arg(QFile::decodeName(file.name.c_str()), Records(file.writesPutBack));
}

QString Journal() { return QString::fromLatin1(gamedb::JournalFileName); }

// What keeps a journal left alone from being a trap: what it blocks, and how
// to be rid of it.
QString RemoveItText(const QString& folder) {
  return QStringLiteral("No change can be made to the files of this folder until it is gone: to "
                        "keep the files as they are, remove the file %1 from the folder %2.")
      .arg(Journal(), folder);
}

// Returns a piece of a sentence that starts with its verb, to follow "but it" in the
// ForeignJournal text. Write access for others is looked at first: when it is set, the owner's
// name alone does not tell who made the file, and the text says so.
QString OwnerText(const gamedb::FileOwner& owner) {
  const QString name = QString::fromLocal8Bit(owner.userName);
  return owner.othersMayWrite
             ? QStringLiteral("belongs to %1 and may be written by other users too").arg(name)
             : QStringLiteral("belongs to %1, neither the user running this program nor the "
                              "owner of the game's files")
                   .arg(name);
}

// Needs report.journalNotRemoved to be non-empty, since that text is the reason given after the
// colon; RecoveryText checks this before it calls.
QString JournalNotRemovedText(const gamedb::RecoveryReport& report, const QString& folder) {
  return QStringLiteral("The file %1 could not be removed from the folder %2: %3. Remove it "
                        "before the next change: until it is gone, no change can be made to the "
                        "files of this folder.")
      .arg(Journal(), folder, QString::fromLocal8Bit(report.journalNotRemoved));
}

// What was found in place of a journal or in it, with what to do; empty for
// a journal put back, or when there is nothing to tell.
QString LeftAloneText(const gamedb::RecoveryReport& report, const QString& folder) {
  // The switch has no default, so a compiler that warns about unhandled enumerators points at an
  // outcome added later. The return after it serves values outside the enumeration.
  switch (report.outcome) {
    case gamedb::RecoveryOutcome::NothingToRecover:
    case gamedb::RecoveryOutcome::JournalInUse:
    case gamedb::RecoveryOutcome::IncompleteJournalDeleted:
    case gamedb::RecoveryOutcome::PutBack:
      return {};
    case gamedb::RecoveryOutcome::NotOurJournal:
      // In this and the next cases arg binds tighter than +, so it fills the first literal alone.
      // RemoveItText is joined on already filled in, and a percent sign in the folder's path is
      // not read as a place to fill.
      return QStringLiteral(
                 "The folder %1 holds a file %2 that does not come from these programs: it names "
                 "files other than the game's, or is not made as their journals are. Nothing was "
                 "put back from it. ")
                 .arg(folder, Journal()) +
             RemoveItText(folder);
    case gamedb::RecoveryOutcome::ForeignJournal:
      return QStringLiteral(
                 "The folder %1 holds a journal %2 of a change cut short, but it %3, so anyone "
                 "may have made it. Nothing was put back from it. ")
                 .arg(folder, Journal(), OwnerText(report.owner)) +
             RemoveItText(folder);
    case gamedb::RecoveryOutcome::FilesChanged:
      return QStringLiteral(
                 "A change to the files in the folder %1 was cut short, but the files have "
                 "changed since (restored from a backup, for instance): %2 no longer holds what "
                 "that change read or wrote. Nothing was put back. ")
                 .arg(folder, QFile::decodeName(report.changedFile.c_str())) +
             RemoveItText(folder);
    case gamedb::RecoveryOutcome::OtherVersion:
      return QStringLiteral(
                 "The folder %1 holds a journal %2 of a change cut short that another version of "
                 "these programs wrote; this one cannot read it, so nothing was put back and it "
                 "was kept. Start the version that wrote it in this folder to undo that change. ")
                 .arg(folder, Journal()) +
             RemoveItText(folder);
    // What was found here need not be a file, so RemoveItText, which says "remove the file", does
    // not fit, and the advice is worded without that word.
    case gamedb::RecoveryOutcome::NotRegularJournal:
      return QStringLiteral("In the folder %1, %2 is not a file of these programs but %3. ")
                 .arg(folder, Journal(), QString::fromLatin1(gamedb::PathKindText(report.found))) +
             QStringLiteral("No change can be made to the files of this folder until it is gone: "
                            "remove %1 from the folder %2.")
                 .arg(Journal(), folder);
  }
  return {};
}

// Empty when there is nothing to tell.
QString RecoveryText(const gamedb::RecoveryReport& report, const QString& folder) {
  // One line for each thing to tell. A change put back in two files, whose journal then could not
  // be removed, gives four: the summary, one for each file, and the journal's.
  QStringList lines;
  switch (report.outcome) {
    case gamedb::RecoveryOutcome::IncompleteJournalDeleted:
      lines << QStringLiteral(
                   "A change to the files in the folder %1 was cut short before it had written "
                   "anything. No file was changed.")
                   .arg(folder);
      break;
    case gamedb::RecoveryOutcome::PutBack:
      lines << QStringLiteral("A change to the files in the folder %1 was cut short. It has been "
                              "undone: the files are as they were before it.")
                   .arg(folder);
      for (const gamedb::RestoredFile& file : report.files) lines << RestoredFileText(file);
      break;
    // Every other outcome has a complete text of its own, or none, so it returns at once and
    // journalNotRemoved is not looked at.
    default:
      return LeftAloneText(report, folder);
  }
  // Added to the outcome's lines, not put in their place: the files are in order even when the
  // journal stays behind.
  if (!report.journalNotRemoved.empty()) lines << JournalNotRemovedText(report, folder);
  return lines.join(QLatin1Char('\n'));
}

// Chooses the icon, not whether a box appears. It is false for NothingToRecover and JournalInUse
// too, but RecoverAndTell has returned on their empty text before it asks.
bool AllWell(const gamedb::RecoveryReport& report) {
  return (report.outcome == gamedb::RecoveryOutcome::PutBack ||
          report.outcome == gamedb::RecoveryOutcome::IncompleteJournalDeleted) &&
         report.journalNotRemoved.empty();
}

const QString RecoveryTitle = QStringLiteral("Interrupted Change");

// Read when a text is built, not when the recovery starts, so the process's current directory must
// not change between the two, or the box would name the wrong folder.
QString CurrentFolder() { return QDir::toNativeSeparators(QDir::currentPath()); }

}  // namespace

// The recovery runs before any text is made, so a DbError it throws leaves here with no box shown;
// RecoverAndTellGoingOn relies on that to show its own.
void RecoverAndTell(Dialogs& dialogs, QWidget* parent) {
  const gamedb::RecoveryReport report = gamedb::RecoverInterruptedWrites();
  const QString text = RecoveryText(report, CurrentFolder());
  if (text.isEmpty()) return;
  dialogs.Tell(parent, text, RecoveryTitle,
               AllWell(report) ? MessageIcon::Information : MessageIcon::Warning);
}

void RecoverAndTellGoingOn(Dialogs& dialogs, QWidget* parent) {
  try {
    RecoverAndTell(dialogs, parent);
  } catch (const gamedb::DbError& error) {
    // Three places filled in one pass, so a percent sign in the error's text cannot disturb the
    // journal's name after it. Exceptions other than DbError are not caught here and go on to the
    // caller.
    dialogs.Tell(parent,
                 QStringLiteral("A change to the files in the folder %1 was cut short, and it "
                                "could not be undone now:\n%2\nIts journal %3 stays, and no "
                                "change can be made to the files of this folder until it is "
                                "undone: choose the folder again with Set Path, or start the "
                                "program again, to try once more.")
                     .arg(CurrentFolder(), DbErrorText(error), Journal()),
                 RecoveryTitle, MessageIcon::Warning);
  }
}

}  // namespace desk
