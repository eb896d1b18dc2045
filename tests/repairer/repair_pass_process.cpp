// SPDX-License-Identifier: GPL-3.0-or-later
// Repairer's two passes over the player files of a folder, without a window:
// the process that killed_pass_test ends with SIGKILL part way.
//
//   repair_pass_process FOLDER
#include <cstdio>
#include <filesystem>

#include "gamedb.h"
#include "repair_pass.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  std::filesystem::current_path(argv[1]);
  const std::pair<const char*, std::int16_t> passes[] = {
      {gamedb::PlayerFile1, repairer::PlayerFile1CounterStart},
      {gamedb::PlayerFile2, repairer::PlayerFile2CounterStart}};
  for (const auto& [name, counterStart] : passes) {
    gamedb::DbFile file =
        gamedb::OpenDbFile(name, gamedb::RealPlatformFiles(), gamedb::Access::ReadWrite);
    (void)repairer::RepairPlayerFile(file, counterStart,
                                     [](std::int16_t) { return repairer::Progress::GoOn; });
    gamedb::CloseDbFile(file);
  }
  return 0;
}
