// SPDX-License-Identifier: GPL-3.0-or-later
// Pelorin: moves players between the clubs of a Garvo game world, shows its
// teams and edits its players, in the database files of the current folder.
#include <memory>

#include "pelorin_app.h"
#include "program.h"

int main(int argc, char** argv) {
  return desk::RunProgram(argc, argv, {.name = QStringLiteral("Pelorin"),
                                       .description = QStringLiteral(
                                           "Moves players between clubs, shows teams and "
                                           "edits players of the Garvo game in the current "
                                           "folder."),
                                       .desktopFileName =
                                           QStringLiteral("io.github.pelorin.Pelorin")},
                          [](desk::Dialogs& dialogs) {
                            auto pelorin = std::make_unique<pelorin::PelorinApp>(dialogs);
                            pelorin->Start();
                            return pelorin;
                          });
}
