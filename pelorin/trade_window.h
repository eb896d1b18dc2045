// frmTva, the trade window: moves a player from one club to another.
#pragma once

#include <QMainWindow>

namespace pelorin {

class PelorinApp;

class TradeWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit TradeWindow(PelorinApp& app);
  // The window load: shows the window, then fills both club lists.
  void Load();
  // Set once the window is being closed; an operation paused in a yield
  // stops when it sees it.
  [[nodiscard]] bool IsClosing() const { return closing_; }
  void MarkClosing() { closing_ = true; }

 private:
  PelorinApp& app_;
  bool closing_ = false;
};

}  // namespace pelorin
