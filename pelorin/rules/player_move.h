// SPDX-License-Identifier: GPL-3.0-or-later
// Moving a player to another club: the rewrite of one record's Club field.
// Plain C++ over the database layer, so it runs and is measured without a
// window.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "gamedb.h"

namespace pelorin {

// The file name an AppState player-file field holds, without the spaces that
// fill it; empty while the field holds no name (NUL characters only).
[[nodiscard]] std::string HeldFileName(std::string_view field);

struct MoveRequest {
  // The player the user chose: the roster's copy of his record, with the
  // folder, file and position it was read from. The move reads and writes in
  // that folder only.
  gamedb::PlayerRef chosen;
  // The FROM club trimmed of spaces and SpacePadded to 35; compared over
  // prefixLength characters by the search.
  std::string fromKey;
  // The TO club trimmed of spaces: the new Club.
  std::string toText;
  std::size_t prefixLength = 0;
  // The files of the chosen player's folder the search walks, in order; an
  // empty name is skipped.
  gamedb::PlayerFilePair files;
  // What the history keeps of the move.
  gamedb::HistoryRequest history;
};

enum class MoveOutcome {
  Moved,
  // The kept position holds the player, but no longer at the club listed:
  // someone else changed him since. Nothing was written.
  RecordChanged,
  // Found neither at the kept position nor by the search. Nothing was written.
  NotFound
};

struct MoveResult {
  MoveOutcome outcome = MoveOutcome::NotFound;
  std::string file;  // for Moved: the file the rewritten record lies in
  gamedb::Position position{};
  gamedb::HistoryOutcome history;  // for Moved: whether the history kept it
};

// The record at the chosen player's kept position is rewritten when it still
// holds him at the club listed (SamePlayerAtSameClub). When it holds someone
// else, or nothing, the search rewrites the first record that holds him at
// the club listed and agrees with the FROM key; a player who has left that
// club is never moved. `wait` is called while another program's action
// holds the folder (gamedb::JournaledAction).
[[nodiscard]] MoveResult MovePlayerToClub(
    const MoveRequest& request, gamedb::PlatformFiles& platform = gamedb::RealPlatformFiles(),
    const gamedb::LockWait& wait = {});

}  // namespace pelorin
