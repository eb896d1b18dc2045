// SPDX-License-Identifier: GPL-3.0-or-later
// frmAbout: not modal; shown by every "&About" item, hidden by "&OK" or
// Escape.
#pragma once

#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace pelorin {

class AboutBox : public QWidget {
  Q_OBJECT
 public:
  AboutBox();
  // Makes the box visible (again) in front, with the focus on "&OK".
  void ShowInFront();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPushButton* okButton_;
};

}  // namespace pelorin
