// SPDX-License-Identifier: GPL-3.0-or-later
#include "history_window.h"

#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "desk.h"
#include "pelorin_app.h"

namespace pelorin {

namespace {

// Seconds since 1970 in UTC, shown in the local time zone; the same entry reads differently on a
// machine in another zone.
QString TimeText(std::int64_t when) {
  return QDateTime::fromSecsSinceEpoch(when).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

}  // namespace

// One line of the list. The three parts are filled in by a single arg call, so a "%1" inside the
// stored words stays as it is.
QString HistoryLine(const gamedb::HistoryEntry& entry) {
  return QStringLiteral("%1   %2: %3")
      .arg(TimeText(entry.when), QString::fromStdString(entry.note.program),
           QString::fromUtf8(entry.note.words.data(),
                             static_cast<qsizetype>(entry.note.words.size())));
}

// Builds an empty window; ShowFolder gives it a folder and its entries. It has no parent, so it
// stands as a window of its own.
HistoryWindow::HistoryWindow(PelorinApp& app) : QWidget(nullptr, Qt::Window), app_(app) {
  setObjectName("frmHistory");
  setWindowTitle("History of Changes");

  folderLabel_ = desk::MakeLabel<QLabel>(this, "lblHistoryFolder");
  folderLabel_->setWordWrap(true);
  // Unsorted, so that row k remains entries_[k], which UndoChosen relies on.
  changeList_ = desk::MakeList(this, false, "lstHistory", "Changes, newest first");
  // With a buddy, the "&" in the label's text becomes a shortcut that moves the focus to the list.
  folderLabel_->setBuddy(changeList_);
  reachLabel_ = desk::MakeLabel<QLabel>(this, "lblHistoryReach");
  reachLabel_->setWordWrap(true);
  undoButton_ = desk::MakeButton(this, "cmdUndo", "&Undo This Change");
  undoButton_->setEnabled(false);
  closeButton_ = desk::MakeButton(this, "cmdClose", "&Close");

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(undoButton_);
  buttons->addStretch();
  buttons->addWidget(closeButton_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(desk::Twips(240), desk::Twips(240), desk::Twips(240),
                             desk::Twips(240));
  layout->addWidget(folderLabel_);
  layout->addWidget(changeList_, 1);
  layout->addWidget(reachLabel_);
  layout->addLayout(buttons);

  connect(changeList_, &desk::ListBox::chosen, this, &HistoryWindow::ApplyUndoRule);
  // Activating an entry does the same as the button; both end in UndoChosen, which reads the
  // chosen row itself.
  connect(changeList_, &desk::ListBox::activatedEntry, this, &HistoryWindow::UndoChosen);
  connect(undoButton_, &QPushButton::clicked, this, &HistoryWindow::UndoChosen);
  connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
  resize(desk::Twips(10200), desk::Twips(5400));
}

// Reads the folder's history afresh and refills the window, so it serves for the first showing and
// after an undo. In the second case `folder` is folder_ itself, and the assignment changes
// nothing.
void HistoryWindow::ShowFolder(const std::string& folder) {
  folder_ = folder;
  folderLabel_->setText(QStringLiteral("&Changes to %1, newest first:")
                            .arg(QDir::toNativeSeparators(QString::fromStdString(folder))));
  changeList_->clear();
  entries_.clear();
  gamedb::FolderHistory history;
  QString reach;
  try {
    gamedb::FolderFiles inFolder(folder);
    // If this throws, `history` keeps its initial empty value: the steps below then list nothing,
    // and the reason takes the place of the reach text.
    history = gamedb::ReadHistory(app_.HistoryPlace(folder), inFolder);
    reach = ReachText(history);
  } catch (const gamedb::DbError& error) {
    // Never a reason to stop: the window says why it lists nothing.
    reach =
        QStringLiteral("The history cannot be read: %1").arg(desk::FromLayerText(error.what()));
  }
  // The history runs from oldest to newest; reversed here, it puts the latest change in row 0.
  entries_.assign(history.entries.rbegin(), history.entries.rend());
  for (const gamedb::HistoryEntry& entry : entries_) changeList_->AddEntry(HistoryLine(entry));
  reachLabel_->setText(reach);
  // The refilled list may have no chosen row, so the button is set anew and does not keep its
  // state from the previous contents.
  ApplyUndoRule();
  // Told last, when the window is complete; no member is used after the call.
  if (!history.setAside.empty()) {
    app_.HistoryTeller().TellSetAside(this, app_.Dialogs(), history.setAside);
  }
}

// Four cases, from whether any entry is kept and whether older ones were let go. An empty history
// can thus mean either that nothing was changed yet or that all was dropped for size.
QString HistoryWindow::ReachText(const gamedb::FolderHistory& history) const {
  if (history.entries.empty()) {
    return history.olderLetGo ? QStringLiteral(
                                    "Older changes were let go to keep the history "
                                    "within 64 MB; none is kept now.")
                              : QStringLiteral("No change to this game folder is kept yet.");
  }
  // The front entry is the oldest; this order is that of `history`, the reverse of entries_.
  const QString since = TimeText(history.entries.front().when);
  if (history.olderLetGo) {
    return QStringLiteral(
               "The history reaches back to %1; older changes were let go to keep "
               "it within 64 MB.")
        .arg(since);
  }
  return QStringLiteral(
             "The history reaches back to %1, the first change kept for this "
             "folder.")
      .arg(since);
}

// A chosen row of 0 or more allows an undo; a negative one means that nothing is chosen.
void HistoryWindow::ApplyUndoRule() { undoButton_->setEnabled(changeList_->ChosenRow() >= 0); }

void HistoryWindow::UndoChosen() {
  const int row = changeList_->ChosenRow();
  if (row < 0 || static_cast<std::size_t>(row) >= entries_.size()) return;
  const QPointer<HistoryWindow> self(this);
  // A copy, since the entry must outlast the event loops run during Undo, in which entries_ may be
  // refilled or the window destroyed.
  const gamedb::HistoryEntry entry = entries_[static_cast<std::size_t>(row)];
  const bool undone = app_.Undo(this, folder_, entry);
  // The boxes run event loops of their own: the window may have gone.
  if (!self) return;
  // A successful undo changes the history, so it is read again; otherwise the list and its chosen
  // row stay as they are.
  if (undone) ShowFolder(folder_);
}

void HistoryWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace pelorin
