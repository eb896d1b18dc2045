// frmMain, Repairer's only window: one button that repairs both player files
// of the current directory, counting the players down, and then ends the
// program.
#pragma once

#include <QPushButton>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "dialogs.h"
#include "label.h"
#include "yield.h"
#include "repair_pass.h"

namespace repairer {

class RepairWindow : public QWidget, public desk::ClosingFlag {
  Q_OBJECT
 public:
  explicit RepairWindow(desk::Dialogs& dialogs, QWidget* parent = nullptr);

 signals:
  // The window has closed, after the repair or by the user: the program ends.
  void finished();

 protected:
  // While the repair runs, a close is held until the current record is
  // written (the window is marked closing); the program then ends without
  // going on to the next record.
  void closeEvent(QCloseEvent* event) override;

 private:
  void FixClicked();
  // One file's pass, then the file is closed; false when a close of the
  // window stopped it.
  bool RepairAndClose(gamedb::DbFile& file, std::int16_t counterStart);
  Progress ShowPlayersLeft(std::int16_t playersLeft);
  void ShowLastPlayersLeft();
  void End();

  desk::Dialogs& dialogs_;
  bool running_ = false;
  std::optional<std::int16_t> playersLeft_;  // the counter's last value

  desk::Label* noticeLabel_;
  desk::Label* secondNoticeLabel_;
  desk::Label* playersLeftCaption_;
  desk::Label* playersLeftLabel_;
  QPushButton* fixButton_;
};

}  // namespace repairer
