// Prepwell: prepares the game's database in the folder it is started in.
#include <QCoreApplication>

#include "desk.h"
#include "dialogs.h"
#include "guard.h"
#include "prepare_window.h"

int main(int argc, char** argv) {
  desk::UseQtEventDispatcher();
  desk::GuardedApplication app(argc, argv);
  desk::RealDialogs dialogs;
  app.SetDialogs(&dialogs);
  // The window ends the program itself, with its own status, when it closes.
  QGuiApplication::setQuitOnLastWindowClosed(false);

  prepwell::PrepareWindow window(dialogs);
  QObject::connect(&window, &prepwell::PrepareWindow::finished, &app,
                   [](int exitStatus) { QCoreApplication::exit(exitStatus); });
  window.show();
  return QCoreApplication::exec();
}
