// SPDX-License-Identifier: GPL-3.0-or-later
// Repairer: mends the player files of the folder it is started in.
#include <QCoreApplication>
#include <memory>

#include "controls.h"
#include "program.h"
#include "repair_window.h"

int main(int argc, char** argv) {
  // The window ends the program itself, with its own status, when it closes.
  return desk::RunProgram(
      argc, argv, {.name = QStringLiteral("Repairer"),
       .description = QStringLiteral(
           "Mends the player files of the Garvo game in the current folder."),
       .quitOnLastWindowClosed = false},
      [](desk::Dialogs& dialogs) {
        auto window = std::make_unique<repairer::RepairWindow>(dialogs);
        QObject::connect(window.get(), &repairer::RepairWindow::finished,
                         [](int exitStatus) { QCoreApplication::exit(exitStatus); });
        desk::ShowActive(window.get());
        return window;
      });
}
