// SPDX-License-Identifier: GPL-3.0-or-later
// frmMain, Repairer's only window: one button that repairs both player files
// of the current directory, counting the players down, and then ends the
// program.
#pragma once

#include <QPushButton>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "dialogs.h"
#include "history_box.h"
#include "label.h"
#include "yield.h"
#include "repair_pass.h"

namespace repairer {

class RepairWindow : public QWidget, public desk::ClosingFlag {
  Q_OBJECT
 public:
  explicit RepairWindow(desk::Dialogs& dialogs, QWidget* parent = nullptr);

 signals:
  // The window has closed, after the repair or by the user: the program ends
  // with this status, 0 unless the repair was refused or stopped.
  void finished(int exitStatus);

 protected:
  // While the repair runs, a close is held until the current record is
  // handled (the window is marked closing); the file being repaired then
  // stays as it was before its pass, the user is told, and the program ends.
  void closeEvent(QCloseEvent* event) override;

 private:
  void FixClicked();
  // Both files' passes and their boxes; the program's exit status.
  int RepairBothFiles();
  // One file's pass, then the file is closed; false when a close of the
  // window stopped it.
  bool RepairAndClose(gamedb::DbFile& file, std::int16_t counterStart);
  Progress ShowPlayersLeft(std::int16_t playersLeft);
  // Which files the repair has changed so far, in a sentence.
  [[nodiscard]] QString WhatIsDone() const;
  // Tells that the repair stopped part way, and what it left; the exit status.
  int TellNotComplete();
  // Tells why a file could not be used, and what was done before.
  void TellRefused(const gamedb::DbError& error);
  void ShowLastPlayersLeft();
  void End(int exitStatus);

  desk::Dialogs& dialogs_;
  desk::HistoryTeller historyTeller_;
  bool running_ = false;
  bool firstFileRepaired_ = false;
  int exitStatus_ = 0;
  std::optional<std::int16_t> playersLeft_;  // the counter's last value

  desk::Label* noticeLabel_;
  desk::Label* secondNoticeLabel_;
  desk::Label* playersLeftCaption_;
  desk::Label* playersLeftLabel_;
  QPushButton* fixButton_;
};

}  // namespace repairer
