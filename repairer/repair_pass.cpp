// SPDX-License-Identifier: GPL-3.0-or-later
#include "repair_pass.h"

#include <limits>

namespace repairer {

void RepairRecord(gamedb::PlayerRecord& record) {
  // Both cleaned texts are held in strings of their own before the first Put, so storing a field
  // cannot disturb the text it is stored from.
  const std::string nationality =
      gamedb::CleanText(record.RawView(gamedb::player_field::Nationality));
  const std::string club = gamedb::CleanText(record.RawView(gamedb::player_field::Club));
  record.Put(gamedb::player_field::Nationality, nationality);
  record.Put(gamedb::player_field::Club, club);
}

std::int16_t CountDown(std::int16_t playersLeft) {
  // Without this stop, -32768 less one would narrow to 32767. Zero is no limit: a file with more
  // records than the start value counts on to -1, -2 and so forth.
  if (playersLeft == std::numeric_limits<std::int16_t>::min()) return playersLeft;
  return static_cast<std::int16_t>(playersLeft - 1);
}

PassEnd RepairPlayerFile(gamedb::DbFile& file, std::int16_t counterStart,
                         const ProgressCallback& progress, const gamedb::LockWait& wait,
                         const gamedb::HistoryRequest* history, gamedb::HistoryOutcome* kept) {
  std::int16_t playersLeft = counterStart;
  // One file's pass is one action: the file as before it, or as after it.
  gamedb::JournaledAction action({file}, wait, history);
  const gamedb::ScanResult result = gamedb::ScanPlayers(
      file, gamedb::PlayerFirstPosition, [&](gamedb::PlayerRecord& record, gamedb::Position) {
        // Shown before the count goes down: with a start of 3643 the first record reports 3643 and
        // the second 3642.
        const Progress wanted = progress(playersLeft);
        RepairRecord(record);
        playersLeft = CountDown(playersLeft);
        // Written whole even when nothing changed, as every record is.
        return wanted == Progress::GoOn ? gamedb::ScanStep::WriteNext : gamedb::ScanStep::WriteStop;
      });
  // A stop asked for by the callback ends here, and abandoning also drops the records already
  // passed with WriteNext.
  if (result.outcome != gamedb::ScanOutcome::ReachedEnd) {
    action.Abandon();  // nothing written
    return PassEnd::Stopped;
  }
  action.Commit();
  if (kept != nullptr) *kept = action.History();
  return PassEnd::ReachedEnd;
}

}  // namespace repairer
