// frmTre, the team window: team view, player view and player editing.
#pragma once

#include <QMainWindow>

namespace pelorin {

class PelorinApp;

class TeamWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit TeamWindow(PelorinApp& app);
  // Open: the initial state, then the team list (GetATeam). The window is
  // shown by the caller once Open has finished.
  void Open();
  [[nodiscard]] bool IsClosing() const { return closing_; }
  void MarkClosing() { closing_ = true; }

 private:
  PelorinApp& app_;
  bool closing_ = false;
};

}  // namespace pelorin
