// SPDX-License-Identifier: GPL-3.0-or-later
// Pelorin's two writing operations, the move and the player edit, under every
// failing platform call (see fault_loop.h).
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "fault_loop.h"
#include "fixtures.h"
#include "layout.h"
#include "player_edit.h"
#include "player_move.h"

namespace {

using fixtures::Bytes;
using fixtures::FaultLoopCase;
using gamedb::PlayerFile1;
using gamedb::PlayerFile2;
using gamedb::PlayerRecord;

using layout::PlayerHeader;

PlayerRecord Row(std::string_view first, std::string_view last, std::string_view club,
                 std::size_t seed) {
  return fixtures::WithFilledBytes(fixtures::Player(first, last, club, "Sweden"),
                                   gamedb::player_field::Bytes137, seed);
}

const std::vector<PlayerRecord> Players1 = {Row("Ann", "Other", "Bury", 1),
                                            Row("John", "Smith", "Bury", 2),
                                            Row("Carl", "Ash", "Leeds", 3)};
const std::vector<PlayerRecord> Players2 = {Row("Hugo", "Hall", "Orgryte", 4),
                                            Row("Ivan", "Abel", "Betis", 5),
                                            Row("Karl", "Alm", "Orgryte", 6)};

// Both player files, each with a part-record at its end.
std::map<std::string, Bytes> World() {
  fixtures::TempFolder scratch;
  fixtures::WritePlayerFile(PlayerFile1, Players1, 50);
  fixtures::WritePlayerFile(PlayerFile2, Players2, 7);
  return {{PlayerFile1, fixtures::ReadBytes(PlayerFile1)},
          {PlayerFile2, fixtures::ReadBytes(PlayerFile2)}};
}

gamedb::Position At(std::size_t index) {
  return gamedb::RecordPosition(gamedb::PlayerFirstPosition, gamedb::PlayerRecordSize,
                                static_cast<std::int32_t>(index));
}

fixtures::WrittenRange RecordOf(const char* file, std::size_t index) {
  return fixtures::RecordRange(file, PlayerHeader, PlayerRecord::Size, index);
}

// A move as the trade window asks for it: the roster's copy of the record
// with the file and position it was listed from, England's prefix length,
// pldata1.db1 searched first.
FaultLoopCase Move(std::string name, gamedb::PlayerRef chosen, std::string_view fromClub,
                   std::string toClub, std::vector<fixtures::WrittenRange> ranges) {
  pelorin::MoveRequest request;
  request.chosen = std::move(chosen);
  request.fromKey = gamedb::SpacePadded(fromClub, 35);
  request.toText = std::move(toClub);
  request.prefixLength = 5;
  request.files = {PlayerFile1, PlayerFile2};
  return {std::move(name),
          World(),
          [request](gamedb::PlatformFiles& platform) {
            const auto moved = pelorin::MovePlayerToClub(request, platform);
            return moved.outcome == pelorin::MoveOutcome::Moved
                       ? moved.file + '@' + std::to_string(moved.position.value)
                       : std::string("not moved");
          },
          std::move(ranges),
          {ENOSPC},
          true};
}

// The five edits of the team view at once, written back by Confirm Edit.
FaultLoopCase Edit(std::string name, gamedb::PlayerRef player,
                   std::vector<fixtures::WrittenRange> ranges) {
  pelorin::PendingEdits edits;
  edits.SetName(pelorin::NameField::FirstName, gamedb::SpacePadded("Johan", 30));
  edits.SetName(pelorin::NameField::LastName, gamedb::SpacePadded("Ekstr\xF6m", 35));
  edits.SetName(pelorin::NameField::Nationality, gamedb::SpacePadded("Norway", 35));
  edits.SetCaps(77);
  edits.SetGoals(255);
  return {std::move(name),
          World(),
          [player, edits](gamedb::PlatformFiles& platform) {
            const auto written = pelorin::WriteEdits(player, edits, platform);
            return written.outcome == pelorin::EditOutcome::Written
                       ? std::string(written.written.bytes.begin(), written.written.bytes.end())
                       : std::string("not written");
          },
          std::move(ranges),
          {EROFS},
          true};
}

std::vector<FaultLoopCase> Cases() {
  return {
      Move("MoveAtTheKeptPosition", {PlayerFile1, At(1), Players1[1]}, "Bury", "Leeds",
           {RecordOf(PlayerFile1, 1)}),
      // The kept position holds someone else now: the player is searched for
      // through all of pldata1.db1 and found in pldata2.db1.
      Move("MoveFoundAgainInTheSecondFile", {PlayerFile1, At(2), Players2[2]}, "Orgryte", "Bury",
           {RecordOf(PlayerFile2, 2)}),
      Move("MoveOfAPlayerNoLongerThere", {PlayerFile2, At(0), Row("Olle", "Gone", "Bury", 9)},
           "Bury", "Leeds", {}),
      Edit("EditWrittenBack", {PlayerFile2, At(1), Players2[1]}, {RecordOf(PlayerFile2, 1)}),
      // The file was shortened since the lookup: nothing is written.
      Edit("EditOfARecordPastTheEnd", {PlayerFile1, At(3), Players1[2]}, {}),
  };
}

class PelorinWriteFaults : public ::testing::TestWithParam<FaultLoopCase> {};

TEST_P(PelorinWriteFaults, EveryFailingCallLeavesWholeRecordsAndReachesTheCaller) {
  fixtures::RunFaultLoop(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Pelorin, PelorinWriteFaults, ::testing::ValuesIn(Cases()),
                         fixtures::CaseName);

}  // namespace
