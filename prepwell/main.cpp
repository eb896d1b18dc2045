// SPDX-License-Identifier: GPL-3.0-or-later
// Prepwell: prepares the game's database in the folder it is started in.
#include <QCoreApplication>
#include <memory>

#include "prepare_window.h"
#include "controls.h"
#include "program.h"

int main(int argc, char** argv) {
  // The window ends the program itself, with its own status, when it closes.
  return desk::RunProgram(
      argc, argv, {.name = QStringLiteral("Prepwell"),
       .description = QStringLiteral(
           "Prepares the database of the Garvo game in the current folder, once."),
       .quitOnLastWindowClosed = false},
      [](desk::Dialogs& dialogs) {
        auto window = std::make_unique<prepwell::PrepareWindow>(dialogs);
        QObject::connect(window.get(), &prepwell::PrepareWindow::finished,
                         [](int exitStatus) { QCoreApplication::exit(exitStatus); });
        desk::ShowActive(window.get());
        return window;
      });
}
