// Pelorin: moves players between the clubs of a Garvo game world, shows its
// teams and edits its players, in the database files of the current folder.
#include <QApplication>

#include "dialogs.h"
#include "guard.h"
#include "pelorin_app.h"

int main(int argc, char** argv) {
  desk::GuardedApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Pelorin"));
  // Ties the windows to the launcher and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("pelorin"));
  desk::RealDialogs dialogs;
  application.SetDialogs(&dialogs);

  pelorin::PelorinApp pelorin(dialogs);
  pelorin.Start();
  return QApplication::exec();
}
