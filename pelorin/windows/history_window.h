// SPDX-License-Identifier: GPL-3.0-or-later
// frmHistory: the changes kept for a game folder, newest first, with the
// program and the time of each, and the undo of the one chosen.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "gamedb.h"

class QLabel;
class QPushButton;

namespace desk {
class ListBox;
}  // namespace desk

namespace pelorin {

class PelorinApp;

class HistoryWindow : public QWidget {
  Q_OBJECT
 public:
  explicit HistoryWindow(PelorinApp& app);

  // Reads the folder's history afresh and lists its changes.
  void ShowFolder(const std::string& folder);
  // The changes as listed, line by line: newest first.
  [[nodiscard]] const std::vector<gamedb::HistoryEntry>& Entries() const { return entries_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void UndoChosen();
  // Undo This Change enabling rule: a change is chosen.
  void ApplyUndoRule();
  // How far back the history reaches, in a sentence.
  [[nodiscard]] QString ReachText(const gamedb::FolderHistory& history) const;

  PelorinApp& app_;
  std::string folder_;
  std::vector<gamedb::HistoryEntry> entries_;

  QLabel* folderLabel_ = nullptr;
  desk::ListBox* changeList_ = nullptr;
  QLabel* reachLabel_ = nullptr;
  QPushButton* undoButton_ = nullptr;
  QPushButton* closeButton_ = nullptr;
};

// A line of the list: "2026-12-11 14:50   Pelorin: Moved ...", the time local.
[[nodiscard]] QString HistoryLine(const gamedb::HistoryEntry& entry);

}  // namespace pelorin
