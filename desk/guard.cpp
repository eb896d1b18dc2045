// SPDX-License-Identifier: GPL-3.0-or-later
#include "guard.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "code_page.h"
#include "db_errors.h"
#include "db_file.h"

namespace desk {

namespace {

QString ErrorText(const std::exception& error) {
  if (const auto* dbError = dynamic_cast<const gamedb::DbError*>(&error)) {
    return DbErrorText(*dbError);
  }
  return FromLayerText(error.what());
}

// Ends the process now, with no clean-up. std::exit would run the static
// destructors (Qt's among them) while the application, its windows and
// perhaps a nested event loop are still alive on the stack, which can crash
// or hang on the way out. The database layer keeps no buffer of its own:
// every write has already gone to the system, which keeps it. Only the
// standard streams are flushed, so that nothing written to them is lost.
[[noreturn]] void EndNow() {
  std::fflush(nullptr);
  std::_Exit(EXIT_FAILURE);
}

}  // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    EndWithError(error);
  }
}

void GuardedApplication::RunGuarded(const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& error) {
    EndWithError(error);
  }
}

void GuardedApplication::EndWithError(const std::exception& error) {
  // An error raised while the box of an earlier one is open ends at once:
  // the first message is the one that counts.
  if (ending_) EndNow();
  ending_ = true;
  RealDialogs realDialogs;
  Dialogs& dialogs = dialogs_ != nullptr ? *dialogs_ : realDialogs;
  dialogs.Tell(nullptr, ErrorText(error), applicationName(), MessageIcon::Warning);
  EndNow();
}

}  // namespace desk
