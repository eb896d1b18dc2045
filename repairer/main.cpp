// Repairer: mends the player files of the folder it is started in.
#include <QCoreApplication>
#include <memory>

#include "program.h"
#include "repair_window.h"

int main(int argc, char** argv) {
  // The window ends the program itself, with its own status, when it closes.
  return desk::RunProgram(
      argc, argv, {.name = QStringLiteral("Repairer"), .quitOnLastWindowClosed = false},
      [](desk::Dialogs& dialogs) {
        auto window = std::make_unique<repairer::RepairWindow>(dialogs);
        QObject::connect(window.get(), &repairer::RepairWindow::finished,
                         [](int exitStatus) { QCoreApplication::exit(exitStatus); });
        window->show();
        return window;
      });
}
