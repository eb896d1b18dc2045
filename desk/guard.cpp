#include "guard.h"

#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "db_file.h"

namespace desk {

namespace {

QString ErrorText(const gamedb::DbError& error) {
  return QFile::decodeName(error.FileName().c_str()) + QStringLiteral(": ") +
         QString::fromLocal8Bit(error.PlatformText());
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
  } catch (const gamedb::DbError& error) {
    EndWithMessage(ErrorText(error));
  } catch (const std::exception& error) {
    EndWithMessage(QString::fromLocal8Bit(error.what()));
  }
}

void GuardedApplication::EndWithMessage(const QString& text) {
  // An error raised while the box of an earlier one is open ends at once:
  // the first message is the one that counts.
  if (ending_) EndNow();
  ending_ = true;
  RealDialogs realDialogs;
  Dialogs& dialogs = dialogs_ != nullptr ? *dialogs_ : realDialogs;
  dialogs.Tell(nullptr, text, applicationName(), MessageIcon::Warning);
  EndNow();
}

}  // namespace desk
