// Repairer: mends the player files of the folder it is started in.
#include <QCoreApplication>

#include "desk.h"
#include "dialogs.h"
#include "guard.h"
#include "repair_window.h"

int main(int argc, char** argv) {
  desk::UseQtEventDispatcher();
  desk::GuardedApplication app(argc, argv);
  desk::RealDialogs dialogs;
  app.SetDialogs(&dialogs);
  // The window ends the program itself, when it closes.
  QGuiApplication::setQuitOnLastWindowClosed(false);

  repairer::RepairWindow window(dialogs);
  QObject::connect(&window, &repairer::RepairWindow::finished, &app,
                   [] { QCoreApplication::exit(0); });
  window.show();
  return QCoreApplication::exec();
}
