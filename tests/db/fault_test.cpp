// SPDX-License-Identifier: GPL-3.0-or-later
// The layer under failing platform calls, through the shared fault loop
// (fault_loop.h): every operation is run once cleanly to count its platform
// calls, then once per call with that call failing (once, or from then on),
// made short, or interrupted. After every run the files must hold, record by
// record, either what they held before or what a clean run writes, and an
// error must reach the caller with the platform's own text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "fault_loop.h"
#include "faulty_files.h"
#include "fixtures.h"
#include "gamedb.h"
#include "layout.h"

namespace {

using fixtures::Bytes;
using fixtures::Fault;
using fixtures::FaultPlan;
using fixtures::FaultyFiles;
using fixtures::PlatformCall;
using gamedb::DbError;
using gamedb::PlatformFiles;
using gamedb::Position;

// The three files every run starts from; tails are part-records the layer
// must never touch.
struct World {
  Bytes team;
  Bytes players1;
  Bytes players2;
};

using layout::TeamHeader;
using layout::PlayerHeader;

struct FileView {
  const char* name;
  Bytes World::*bytes;
  std::size_t header;
  std::size_t recordSize;
};
constexpr FileView Files[] = {
    {gamedb::TeamFileName, &World::team, TeamHeader, gamedb::TeamRecord::Size},
    {gamedb::PlayerFile1, &World::players1, PlayerHeader, gamedb::PlayerRecord::Size},
    {gamedb::PlayerFile2, &World::players2, PlayerHeader, gamedb::PlayerRecord::Size},
};

// Every byte of a record matters to these tests, so the rows leave none zero.
gamedb::TeamRecord TeamRow(std::string_view name, std::string_view shortName,
                           std::string_view nation, std::uint8_t flag, std::size_t seed) {
  gamedb::TeamRecord r =
      fixtures::WithFilledBytes(fixtures::Team(name, shortName, nation, flag), 105, seed);
  r.SetByte(gamedb::team_field::CountryFlag, flag);
  r.SetByte(gamedb::team_field::Word146, 0);
  r.SetByte(gamedb::team_field::Word146 + 1, 0);
  return r;
}

gamedb::PlayerRecord PlayerRow(std::string_view first, std::string_view last, std::string_view club,
                               std::size_t seed) {
  gamedb::PlayerRecord r =
      fixtures::WithFilledBytes(fixtures::Player(first, last, "", "Sweden"), 137, seed);
  r.Put(gamedb::player_field::Club, club);
  r.SetByte(gamedb::player_field::Caps, static_cast<std::uint8_t>(seed));
  return r;
}

World WorldBefore() {
  fixtures::TempFolder scratch;  // builds the files, then hands over their bytes
  fixtures::WriteTeamFile(
      gamedb::TeamFileName,
      {TeamRow("Sweden", "", "Sweden", 1, 1),
       TeamRow("IFK Norrkoping", "Norrkoping", "Sweden", 0, 2), TeamRow("Spain", "", "Spain", 1, 3),
       TeamRow("Orgryte IS", "Orgryte", "Sweden", 0, 4),
       TeamRow("Real Betis", "Betis", "Spain", 0, 5)},
      100);
  fixtures::WritePlayerFile(
      gamedb::PlayerFile1,
      {PlayerRow("Alan", "Archer", "Orgryte", 11), PlayerRow("Bob", "Baker", "Norrkoping", 12),
       PlayerRow("Anders", "Carlsson", "Orgryte", 13), PlayerRow("Dan", "Ash", "Betis", 14),
       PlayerRow("Erik", "Eklund", "Orgryte", 15), PlayerRow("Filip", "Fors", "Norrkoping", 16),
       PlayerRow("Gus", "Andersson", "Orgryte", 17)},
      50);
  fixtures::WritePlayerFile(
      gamedb::PlayerFile2,
      {PlayerRow("Hugo", "Hall", "Betis", 21), PlayerRow("Ivan", "Abel", "Orgryte", 22),
       PlayerRow("Jon", "Jansson", "Betis", 23), PlayerRow("Karl", "Alm", "Orgryte", 24)});
  return {fixtures::ReadBytes(gamedb::TeamFileName), fixtures::ReadBytes(gamedb::PlayerFile1),
          fixtures::ReadBytes(gamedb::PlayerFile2)};
}

void Lay(const World& world) {
  for (const FileView& f : Files) fixtures::WriteBytes(f.name, world.*f.bytes);
}

// Replaces record `index` of a file's bytes, computed apart from the layer.
template <class Record>
void PutRecord(Bytes& file, std::size_t header, std::size_t index, const Record& record) {
  std::copy(record.bytes.begin(), record.bytes.end(),
            file.begin() + static_cast<std::ptrdiff_t>(header + index * Record::Size));
}

// What a writing scan does to a visited player.
void Change(gamedb::PlayerRecord& record) {
  record.Put(gamedb::player_field::Club, "Moved FC");
  record.SetByte(gamedb::player_field::Caps, static_cast<std::uint8_t>(record.Caps() + 100));
}

// Each operation runs against the given platform and describes its result in
// a text, so that a run after a short or interrupted call can be compared
// with the clean one.
struct Operation {
  const char* name;
  std::function<std::string(PlatformFiles&)> run;
  // The world a clean run leaves; none for an operation that only reads.
  std::function<World(World)> intended;
  // For an operation that changes one record in two writes: the bytes of
  // each, which a failure of the second may leave apart. Otherwise each
  // record the clean run changes is one range.
  std::vector<fixtures::WrittenRange> writes = {};
};

std::string Describe(Position p, std::span<const std::uint8_t> bytes) {
  std::ostringstream out;
  out << p.value << ':';
  for (std::uint8_t b : bytes) out << static_cast<int>(b) << ',';
  out << ';';
  return out.str();
}

// A scan of one player file that writes back every k-th record it visits and
// stops, written, at record `stopAt` (none: runs to the end).
Operation WritingScan(const char* name, const char* file, std::size_t k,
                      std::optional<std::size_t> stopAt = {}) {
  return {name,
          [=](PlatformFiles& platform) {
            gamedb::DbFile db = gamedb::OpenDbFile(file, platform, gamedb::Access::ReadWrite);
            std::size_t index = 0;
            const gamedb::ScanResult result = gamedb::ScanPlayers(
                db, gamedb::PlayerFirstPosition, [&](gamedb::PlayerRecord& record, Position) {
                  const std::size_t i = index++;
                  if (stopAt && i == *stopAt) {
                    Change(record);
                    return gamedb::ScanStep::WriteStop;
                  }
                  if (i % k != 0) return gamedb::ScanStep::Next;
                  Change(record);
                  return gamedb::ScanStep::WriteNext;
                });
            gamedb::CloseDbFile(db);
            return std::to_string(result.position.value);
          },
          [=](World world) {
            Bytes& bytes =
                std::string_view(file) == gamedb::PlayerFile1 ? world.players1 : world.players2;
            const std::size_t count = (bytes.size() - PlayerHeader) / gamedb::PlayerRecord::Size;
            for (std::size_t i = 0; i < count; ++i) {
              if (stopAt && i > *stopAt) break;
              if (i % k != 0 && !(stopAt && i == *stopAt)) continue;
              gamedb::PlayerRecord record = fixtures::PlayerAt(bytes, i);
              Change(record);
              PutRecord(bytes, PlayerHeader, i, record);
            }
            return world;
          }};
}

const Operation WritingOperations[] = {
    WritingScan("ScanWritingEveryRecord", gamedb::PlayerFile1, 1),
    WritingScan("ScanWritingEverySecondRecord", gamedb::PlayerFile1, 2),
    WritingScan("ScanWritingEveryThirdRecordThenWriteStop", gamedb::PlayerFile1, 3, 4),
    {"RepairLikeScanOfBothPlayerFiles",
     [](PlatformFiles& platform) {
       for (const char* file : {gamedb::PlayerFile1, gamedb::PlayerFile2}) {
         gamedb::DbFile db = gamedb::OpenDbFile(file, platform, gamedb::Access::ReadWrite);
         (void)gamedb::ScanPlayers(db, gamedb::PlayerFirstPosition,
                                   [](gamedb::PlayerRecord& record, Position) {
                                     Change(record);
                                     return gamedb::ScanStep::WriteNext;
                                   });
         gamedb::CloseDbFile(db);
       }
       return std::string();
     },
     [](World world) {
       for (Bytes* bytes : {&world.players1, &world.players2}) {
         const std::size_t count = (bytes->size() - PlayerHeader) / gamedb::PlayerRecord::Size;
         for (std::size_t i = 0; i < count; ++i) {
           gamedb::PlayerRecord record = fixtures::PlayerAt(*bytes, i);
           Change(record);
           PutRecord(*bytes, PlayerHeader, i, record);
         }
       }
       return world;
     }},
    {"ReadPlayerAtThenWritePlayerAt",
     [](PlatformFiles& platform) {
       const Position at =
           gamedb::RecordPosition(gamedb::PlayerFirstPosition, gamedb::PlayerRecordSize, 2);
       gamedb::DbFile db =
           gamedb::OpenDbFile(gamedb::PlayerFile2, platform, gamedb::Access::ReadWrite);
       std::optional<gamedb::PlayerRecord> record = gamedb::ReadPlayerAt(db, at);
       if (!record) return std::string("none");
       record->Put(gamedb::player_field::FirstName, "Johan");
       record->Put(gamedb::player_field::Nationality, "Norway");
       record->SetByte(gamedb::player_field::Goals, 255);
       const gamedb::WriteResult written = gamedb::WritePlayerAt(db, at, *record);
       gamedb::CloseDbFile(db);
       return std::string(written == gamedb::WriteResult::Written ? "written" : "beyond");
     },
     [](World world) {
       gamedb::PlayerRecord record = fixtures::PlayerAt(world.players2, 2);
       record.Put(gamedb::player_field::FirstName, "Johan");
       record.Put(gamedb::player_field::Nationality, "Norway");
       record.SetByte(gamedb::player_field::Goals, 255);
       PutRecord(world.players2, PlayerHeader, 2, record);
       return world;
     }},
    {"WriteTeamAt",
     [](PlatformFiles& platform) {
       gamedb::TeamRecord record = TeamRow("Nya Klubben", "Nya", "Sweden", 0, 9);
       gamedb::DbFile db =
           gamedb::OpenDbFile(gamedb::TeamFileName, platform, gamedb::Access::ReadWrite);
       const gamedb::WriteResult written = gamedb::WriteTeamAt(
           db, gamedb::RecordPosition(gamedb::TeamFirstPosition, gamedb::TeamRecordSize, 3),
           record);
       gamedb::CloseDbFile(db);
       return std::string(written == gamedb::WriteResult::Written ? "written" : "beyond");
     },
     [](World world) {
       PutRecord(world.team, TeamHeader, 3, TeamRow("Nya Klubben", "Nya", "Sweden", 0, 9));
       return world;
     }},
    {"TwoWriteBytesAtInsideOneTeamRecord",
     [](PlatformFiles& platform) {
       const std::uint8_t zeros[4] = {};
       const std::int32_t record1 =
           gamedb::RecordPosition(gamedb::TeamFirstPosition, gamedb::TeamRecordSize, 1).value;
       gamedb::DbFile db =
           gamedb::OpenDbFile(gamedb::TeamFileName, platform, gamedb::Access::ReadWrite);
       const auto a = gamedb::WriteBytesAt(db, Position{record1 + 35}, zeros);
       const auto b = gamedb::WriteBytesAt(db, Position{record1 + 39}, zeros);
       gamedb::CloseDbFile(db);
       return std::to_string(static_cast<int>(a)) + std::to_string(static_cast<int>(b));
     },
     [](World world) {
       std::fill_n(world.team.begin() + TeamHeader + gamedb::TeamRecord::Size + 35, 8, 0);
       return world;
     },
     {{gamedb::TeamFileName, TeamHeader + gamedb::TeamRecord::Size + 35, 4},
      {gamedb::TeamFileName, TeamHeader + gamedb::TeamRecord::Size + 39, 4}}},
};

const Operation ReadingOperations[] = {
    {"ListCountries",
     [](PlatformFiles& platform) {
       std::string out;
       for (const std::string& name : gamedb::ListCountries(platform)) out += name + ';';
       return out;
     },
     nullptr},
    {"ListNationTeams",
     [](PlatformFiles& platform) {
       std::string out;
       for (const gamedb::TeamRef& team :
            gamedb::ListNationTeams(gamedb::SpacePadded("Sweden", 35), 4, platform)) {
         out += Describe(team.position, team.record.bytes);
       }
       return out;
     },
     nullptr},
    {"FindTeamByNameFound",
     [](PlatformFiles& platform) {
       const auto team = gamedb::FindTeamByName("Orgryte", platform);
       return team ? Describe(team->position, team->record.bytes) : std::string("none");
     },
     nullptr},
    {"FindTeamByNameNotFound",
     [](PlatformFiles& platform) {
       return std::string(gamedb::FindTeamByName("Malmo", platform) ? "found" : "none");
     },
     nullptr},
    {"ListClubPlayers",
     [](PlatformFiles& platform) {
       std::string out;
       for (const gamedb::PlayerRef& player :
            gamedb::ListClubPlayers({gamedb::PlayerFile2, gamedb::PlayerFile1},
                                    gamedb::SpacePadded("Orgryte", 35), 7, platform)) {
         out += player.file + Describe(player.position, player.record.bytes);
       }
       return out;
     },
     nullptr},
    {"FindPlayersByNameToTheEnd",
     [](PlatformFiles& platform) {
       std::string out;
       gamedb::FindPlayersByName(
           "A",
           [&](const gamedb::PlayerRef& player) {
             out += player.file + Describe(player.position, player.record.bytes);
             return gamedb::SearchStep::GoOn;
           },
           platform);
       return out;
     },
     nullptr},
    {"FindPlayersByNameStoppingInTheSecondFile",
     [](PlatformFiles& platform) {
       std::string out;
       gamedb::FindPlayersByName(
           "Ab",
           [&](const gamedb::PlayerRef& player) {
             out += player.file + Describe(player.position, player.record.bytes);
             return gamedb::SearchStep::Stop;
           },
           platform);
       return out;
     },
     nullptr},
    {"ReadRecordAt",
     [](PlatformFiles& platform) {
       std::vector<std::uint8_t> record(gamedb::PlayerRecord::Size);
       const Position at =
           gamedb::RecordPosition(gamedb::PlayerFirstPosition, gamedb::PlayerRecordSize, 3);
       gamedb::DbFile db =
           gamedb::OpenDbFile(gamedb::PlayerFile1, platform, gamedb::Access::ReadWrite);
       const bool read = gamedb::ReadRecordAt(db, at, record);
       gamedb::CloseDbFile(db);
       return read ? Describe(at, record) : std::string("none");
     },
     nullptr},
};

// The ranges an operation writes, for the loop's checks.
std::vector<fixtures::WrittenRange> RangesOf(const Operation& op, const World& before,
                                             const World& after) {
  if (!op.writes.empty()) return op.writes;
  std::vector<fixtures::WrittenRange> ranges;
  for (const FileView& f : Files) {
    const Bytes& old = before.*f.bytes;
    const Bytes& now = after.*f.bytes;
    for (std::size_t i = 0; f.header + (i + 1) * f.recordSize <= old.size(); ++i) {
      const auto from = static_cast<std::ptrdiff_t>(f.header + i * f.recordSize);
      const auto to = from + static_cast<std::ptrdiff_t>(f.recordSize);
      if (!std::equal(old.begin() + from, old.begin() + to, now.begin() + from)) {
        ranges.push_back(fixtures::RecordRange(f.name, f.header, f.recordSize, i));
      }
    }
  }
  return ranges;
}

// An operation as a case of the shared fault loop (fault_loop.h), with the
// world a clean run must leave worked out apart from the layer.
fixtures::FaultLoopCase CaseOf(const Operation& op) {
  const World before = WorldBefore();
  const World after = op.intended ? op.intended(before) : before;
  std::map<std::string, Bytes> files;
  std::map<std::string, Bytes> intended;
  for (const FileView& f : Files) {
    files[f.name] = before.*f.bytes;
    intended[f.name] = after.*f.bytes;
  }
  return {op.name, files, op.run, RangesOf(op, before, after), {EACCES, ENOSPC, EROFS}, false,
          intended};
}

std::vector<fixtures::FaultLoopCase> CasesOf(std::span<const Operation> operations) {
  std::vector<fixtures::FaultLoopCase> cases;
  for (const Operation& op : operations) cases.push_back(CaseOf(op));
  return cases;
}

class WritingOperation : public ::testing::TestWithParam<fixtures::FaultLoopCase> {};
class ReadingOperation : public ::testing::TestWithParam<fixtures::FaultLoopCase> {};

TEST_P(WritingOperation, EveryFailurePointLeavesWholeRecordsAndReportsThePlatformText) {
  fixtures::RunFaultLoop(GetParam());
}

TEST_P(ReadingOperation, EveryFailurePointChangesNothingAndReportsThePlatformText) {
  fixtures::RunFaultLoop(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Db, WritingOperation, ::testing::ValuesIn(CasesOf(WritingOperations)),
                         fixtures::CaseName);
INSTANTIATE_TEST_SUITE_P(Db, ReadingOperation, ::testing::ValuesIn(CasesOf(ReadingOperations)),
                         fixtures::CaseName);

// The double itself: a clean run counts exactly the calls the layer makes, so
// the loops above reach every one of them.
TEST(FaultyFiles, CountsOnlyTheWatchedFileAndKind) {
  fixtures::TempFolder folder;
  Lay(WorldBefore());
  FaultyFiles all;
  (void)gamedb::ListClubPlayers({gamedb::PlayerFile1, gamedb::PlayerFile2}, "", 0, all);
  // The folder's identity once; then per file: the kind of its name, open,
  // size, one read for its records (a few, in one block; none past the last
  // whole record), close.
  EXPECT_EQ(all.Counted(), 1u + (4u + 1u) + (4u + 1u));

  FaultyFiles reads(FaultPlan().OnFile(gamedb::PlayerFile2).OnCall(PlatformCall::ReadAt));
  (void)gamedb::ListClubPlayers({gamedb::PlayerFile1, gamedb::PlayerFile2}, "", 0, reads);
  EXPECT_EQ(reads.Counted(), 1u);
}

}  // namespace
