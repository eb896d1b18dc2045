// SPDX-License-Identifier: GPL-3.0-or-later
// The repair pass under every failing platform call (see fault_loop.h), run
// over both player files as the window runs it.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "fault_loop.h"
#include "fixtures.h"
#include "layout.h"
#include "repair_pass.h"
#include "test_text.h"

namespace {

using fixtures::Bytes;
using fixtures::FaultLoopCase;
using gamedb::PlayerFile1;
using gamedb::PlayerFile2;
using gamedb::PlayerRecord;
namespace field = gamedb::player_field;

using layout::PlayerHeader;

// A record as an early release left it: Club and Nationality padded with
// spaces (or, `clean`, already NUL-padded).
PlayerRecord Row(std::string_view last, std::string_view club, bool clean, std::size_t seed) {
  PlayerRecord r =
      fixtures::WithFilledBytes(fixtures::Player("Anders", last, ""), field::Bytes137, seed);
  fixtures::SetRaw(r, field::Club, fixtures::Filled(club, clean ? '\0' : ' '));
  fixtures::SetRaw(r, field::Nationality, clean ? "Sweden" : "Sweden                      ");
  return r;
}

std::map<std::string, Bytes> World() {
  fixtures::TempFolder scratch;
  fixtures::WritePlayerFile(PlayerFile1,
                            {Row("Ash", "Arsenal", false, 1), Row("Berg", "Bury", true, 2),
                             Row("Carr", "Celtic", false, 3), Row("Dahl", "Derby", false, 4)},
                            60);
  fixtures::WritePlayerFile(PlayerFile2,
                            {Row("Ek", "Orgryte IS", false, 5), Row("Fors", "Betis", false, 6)});
  return {{PlayerFile1, fixtures::ReadBytes(PlayerFile1)},
          {PlayerFile2, fixtures::ReadBytes(PlayerFile2)}};
}

std::vector<fixtures::WrittenRange> Records(const char* file, std::size_t count) {
  std::vector<fixtures::WrittenRange> ranges;
  for (std::size_t i = 0; i < count; ++i) {
    ranges.push_back(fixtures::RecordRange(file, PlayerHeader, PlayerRecord::Size, i));
  }
  return ranges;
}

// One file's pass and its close, as the window makes them, with the window
// closed during the yield of record `stopAfter` (0: never); the counters the
// progress was shown, and how the pass ended.
std::string RepairAndClose(const char* name, std::int16_t counterStart, std::size_t stopAfter,
                           gamedb::PlatformFiles& platform) {
  std::string seen;
  gamedb::DbFile file = gamedb::OpenDbFile(name, platform, gamedb::Access::ReadWrite);
  const repairer::PassEnd end =
      repairer::RepairPlayerFile(file, counterStart, [&](std::int16_t left) {
        seen += std::to_string(left) + ' ';
        return stopAfter != 0 && --stopAfter == 0 ? repairer::Progress::StopAfterThisRecord
                                                  : repairer::Progress::GoOn;
      });
  gamedb::CloseDbFile(file);
  return seen + (end == repairer::PassEnd::ReachedEnd ? "end" : "stopped");
}

std::vector<FaultLoopCase> Cases() {
  // Each file's pass is one action: a failure or a crash in the second pass
  // leaves the first file repaired.
  return {
      {"FirstFileToItsEnd",
       World(),
       [](gamedb::PlatformFiles& platform) {
         return RepairAndClose(PlayerFile1, repairer::PlayerFile1CounterStart, 0, platform);
       },
       Records(PlayerFile1, 4),
       {EROFS},
       true},
      {"SecondFileToItsEnd",
       World(),
       [](gamedb::PlatformFiles& platform) {
         return RepairAndClose(PlayerFile2, repairer::PlayerFile2CounterStart, 0, platform);
       },
       Records(PlayerFile2, 2),
       {ENOSPC},
       true},
      // The window was closed during the second record's yield: the file
      // stays as before its pass, and the second file is not touched.
      {"StoppedAfterTheSecondRecord",
       World(),
       [](gamedb::PlatformFiles& platform) {
         return RepairAndClose(PlayerFile1, repairer::PlayerFile1CounterStart, 2, platform);
       },
       {},
       {ENOSPC},
       true},
  };
}

class RepairFaults : public ::testing::TestWithParam<FaultLoopCase> {};

TEST_P(RepairFaults, EveryFailingCallLeavesWholeRecordsAndReachesTheCaller) {
  fixtures::RunFaultLoop(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Repairer, RepairFaults, ::testing::ValuesIn(Cases()), fixtures::CaseName);

}  // namespace
