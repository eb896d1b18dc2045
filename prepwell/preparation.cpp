// SPDX-License-Identifier: GPL-3.0-or-later
#include "preparation.h"

#include <array>
#include <cstdint>
#include <optional>

namespace prepwell {

namespace {

// Stored in order from Bytes218, so index 2 puts 93 at Bytes218 + 2 and index 7 puts 32 at
// Bytes218 + 7.
constexpr std::array<std::uint8_t, 8> kNewClubBytes218 = {0, 0, 93, 96, 0, 0, 31, 32};

}  // namespace

void MakeNewClub(gamedb::TeamRecord& record) {
  record.Put(gamedb::team_field::TeamName, "Orgryte IS");
  record.Put(gamedb::team_field::ShortName, "Orgryte");
  record.Put(gamedb::team_field::Stadium, "Gamla Ullevi");
  for (std::size_t i = 0; i < kNewClubBytes218.size(); ++i) {
    record.SetByte(gamedb::team_field::Bytes218 + i, kNewClubBytes218[i]);
  }
}

TeamFileOutcome PrepareTeamFile(gamedb::DbFile& teamFile) {
  // The new club's record holds the last byte written. Reading it whole
  // before the first write is the length check: when the file ends before
  // that byte nothing is written, and when it does not, no write below can
  // answer BeyondEnd.
  std::optional<gamedb::TeamRecord> newClub = gamedb::ReadTeamAt(teamFile, NewClubPosition);
  if (!newClub) return TeamFileOutcome::TooShort;

  // Four bytes written at 196245 and four at 196249 meet without a gap, clearing 196245 to 196252.
  constexpr std::array<std::uint8_t, 4> zero{};
  (void)gamedb::WriteBytesAt(teamFile, ShortNameClearedFirst, zero);
  (void)gamedb::WriteBytesAt(teamFile, ShortNameClearedSecond, zero);
  // Works on the record read above, so the bytes it does not set go back to the file with the
  // values they had.
  MakeNewClub(*newClub);
  (void)gamedb::WriteTeamAt(teamFile, NewClubPosition, *newClub);
  return TeamFileOutcome::Prepared;
}

bool ClubNeedsCorrection(const gamedb::PlayerRecord& record) {
  // The whole 14-character spelling is compared. A corrected record no longer matches, so a second
  // run leaves it alone.
  return gamedb::ClubMatches(record, MisspeltClub, MisspeltClub.size());
}

void CorrectClubNames(gamedb::DbFile& playerFile) {
  (void)gamedb::ScanPlayers(playerFile, gamedb::PlayerFirstPosition,
                            [](gamedb::PlayerRecord& record, gamedb::Position) {
                              // Next moves on without writing; only a record changed below is
                              // handed back with WriteNext.
                              if (!ClubNeedsCorrection(record)) return gamedb::ScanStep::Next;
                              record.Put(gamedb::player_field::Club, CorrectedClub);
                              return gamedb::ScanStep::WriteNext;
                            });
}

PreparationOutcome PrepareDatabase(const std::function<void()>& beforePlayerFile,
                                   gamedb::PlatformFiles& platform, const gamedb::LockWait& wait,
                                   const gamedb::HistoryRequest* history,
                                   gamedb::HistoryOutcome* kept) {
  // Both files are opened before the action starts and before the first change, so a player file
  // that cannot be opened stops the run while the team file is still untouched.
  gamedb::DbFile teamFile =
      gamedb::OpenDbFile(gamedb::TeamFileName, platform, gamedb::Access::ReadWrite);
  gamedb::DbFile playerFile =
      gamedb::OpenDbFile(gamedb::PlayerFile2, platform, gamedb::Access::ReadWrite);
  gamedb::JournaledAction action({teamFile, playerFile}, wait, history);
  // Holds the failure result until the commit has gone through; the test further down relies on
  // this to choose Abandon.
  PreparationOutcome outcome = PreparationOutcome::TeamFileTooShort;
  if (PrepareTeamFile(teamFile) == TeamFileOutcome::Prepared) {
    // Runs while the action is still open and uncommitted, so a callback that yields must not let
    // the caller be destroyed.
    beforePlayerFile();
    CorrectClubNames(playerFile);
    action.Commit();
    // Read only after the commit; on the too-short path the caller's value is left as it was.
    if (kept != nullptr) *kept = action.History();
    outcome = PreparationOutcome::Prepared;
  }
  if (outcome != PreparationOutcome::Prepared) action.Abandon();
  gamedb::CloseDbFile(playerFile);
  gamedb::CloseDbFile(teamFile);
  return outcome;
}

}  // namespace prepwell
