// SPDX-License-Identifier: GPL-3.0-or-later
// frmSplash: shown at start until the user clicks it, or presses Enter,
// Space or Escape.
#pragma once

#include <QWidget>

namespace pelorin {

class PelorinApp;

class SplashWindow : public QWidget {
  Q_OBJECT
 public:
  explicit SplashWindow(PelorinApp& app);

 protected:
  // A click anywhere on it, its picture or its labels closes it: the
  // children let the mouse through to the window.
  void mouseReleaseEvent(QMouseEvent* event) override;
  // The keys that close it, so that a keyboard alone gets past it.
  void keyPressEvent(QKeyEvent* event) override;
  // Without title-bar buttons the window manager can still close it (Alt+F4
  // on some desktops); that counts as the click, so the main menu appears.
  void closeEvent(QCloseEvent* event) override;

 private:
  PelorinApp& app_;
};

}  // namespace pelorin
