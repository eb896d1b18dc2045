// SPDX-License-Identifier: GPL-3.0-or-later
#include "prepare_window.h"

#include <QCloseEvent>
#include <QColor>
#include <QFont>
#include <cstdlib>

#include "controls.h"
#include "db_errors.h"
#include "gamedb.h"
#include "history_box.h"
#include "preparation.h"
#include "twips_label.h"

namespace prepwell {

namespace {

const desk::LabelLook kExplainBlue{QColor(0x00, 0x00, 0x80), false, true};
const desk::LabelLook kExplainRed{QColor(0x80, 0x00, 0x00), false, true};

}  // namespace

PrepareWindow::PrepareWindow(desk::Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs) {
  setObjectName(QStringLiteral("frmEtt"));
  setWindowTitle(QStringLiteral("Prepwell v.1.9"));
  // A tool window has no task-bar entry; with a fixed size and only a close
  // button it has neither a sizing border nor minimise or maximise.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  // The places below were laid out for an 8-point face.
  QFont face = font();
  face.setPointSize(8);
  setFont(face);
  move(desk::Twips(3735), desk::Twips(3720));
  setFixedSize(desk::Twips(4395), desk::Twips(2010));

  noticeLabel_ = desk::MakeTwipsLabel(
      this, "lblExplain",
      QStringLiteral("This small program prepares the Garvo database file for the Pelorin. For "
                     "specific instructions on what this patch does, please refer to the "
                     "readme.txt."),
      kExplainBlue, {240, 240, 3975, 615});
  secondNoticeLabel_ = desk::MakeTwipsLabel(
      this, "lblExplain2",
      QStringLiteral("Please make sure that this program is situated in the same directory as "
                     "the database files."),
      kExplainRed, {240, 1080, 2655, 615});

  patchButton_ =
      desk::MakeOnlyButton(this, "cmdPatch", QStringLiteral("Patch Me!"), {3120, 1320, 975, 495});
  connect(patchButton_, &QPushButton::clicked, this, &PrepareWindow::PatchClicked);
}

void PrepareWindow::closeEvent(QCloseEvent* event) {
  if (running_) {
    event->ignore();
    return;
  }
  event->accept();
  emit finished(exitStatus_);
}

void PrepareWindow::PatchClicked() {
  // The button stays enabled and the preparation yields twice: a press then
  // arrives here while it is paused, and starts nothing.
  if (running_) return;
  running_ = true;
  // Closing is refused while running_, so the window outlives both yields
  // and the preparation always runs to its end.
  noticeLabel_->SetTextAndNotify(QStringLiteral(
      "The patch is now removing the short name for AC Milan. This will NOT affect the game in "
      "any way. The patch also adds a new team"));
  desk::YieldToEvents();

  PreparationOutcome outcome = PreparationOutcome::TeamFileTooShort;
  const gamedb::HistoryRequest history =
      desk::ChangeRequest(QStringLiteral("Prepwell"), QStringLiteral("Prepwell's run"));
  gamedb::HistoryOutcome kept;
  try {
    outcome = PrepareDatabase(
        [this] {
          secondNoticeLabel_->SetTextAndNotify(QStringLiteral(
              "Now the patch corrects the spelling of a team, this might take a while."));
          desk::YieldToEvents();
        },
        gamedb::RealPlatformFiles(),
        [] {
          // The window refuses to close while it runs: the wait goes on.
          desk::YieldToEvents();
          return true;
        },
        &history, &kept);
  } catch (const gamedb::DbError& error) {
    if (!desk::IsFileRefusal(error)) throw;
    TellNotPossible(desk::DbErrorText(error));
    return;
  }
  switch (outcome) {
    case PreparationOutcome::TeamFileTooShort:
      TellNotPossible(QStringLiteral(
          "The team file tmdata.db1 in this folder is too short for this preparation."));
      return;
    case PreparationOutcome::Prepared:
      break;
  }
  desk::HistoryTeller().Tell(this, dialogs_, kept);
  dialogs_.Tell(this, QStringLiteral("The files have been prepared \nfor use with the Pelorin."),
                QStringLiteral("Patching Completed"), desk::MessageIcon::Information);
  End(EXIT_SUCCESS);
}

void PrepareWindow::TellNotPossible(const QString& why) {
  dialogs_.Tell(this, why + QStringLiteral("\nNothing was changed."),
                QStringLiteral("Patching Not Possible"), desk::MessageIcon::Warning);
  End(EXIT_FAILURE);
}

void PrepareWindow::End(int exitStatus) {
  running_ = false;
  exitStatus_ = exitStatus;
  close();
}

}  // namespace prepwell
