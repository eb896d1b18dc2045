// SPDX-License-Identifier: GPL-3.0-or-later
// The one place where a database-layer error escaping a handler is shown and
// ends the program.
#pragma once

#include <QApplication>
#include <exception>
#include <functional>

#include "dialogs.h"

namespace desk {

// A QApplication whose notify() catches gamedb::DbError: it shows the
// platform's text and the file name (a refusal of the layer in plain
// sentences, desk::DbErrorText) in a message box through `dialogs`, then
// ends the process with a non-zero status. Any other std::exception escaping
// a handler is shown by its what() and ends the process the same way. The
// end is immediate (no destructors run), so no handler paused in a yield
// below the failing one goes on.
class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv);
  void SetDialogs(Dialogs* dialogs) { dialogs_ = dialogs; }
  bool notify(QObject* receiver, QEvent* event) override;
  // Runs a step outside the event loop (before the first window) under the
  // same guard.
  void RunGuarded(const std::function<void()>& step);

 private:
  // Shows the error with the application's name as title, then ends the
  // process.
  [[noreturn]] void EndWithError(const std::exception& error);

  Dialogs* dialogs_ = nullptr;
  bool ending_ = false;
};

}  // namespace desk
