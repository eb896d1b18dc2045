// The one place where a database-layer error escaping a handler is shown and
// ends the program.
#pragma once

#include <QApplication>

#include "dialogs.h"

namespace desk {

// A QApplication whose notify() catches gamedb::DbError: it shows the
// platform's text and the file name in a message box through `dialogs`, then
// ends the process with a non-zero status.
class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv);
  void SetDialogs(Dialogs* dialogs) { dialogs_ = dialogs; }
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  Dialogs* dialogs_ = nullptr;
};

}  // namespace desk
