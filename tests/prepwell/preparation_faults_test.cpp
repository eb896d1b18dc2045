// SPDX-License-Identifier: GPL-3.0-or-later
// The preparation pass under every failing platform call (see fault_loop.h),
// run over the team file and pldata2.db1 as the window runs it.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "fault_loop.h"
#include "fixtures.h"
#include "layout.h"
#include "preparation.h"

namespace {

using fixtures::Bytes;
using fixtures::FaultLoopCase;
using fixtures::WrittenRange;
using gamedb::PlayerFile2;
using gamedb::TeamFileName;

using layout::TeamHeader;
using layout::PlayerHeader;
// The record the new club is written into, and the one whose short name is
// cleared.
constexpr std::size_t NewClubIndex = 1056;
constexpr std::size_t ClearedIndex = 565;

// A team file of `count` records (ending with a part-record), every byte
// after the names filled, and pldata2.db1 with three clubs to correct among
// five.
std::map<std::string, Bytes> World(std::size_t count) {
  fixtures::TempFolder scratch;
  std::vector<gamedb::TeamRecord> teams;
  for (std::size_t i = 0; i < count; ++i) {
    // Short names longer than the eight bytes cleared, so that a ninth shows.
    const std::string name =
        i == ClearedIndex ? "AC Milan 1899" : "Club number " + std::to_string(i);
    teams.push_back(fixtures::WithFilledBytes(fixtures::Team(name, name, "Italy"), 105, i));
  }
  fixtures::WriteTeamFile(TeamFileName, teams, 30);
  std::vector<gamedb::PlayerRecord> players;
  std::size_t seed = 0;
  for (const char* club :
       {"Ifk Norrkoping", "IFK Norrkoping", "Ifk Norrkoping B", "Malmo FF", "Ifk Norrkoping"}) {
    players.push_back(fixtures::WithFilledBytes(fixtures::Player("Sven", "Ek", club, "Sweden"),
                                                gamedb::player_field::Bytes137, ++seed));
  }
  fixtures::WritePlayerFile(PlayerFile2, players, 11);
  return {{TeamFileName, fixtures::ReadBytes(TeamFileName)},
          {PlayerFile2, fixtures::ReadBytes(PlayerFile2)}};
}

// The preparation's two steps on their own: the team file prepared and
// closed, then, unless it was too short, pldata2.db1 corrected and closed.
std::string Prepare(gamedb::PlatformFiles& platform) {
  gamedb::DbFile teamFile = gamedb::OpenDbFile(TeamFileName, platform, gamedb::Access::ReadWrite);
  const prepwell::TeamFileOutcome outcome = prepwell::PrepareTeamFile(teamFile);
  gamedb::CloseDbFile(teamFile);
  if (outcome == prepwell::TeamFileOutcome::TooShort) return "too short";
  gamedb::DbFile playerFile = gamedb::OpenDbFile(PlayerFile2, platform, gamedb::Access::ReadWrite);
  prepwell::CorrectClubNames(playerFile);
  gamedb::CloseDbFile(playerFile);
  return "prepared";
}

// The whole preparation as one journaled action.
std::string PrepareAsOneAction(gamedb::PlatformFiles& platform) {
  const prepwell::PreparationOutcome outcome =
      prepwell::PrepareDatabase([] { return true; }, platform);
  return outcome == prepwell::PreparationOutcome::TeamFileTooShort ? "too short" : "prepared";
}

std::vector<WrittenRange> PreparedRanges() {
  const std::size_t shortName =
      TeamHeader + ClearedIndex * gamedb::TeamRecord::Size + gamedb::team_field::ShortName.offset;
  std::vector<WrittenRange> ranges = {
      // The short name is cleared in two writes of four bytes.
      {TeamFileName, shortName, 4},
      {TeamFileName, shortName + 4, 4},
      fixtures::RecordRange(TeamFileName, TeamHeader, gamedb::TeamRecord::Size, NewClubIndex),
  };
  for (const std::size_t corrected : {0u, 2u, 4u}) {
    ranges.push_back(
        fixtures::RecordRange(PlayerFile2, PlayerHeader, gamedb::PlayerRecord::Size, corrected));
  }
  return ranges;
}

std::vector<FaultLoopCase> Cases() {
  return {
      {"BothFiles", World(NewClubIndex + 2), Prepare, PreparedRanges(), {ENOSPC, EROFS}},
      {"TeamFileTooShort", World(NewClubIndex), Prepare, {}, {}},
      {"BothFilesAsOneAction", World(NewClubIndex + 2), PrepareAsOneAction, PreparedRanges(),
       {ENOSPC}, true},
      {"TeamFileTooShortAsOneAction", World(NewClubIndex), PrepareAsOneAction, {}, {}, true},
  };
}

class PreparationFaults : public ::testing::TestWithParam<FaultLoopCase> {};

TEST_P(PreparationFaults, EveryFailingCallLeavesWholeWritesAndReachesTheCaller) {
  fixtures::RunFaultLoop(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Prepwell, PreparationFaults, ::testing::ValuesIn(Cases()),
                         fixtures::CaseName);

}  // namespace
