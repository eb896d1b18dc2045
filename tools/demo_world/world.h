// SPDX-License-Identifier: GPL-3.0-or-later
// The demo world: an invented game world and its three database files.
//
// Every name in it is invented, except the club whose players Prepwell
// renames. The same scale always gives the same bytes: every choice comes
// from one generator with a fixed seed. The world is laid out as the programs
// expect the game's own: England's players from player record 349 on (the
// player lookup starts there), an Italian club with a short name at team
// record 565 and a spare Swedish record at 1056 (Prepwell's fixed places).
#pragma once

#include <filesystem>
#include <vector>

#include "gamedb.h"

namespace demo_world {

// Positions are 32-bit: the largest player file must stay below 2 GiB.
inline constexpr int MaxScale = 3000;

struct World {
  std::vector<gamedb::TeamRecord> teams;
  std::vector<gamedb::PlayerRecord> firstFile;
  std::vector<gamedb::PlayerRecord> secondFile;
};

// Scale 1 is about 1,100 teams and 5,600 players; N gives N times as many.
[[nodiscard]] World MakeWorld(int scale);

// Writes the three files into `folder`, creating it when missing. Throws,
// writing no file, when one of them is there and is not a demo world's: that
// is someone's game.
void WriteWorld(const std::filesystem::path& folder, const World& world, int scale);

}  // namespace demo_world
