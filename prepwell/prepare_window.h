// SPDX-License-Identifier: GPL-3.0-or-later
// frmEtt, Prepwell's only window: one button that prepares the database of
// the current directory, and then ends the program.
#pragma once

#include <QPushButton>
#include <QWidget>

#include "dialogs.h"
#include "label.h"
#include "yield.h"

namespace prepwell {

class PrepareWindow : public QWidget {
  Q_OBJECT
 public:
  explicit PrepareWindow(desk::Dialogs& dialogs, QWidget* parent = nullptr);

 signals:
  // The window has closed: the program ends with this status, 0 unless the
  // preparation could not be made.
  void finished(int exitStatus);

 protected:
  // Refused while the preparation runs; it is short and ends the program
  // itself.
  void closeEvent(QCloseEvent* event) override;

 private:
  void PatchClicked();
  // Tells why the preparation could not be made, then ends with failure.
  void TellNotPossible(const QString& why);
  void End(int exitStatus);

  desk::Dialogs& dialogs_;
  bool running_ = false;
  int exitStatus_ = 0;

  desk::Label* noticeLabel_;
  desk::Label* secondNoticeLabel_;
  QPushButton* patchButton_;
};

}  // namespace prepwell
