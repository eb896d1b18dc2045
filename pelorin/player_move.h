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
  // The player the user chose: the roster's copy of his record, with the file
  // and position it was read from.
  gamedb::PlayerRef chosen;
  // The FROM club trimmed of spaces and SpacePadded to 35; compared over
  // prefixLength characters by the search.
  std::string fromKey;
  // The TO club trimmed of spaces: the new Club.
  std::string toText;
  std::size_t prefixLength = 0;
  // The files the search walks, in order; an empty name is skipped.
  gamedb::PlayerFilePair files;
};

struct MoveResult {
  std::string file;  // the file the rewritten record lies in
  gamedb::Position position;
};

// The record at the chosen player's kept position is rewritten when it still
// holds that player; otherwise the first record of the search is. None when
// neither exists: nothing has been written.
[[nodiscard]] std::optional<MoveResult> MovePlayerToClub(
    const MoveRequest& request, gamedb::PlatformFiles& platform = gamedb::RealPlatformFiles());

// The record holds the chosen player (LastName and FirstName equal in all
// their characters) and its Club agrees with the FROM key over n characters.
[[nodiscard]] bool IsSearchMatch(const gamedb::PlayerRecord& record,
                                 const gamedb::PlayerRecord& chosen, std::string_view fromKey,
                                 std::size_t n);

// Rewrites the record at the kept position with its Club set to the TO text,
// when it still holds the chosen player. False, nothing written, otherwise.
[[nodiscard]] bool RewriteAtKeptPosition(const gamedb::PlayerRef& chosen, std::string_view toText,
                                         gamedb::PlatformFiles& platform);

// Rewrites the first record of the file that IsSearchMatch accepts and ends
// the scan there; its position, or none when no record matched.
[[nodiscard]] std::optional<gamedb::Position> RewriteFirstMatch(
    std::string_view fileName, const gamedb::PlayerRecord& chosen, std::string_view fromKey,
    std::size_t n, std::string_view toText, gamedb::PlatformFiles& platform);

}  // namespace pelorin
