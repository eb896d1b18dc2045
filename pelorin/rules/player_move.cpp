// SPDX-License-Identifier: GPL-3.0-or-later
#include "player_move.h"

namespace pelorin {

using gamedb::PlayerRecord;
using gamedb::Position;

std::string HeldFileName(std::string_view field) { return gamedb::CleanText(field); }

namespace {

// The record holds the chosen player at the club listed, and its Club agrees
// with the FROM key over n characters.
bool IsSearchMatch(const PlayerRecord& record, const PlayerRecord& chosen, std::string_view fromKey,
                   std::size_t n) {
  return gamedb::SamePlayerAtSameClub(record, chosen) && gamedb::ClubMatches(record, fromKey, n);
}

enum class KeptRecord { Rewritten, Changed, Elsewhere };

// Rewrites the record at the kept position with its Club set to the TO text,
// when it still holds the chosen player at the club listed. Changed when it
// holds him at another club, Elsewhere when it holds someone else or
// nothing; then nothing is written.
KeptRecord RewriteAtKeptPosition(const gamedb::PlayerRef& chosen, std::string_view toText,
                                 const gamedb::HistoryRequest& history,
                                 gamedb::HistoryOutcome& kept, gamedb::PlatformFiles& platform,
                                 const gamedb::LockWait& wait) {
  if (chosen.file.empty()) return KeptRecord::Elsewhere;
  gamedb::DbFile file = gamedb::OpenDbFile(chosen.file, platform, gamedb::Access::ReadWrite);
  gamedb::JournaledAction action({file}, wait, &history);
  std::optional<PlayerRecord> record = gamedb::ReadPlayerAt(file, chosen.position);
  KeptRecord outcome = KeptRecord::Elsewhere;
  if (record && gamedb::SamePlayer(*record, chosen.record)) {
    outcome = KeptRecord::Changed;
    if (gamedb::SamePlayerAtSameClub(*record, chosen.record)) {
      // Every byte but Club goes back as it was just read, not as the roster
      // copy holds it.
      record->Put(gamedb::player_field::Club, toText);
      if (gamedb::WritePlayerAt(file, chosen.position, *record) == gamedb::WriteResult::Written) {
        outcome = KeptRecord::Rewritten;
      }
    }
  }
  action.Commit();
  kept = action.History();
  gamedb::CloseDbFile(file);
  return outcome;
}

// Rewrites the first record of the file that IsSearchMatch accepts and ends
// the scan there; its position, or none when no record matched.
std::optional<Position> RewriteFirstMatch(std::string_view fileName, const PlayerRecord& chosen,
                                          std::string_view fromKey, std::size_t n,
                                          std::string_view toText,
                                          const gamedb::HistoryRequest& history,
                                          gamedb::HistoryOutcome& kept,
                                          gamedb::PlatformFiles& platform,
                                          const gamedb::LockWait& wait) {
  gamedb::DbFile file = gamedb::OpenDbFile(fileName, platform, gamedb::Access::ReadWrite);
  gamedb::JournaledAction action({file}, wait, &history);
  const gamedb::ScanResult result =
      gamedb::ScanPlayers(file, gamedb::PlayerFirstPosition, [&](PlayerRecord& record, Position) {
        if (!IsSearchMatch(record, chosen, fromKey, n)) return gamedb::ScanStep::Next;
        record.Put(gamedb::player_field::Club, toText);
        return gamedb::ScanStep::WriteStop;
      });
  action.Commit();
  kept = action.History();
  gamedb::CloseDbFile(file);
  if (result.outcome != gamedb::ScanOutcome::StoppedAt) return std::nullopt;
  return result.position;
}

}  // namespace

MoveResult MovePlayerToClub(const MoveRequest& request, gamedb::PlatformFiles& platform,
                            const gamedb::LockWait& wait) {
  gamedb::FolderFiles inFolder(request.chosen.folder, platform);
  if (request.chosen.folderIdentity) {
    gamedb::CheckSameFolder(inFolder, *request.chosen.folderIdentity, request.chosen.file);
  }
  gamedb::HistoryOutcome kept;
  switch (RewriteAtKeptPosition(request.chosen, request.toText, request.history, kept, inFolder,
                                wait)) {
    case KeptRecord::Rewritten:
      return {MoveOutcome::Moved, request.chosen.file, request.chosen.position, kept};
    case KeptRecord::Changed:
      return {MoveOutcome::RecordChanged, {}, {}, {}};
    case KeptRecord::Elsewhere:
      break;
  }
  // The file changed since the listing: find the player again by his names
  // and his club.
  for (const std::string& name : {request.files.first, request.files.second}) {
    if (name.empty()) continue;
    const std::optional<Position> position =
        RewriteFirstMatch(name, request.chosen.record, request.fromKey, request.prefixLength,
                          request.toText, request.history, kept, inFolder, wait);
    if (position) return {MoveOutcome::Moved, name, *position, kept};
  }
  return {MoveOutcome::NotFound, {}, {}, {}};
}

}  // namespace pelorin
