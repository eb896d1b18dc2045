// SPDX-License-Identifier: GPL-3.0-or-later
// Pelorin: moves players between the clubs of a Garvo game world, shows its
// teams and edits its players, in the database files of its game folder.
#include <memory>

#include "game_folder.h"
#include "pelorin_app.h"
#include "program.h"

int main(int argc, char** argv) {
  // Chosen before the recovery, shown by the main menu's status line.
  pelorin::StartFolder startedIn = pelorin::StartFolder::AsStarted;
  return desk::RunProgram(
      argc, argv,
      {.name = QStringLiteral("Pelorin"),
       .description = QStringLiteral(
           "Moves players between clubs, shows teams and edits players of the Garvo game.\n"
           "Without FOLDER it starts in the current folder or, when that one has no\n"
           "tmdata.db1, in the game folder it remembers."),
       .desktopFileName = QStringLiteral("io.github.pelorin.Pelorin"),
       .folderArgument = QStringLiteral("FOLDER"),
       .folderArgumentHelp = QStringLiteral("The game folder to start in."),
       .chooseFolder =
           [&startedIn](bool folderNamed) {
             startedIn = pelorin::ChooseStartFolder(folderNamed);
           }},
      [&startedIn](desk::Dialogs& dialogs) {
        auto pelorin = std::make_unique<pelorin::PelorinApp>(dialogs);
        pelorin->Start(startedIn);
        return pelorin;
      });
}
