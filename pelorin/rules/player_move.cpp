#include "player_move.h"

namespace pelorin {

using gamedb::PlayerRecord;
using gamedb::Position;

std::string HeldFileName(std::string_view field) { return gamedb::CleanText(field); }

namespace {

// The record holds the chosen player (LastName and FirstName equal in all
// their characters) and its Club agrees with the FROM key over n characters.
bool IsSearchMatch(const PlayerRecord& record, const PlayerRecord& chosen, std::string_view fromKey,
                   std::size_t n) {
  return gamedb::SamePlayer(record, chosen) && gamedb::ClubMatches(record, fromKey, n);
}

// Rewrites the record at the kept position with its Club set to the TO text,
// when it still holds the chosen player. False, nothing written, otherwise.
bool RewriteAtKeptPosition(const gamedb::PlayerRef& chosen, std::string_view toText,
                           gamedb::PlatformFiles& platform) {
  if (chosen.file.empty()) return false;
  gamedb::DbFile file = gamedb::OpenDbFile(chosen.file, platform);
  gamedb::JournaledAction action({file});
  std::optional<PlayerRecord> record = gamedb::ReadPlayerAt(file, chosen.position);
  bool written = false;
  if (record && gamedb::SamePlayer(*record, chosen.record)) {
    // Every byte but Club goes back as it was just read, not as the roster
    // copy holds it.
    record->Put(gamedb::player_field::Club, toText);
    written = gamedb::WritePlayerAt(file, chosen.position, *record) == gamedb::WriteResult::Written;
  }
  action.Commit();
  gamedb::CloseDbFile(file);
  return written;
}

// Rewrites the first record of the file that IsSearchMatch accepts and ends
// the scan there; its position, or none when no record matched.
std::optional<Position> RewriteFirstMatch(std::string_view fileName, const PlayerRecord& chosen,
                                          std::string_view fromKey, std::size_t n,
                                          std::string_view toText,
                                          gamedb::PlatformFiles& platform) {
  gamedb::DbFile file = gamedb::OpenDbFile(fileName, platform);
  gamedb::JournaledAction action({file});
  const gamedb::ScanResult result =
      gamedb::ScanPlayers(file, gamedb::PlayerFirstPosition, [&](PlayerRecord& record, Position) {
        if (!IsSearchMatch(record, chosen, fromKey, n)) return gamedb::ScanStep::Next;
        record.Put(gamedb::player_field::Club, toText);
        return gamedb::ScanStep::WriteStop;
      });
  action.Commit();
  gamedb::CloseDbFile(file);
  if (result.outcome != gamedb::ScanOutcome::StoppedAt) return std::nullopt;
  return result.position;
}

}  // namespace

std::optional<MoveResult> MovePlayerToClub(const MoveRequest& request,
                                           gamedb::PlatformFiles& platform) {
  if (RewriteAtKeptPosition(request.chosen, request.toText, platform)) {
    return MoveResult{request.chosen.file, request.chosen.position};
  }
  // The file changed since the listing: find the player again by his names
  // and his club.
  for (const std::string& name : {request.files.first, request.files.second}) {
    if (name.empty()) continue;
    const std::optional<Position> position =
        RewriteFirstMatch(name, request.chosen.record, request.fromKey, request.prefixLength,
                          request.toText, platform);
    if (position) return MoveResult{name, *position};
  }
  return std::nullopt;
}

}  // namespace pelorin
