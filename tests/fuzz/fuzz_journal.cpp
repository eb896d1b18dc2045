// SPDX-License-Identifier: GPL-3.0-or-later
// Recovery over a journal of any bytes beside small game files: it never
// crashes, never changes a file's length, changes no file unless it puts
// back a journal of this version, and removes only a journal it put back or
// found cut short. The first input byte chooses to give the rest this
// version's magic (bit 0) and a right checksum (bit 1), so that the fuzzer
// reaches the reading of files and ranges.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "fuzz_check.h"
#include "gamedb.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kPlayerFileLength = 632 + 3 * 193;
constexpr std::size_t kTeamFileLength = 719 + 2 * 346;

Bytes Pattern(std::size_t n, std::uint8_t step) {
  Bytes bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i * step + 1);
  return bytes;
}

void PutChecksum(Bytes& journal) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (const std::uint8_t b : journal) hash = (hash ^ b) * 1099511628211ULL;
  for (int i = 0; i < 8; ++i) journal.push_back(static_cast<std::uint8_t>(hash >> (8 * i)));
}

bool LeftInPlace(gamedb::RecoveryOutcome outcome) {
  return outcome != gamedb::RecoveryOutcome::PutBack &&
         outcome != gamedb::RecoveryOutcome::IncompleteJournalDeleted;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::EnterScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzzing::ClearFolder();
  const Bytes players = Pattern(kPlayerFileLength, 7);
  const Bytes teams = Pattern(kTeamFileLength, 13);
  fuzzing::WriteWhole(gamedb::PlayerFile1, players);
  fuzzing::WriteWhole(gamedb::TeamFileName, teams);
  Bytes journal;
  if ((data[0] & 1) != 0) journal = {'P', 'L', 'J', 'R', 'N', 'L', '0', '2'};
  journal.insert(journal.end(), data + 1, data + size);
  if ((data[0] & 2) != 0) PutChecksum(journal);
  fuzzing::WriteWhole(gamedb::JournalFileName, journal);

  gamedb::RecoveryReport report;
  try {
    report = gamedb::RecoverInterruptedWrites();
  } catch (const gamedb::DbError& error) {
    // Only a file that cannot be used: pldata2.db1 is missing, never refused.
    FUZZ_CHECK(error.Kind() != gamedb::DbErrorKind::Platform);
    return 0;
  }
  const Bytes playersAfter = fuzzing::ReadWhole(gamedb::PlayerFile1);
  const Bytes teamsAfter = fuzzing::ReadWhole(gamedb::TeamFileName);
  FUZZ_CHECK(playersAfter.size() == players.size() && teamsAfter.size() == teams.size());
  FUZZ_CHECK(!std::filesystem::exists(gamedb::PlayerFile2));
  if (report.outcome != gamedb::RecoveryOutcome::PutBack) {
    FUZZ_CHECK(playersAfter == players && teamsAfter == teams);
  }
  FUZZ_CHECK(std::filesystem::exists(gamedb::JournalFileName) == LeftInPlace(report.outcome));
  if (report.outcome == gamedb::RecoveryOutcome::NothingToRecover ||
      report.outcome == gamedb::RecoveryOutcome::JournalInUse ||
      report.outcome == gamedb::RecoveryOutcome::NotRegularJournal) {
    FUZZ_CHECK(false);  // a regular journal of ours alone was there
  }
  return 0;
}
