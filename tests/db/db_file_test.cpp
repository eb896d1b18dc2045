// SPDX-License-Identifier: GPL-3.0-or-later
// Positions, opening, record reads and writes, scans and platform errors, on
// real files in a temporary folder. A spy in the platform seam records every
// byte range the layer touches and fails a chosen call.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "fixtures.h"
#include "gamedb.h"
#include "layout.h"
#include "platform_facts.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::DifferingOffsets;
using fixtures::ReadBytes;
using gamedb::DbError;
using gamedb::Position;
using gamedb::ScanOutcome;
using gamedb::ScanStep;
using gamedb::WriteResult;

using layout::PlayerHeader;
using layout::PlayerSize;

// The real calls, with every request recorded and one kind of call made to
// fail, be interrupted or move fewer bytes than asked.
class SpyFiles final : public gamedb::PlatformFiles {
 public:
  // One request as the layer made it: offset is a zero-based byte offset, unlike the one-based
  // Position, and n is the size asked for before Chunk shortens it. A retry or a continued
  // transfer is therefore a range of its own.
  struct Range {
    std::int64_t offset;
    std::size_t n;
  };
  // Holds the recorded calls in the order they came, so that tests can check sequences such as a
  // flush before a close. Calls that are merely passed on, such as Create, Remove and FlushFolder,
  // leave no entry here.
  std::vector<std::string> calls;
  std::vector<Range> reads;
  std::vector<Range> writes;
  std::string failing;       // the call that fails ("open", "size", "read", ...)
  int failError = 0;         // with this errno
  int interruptions = 0;     // reads and writes answer EINTR this many times first
  std::size_t maxChunk = 0;  // when set, a read or write moves at most this many bytes

  // The call is recorded before the failure is decided, so a failed call counts too. The early
  // return never reaches the real Open, and no handle exists that would need closing.
  gamedb::CallResult Open(const std::string& path, gamedb::Access access) override {
    calls.push_back("open");
    if (failing == "open") return {-1, failError};
    return real_.Open(path, access);
  }
  gamedb::CallResult IdentityOf(int handle, gamedb::FileIdentity& identity) override {
    return real_.IdentityOf(handle, identity);
  }
  gamedb::CallResult FolderIdentity(const std::string& path,
                                    gamedb::FileIdentity& identity) override {
    return real_.FolderIdentity(path, identity);
  }
  gamedb::CallResult Create(const std::string& path) override { return real_.Create(path); }
  gamedb::CallResult Remove(const std::string& path) override { return real_.Remove(path); }
  gamedb::CallResult FlushFolder(const std::string& path) override {
    return real_.FlushFolder(path);
  }
  // Can be made to fail under the name "kind", but adds nothing to calls.
  gamedb::CallResult KindOf(const std::string& path) override {
    if (failing == "kind") return {-1, failError};
    return real_.KindOf(path);
  }
  gamedb::CallResult LockExclusive(int handle) override { return real_.LockExclusive(handle); }
  gamedb::CallResult OwnerOf(int handle, gamedb::FileOwner& owner) override {
    return real_.OwnerOf(handle, owner);
  }
  std::int64_t RunningUser() override { return real_.RunningUser(); }
  gamedb::CallResult Size(int handle) override {
    calls.push_back("size");
    if (failing == "size") return {-1, failError};
    return real_.Size(handle);
  }
  gamedb::CallResult ReadAt(int handle, void* buffer, std::size_t n, std::int64_t offset) override {
    calls.push_back("read");
    // Recorded ahead of the failure and the interruption, so reads holds attempts, not bytes
    // moved.
    reads.push_back({offset, n});
    if (failing == "read") return {-1, failError};
    // The comma uses up one interruption and then answers EINTR without touching the file, so the
    // caller must repeat the same request. Reads and writes share this counter: a test that wants
    // both interrupted has to set it again in between.
    if (interruptions > 0) return --interruptions, gamedb::CallResult{-1, EINTR};
    return real_.ReadAt(handle, buffer, Chunk(n), offset);
  }
  gamedb::CallResult WriteAt(int handle, const void* buffer, std::size_t n,
                             std::int64_t offset) override {
    calls.push_back("write");
    writes.push_back({offset, n});
    if (failing == "write") return {-1, failError};
    if (interruptions > 0) return --interruptions, gamedb::CallResult{-1, EINTR};
    return real_.WriteAt(handle, buffer, Chunk(n), offset);
  }
  gamedb::CallResult Flush(int handle) override {
    calls.push_back("flush");
    // The name "flush" fails both Flush and FlushData, so a test need not know which of the two
    // the layer picks. The entries in calls stay distinct, "flush" and "flush data", for the tests
    // where the choice matters.
    if (failing == "flush") return {-1, failError};
    return real_.Flush(handle);
  }
  gamedb::CallResult FlushData(int handle) override {
    calls.push_back("flush data");
    if (failing == "flush") return {-1, failError};
    return real_.FlushData(handle);
  }
  gamedb::CallResult Close(int handle) override {
    calls.push_back("close");
    // The real handle is closed first, even when a failure is to be reported. Returning early as
    // the other calls do would leak a handle for each simulated failure.
    const gamedb::CallResult closed = real_.Close(handle);
    if (failing == "close") return {-1, failError};
    return closed;
  }
  [[nodiscard]] std::ptrdiff_t Count(const std::string& call) const {
    return std::count(calls.begin(), calls.end(), call);
  }

 private:
  // Zero means no limit. With maxChunk 7, a request for 193 bytes moves 7, and a last request for
  // 4 moves all 4.
  std::size_t Chunk(std::size_t n) const { return maxChunk != 0 && n > maxChunk ? maxChunk : n; }
  // Everything not failed or interrupted goes to the real platform, so the tests check actual
  // files on disk and not a model of them.
  gamedb::PlatformFiles& real_ = gamedb::RealPlatformFiles();
};

// A player record whose every byte, attribute bytes included, is set and
// differs from record to record.
gamedb::PlayerRecord PatternRecord(std::size_t index) {
  gamedb::PlayerRecord r;
  for (std::size_t k = 0; k < PlayerSize; ++k) {
    r.bytes[k] = static_cast<std::uint8_t>(1 + (index * 31 + k * 7) % 250);
  }
  return r;
}

// Records 0 to count - 1 in file order, so record i of a file written from them can be checked
// against PatternRecord(i). A count of 0 gives a file without records.
std::vector<gamedb::PlayerRecord> PatternRecords(std::size_t count) {
  std::vector<gamedb::PlayerRecord> records;
  for (std::size_t i = 0; i < count; ++i) records.push_back(PatternRecord(i));
  return records;
}

// Turns a zero-based record index into the one-based position of its first byte: 0 gives 633, 1
// gives 826, 2 gives 1019. The index is not checked against a file, so tests also use it to point
// past the last whole record.
Position PlayerPos(std::int32_t index) {
  return gamedb::RecordPosition(gamedb::PlayerFirstPosition, gamedb::PlayerRecordSize, index);
}

// Lists the current directory, which TempFolder makes the test's own folder; relative file names
// in the tests rest on the same thing.
std::vector<std::string> FolderEntries() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::current_path())) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no fixed order, so the names are sorted to be comparable with a
  // literal list.
  std::sort(names.begin(), names.end());
  return names;
}

// Scans the whole file with the same answer for every record; gives the
// positions visited.
std::vector<std::int32_t> ScanAll(gamedb::DbFile& file, ScanStep answer,
                                  Position start = gamedb::PlayerFirstPosition) {
  std::vector<std::int32_t> visited;
  const gamedb::ScanResult result =
      gamedb::ScanRecords(file, start, PlayerSize, [&](std::span<std::uint8_t>, Position p) {
        visited.push_back(p.value);
        return answer;
      });
  EXPECT_EQ(result.outcome, ScanOutcome::ReachedEnd);
  return visited;
}

// Checks the layer's constants against those of the tests' own layout header, then the position
// arithmetic. Were only one side changed, the other tests would build files that the layer reads
// at the wrong places.
TEST(PositionsTest, RecordPositionAndTheFixedPositionsOfTheGame) {
  EXPECT_EQ(gamedb::TeamFirstPosition.value, layout::TeamFirstPosition);
  EXPECT_EQ(static_cast<std::size_t>(gamedb::TeamRecordSize), layout::TeamSize);
  EXPECT_EQ(gamedb::TeamRecord::Size, layout::TeamSize);
  EXPECT_EQ(gamedb::PlayerFirstPosition.value, layout::PlayerFirstPosition);
  EXPECT_EQ(static_cast<std::size_t>(gamedb::PlayerRecordSize), PlayerSize);
  EXPECT_EQ(gamedb::PlayerRecord::Size, PlayerSize);
  // Positions count from 1 and byte offsets from 0, so the first player record, at position 633,
  // starts after exactly 632 bytes of header.
  EXPECT_EQ(gamedb::ByteOffset(Position{1}), 0);
  EXPECT_EQ(gamedb::ByteOffset(Position{633}), 632);

  struct Case {
    Position first;
    std::int32_t size;
    std::int32_t index;
    std::int32_t expected;
  };
  // Each result is first + index * size. Player 349 is at 633 + 349 * 193 = 67990, and team 1056
  // at 720 + 1056 * 346 = 366096. The two rows for team 565 reach the same start, 196210, from two
  // positions inside that record.
  const Case cases[] = {
      {gamedb::TeamFirstPosition, gamedb::TeamRecordSize, 0, 720},
      {gamedb::TeamFirstPosition, gamedb::TeamRecordSize, 565, 196245 - 35},
      {gamedb::TeamFirstPosition, gamedb::TeamRecordSize, 565, 196249 - 39},
      {gamedb::TeamFirstPosition, gamedb::TeamRecordSize, 1056, 366096},
      {gamedb::PlayerFirstPosition, gamedb::PlayerRecordSize, 0, 633},
      {gamedb::PlayerFirstPosition, gamedb::PlayerRecordSize, 349, 67990},
      {gamedb::PlayerFirstPosition, gamedb::PlayerRecordSize, 984, 190545},
      {gamedb::PlayerFirstPosition, gamedb::PlayerRecordSize, 1200, 232233},
      {gamedb::PlayerFirstPosition, gamedb::PlayerRecordSize, 1700, 328733},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gamedb::RecordPosition(c.first, c.size, c.index).value, c.expected) << c.index;
  }
}

TEST(OpenDbFileTest, AMissingFileIsToldWithItsFolderAndNeverCreated) {
  fixtures::TempFolder folder;
  try {
    (void)gamedb::OpenDbFile("pldata1.db1", gamedb::RealPlatformFiles(), gamedb::Access::ReadWrite);
    // Reached only when the open did not throw; without it the test would pass with none of the
    // checks in the handler run.
    ADD_FAILURE() << "a missing file was opened";
  } catch (const gamedb::DbError& e) {
    EXPECT_EQ(e.Kind(), gamedb::DbErrorKind::Missing);
    EXPECT_EQ(e.FileName(), "pldata1.db1");
    EXPECT_EQ(e.Folder(), fs::current_path().string());
    EXPECT_EQ(e.ErrorCode(), ENOENT);
  }
  // An empty folder afterwards shows that the failed open left neither the named file nor any
  // other behind.
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{});
}

// The file is 632 + 2 * 193 + 50 = 1068 bytes long. The second round opens what the first one
// closed, so damage done on closing would show as well as damage done on opening.
TEST(OpenDbFileTest, ExistingFileIsNeverTruncated) {
  fixtures::TempFolder folder;
  fixtures::WritePlayerFile("pldata2.db1", PatternRecords(2), 50);
  const Bytes before = ReadBytes("pldata2.db1");
  for (int round = 0; round < 2; ++round) {
    gamedb::DbFile file =
        gamedb::OpenDbFile("pldata2.db1", gamedb::RealPlatformFiles(), gamedb::Access::ReadWrite);
    EXPECT_EQ(file.Length(), static_cast<std::int64_t>(before.size()));
    gamedb::CloseDbFile(file);
  }
  EXPECT_EQ(ReadBytes("pldata2.db1"), before);
}

TEST(OpenDbFileTest, OpensTheFileWhoseNameDiffersOnlyInCaseAndCreatesNothing) {
  const std::pair<const char*, const char*> cases[] = {
      {"tmdata.db1", "TMDATA.DB1"},
      {"pldata1.db1", "Pldata1.db1"},
      {"pldata2.db1", "PLDATA2.db1"},
  };
  // The three files all get player records, tmdata.db1 too, because the lookup of the name is
  // under test and not the content.
  for (const auto& [bare, onDisk] : cases) {
    fixtures::TempFolder folder;
    fixtures::WritePlayerFile(onDisk, PatternRecords(2));
    const Bytes before = ReadBytes(onDisk);

    gamedb::DbFile file =
        gamedb::OpenDbFile(bare, gamedb::RealPlatformFiles(), gamedb::Access::ReadWrite);
    EXPECT_EQ(file.Length(), static_cast<std::int64_t>(before.size())) << onDisk;
    gamedb::PlayerRecord read;
    ASSERT_TRUE(gamedb::ReadRecordAt(file, PlayerPos(1), read.bytes)) << onDisk;
    EXPECT_EQ(read, PatternRecord(1)) << onDisk;
    // Writing through the opened file and then reading the name on disk proves that both are the
    // same file, which a matching length alone would not.
    EXPECT_EQ(gamedb::WriteRecordAt(file, PlayerPos(0), PatternRecord(7).bytes),
              WriteResult::Written);
    gamedb::CloseDbFile(file);

    // Had the open created a file under the bare name, it would be listed as a second entry.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{onDisk}) << bare;
    EXPECT_EQ(fixtures::PlayerAt(ReadBytes(onDisk), 0), PatternRecord(7)) << onDisk;
  }
}

TEST(OpenDbFileTest, AnExactMatchWinsOverACaseVariant) {
  // On such a file system the three writes below would land in one file, each replacing the last,
  // and nothing would be left to choose between.
  if (fixtures::NamesAreCaseBlind()) {
    GTEST_SKIP() << "a case-blind file system holds only one of these names";
  }
  fixtures::TempFolder folder;
  // The three files hold 3, 1 and 2 records, so the length tells which of them was opened: the
  // exact match has 632 + 193 = 825 bytes.
  fixtures::WritePlayerFile("PLDATA1.DB1", PatternRecords(3));
  fixtures::WritePlayerFile("pldata1.db1", PatternRecords(1));
  fixtures::WritePlayerFile("Pldata1.db1", PatternRecords(2));
  const Bytes variant = ReadBytes("PLDATA1.DB1");

  gamedb::DbFile file =
      gamedb::OpenDbFile("pldata1.db1", gamedb::RealPlatformFiles(), gamedb::Access::ReadWrite);
  EXPECT_EQ(file.Length(), static_cast<std::int64_t>(PlayerHeader + PlayerSize));
  EXPECT_EQ(gamedb::WriteRecordAt(file, PlayerPos(0), PatternRecord(9).bytes),
            WriteResult::Written);
  gamedb::CloseDbFile(file);

  EXPECT_EQ(fixtures::PlayerAt(ReadBytes("pldata1.db1"), 0), PatternRecord(9));
  EXPECT_EQ(ReadBytes("PLDATA1.DB1"), variant);
  EXPECT_EQ(FolderEntries().size(), 3u);
}

// A folder other than the current directory: the name, case and link rules
// hold there, errors name it, and a journaled write and its journal land
// there, leaving the current directory's files of the same names alone.
TEST(OpenDbFileTest, InAFolderTheRulesHoldThereAndTheCurrentDirectoryIsLeftAlone) {
  fixtures::TempFolder current;
  const fs::path game = current.Path() / "game";
  fs::create_directory(game);
  fixtures::WritePlayerFile("pldata1.db1", PatternRecords(2));
  // In the game folder the name exists only in capitals, while the current directory has the exact
  // match. A lookup that strayed to the current directory would succeed there, and the checks
  // below would catch it.
  fixtures::WritePlayerFile(game / "PLDATA1.DB1", PatternRecords(2));
  // A link out of the folder, where the platform makes links.
  const bool linked = fixtures::MakeSymbolicLink(current.Path() / "pldata1.db1", game / "pldata2.db1");
  // Taken before any open, as the measure for the current directory's file. That file is also the
  // target of the link, so the last check of the test covers a write through the link too.
  const Bytes here = ReadBytes("pldata1.db1");
  gamedb::FolderFiles inGame(game.string());

  {
    gamedb::DbFile file = gamedb::OpenDbFile("pldata1.db1", inGame, gamedb::Access::ReadWrite);
    EXPECT_EQ(file.Folder(), game.string());
    // The action covers the file and is committed before the file is closed. The enclosing block
    // ends both objects before the folder is looked at.
    gamedb::JournaledAction action({file});
    EXPECT_EQ(gamedb::WriteRecordAt(file, PlayerPos(0), PatternRecord(7).bytes),
              WriteResult::Written);
    action.Commit();
    gamedb::CloseDbFile(file);
  }
  EXPECT_EQ(fixtures::PlayerAt(ReadBytes(game / "PLDATA1.DB1"), 0), PatternRecord(7));
  EXPECT_EQ(ReadBytes("pldata1.db1"), here);
  // A journal made in the current directory and left there would appear in this list.
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"game", "pldata1.db1"}));

  const std::pair<const char*, gamedb::DbErrorKind> refused[] = {
      {"pldata2.db1", gamedb::DbErrorKind::Link},
      {"tmdata.db1", gamedb::DbErrorKind::Missing},
  };
  for (const auto& [name, kind] : refused) {
    // Without the link the name is simply absent from the game folder, and the refusal would be of
    // another kind than the one expected.
    if (kind == gamedb::DbErrorKind::Link && !linked) continue;
    try {
      (void)gamedb::OpenDbFile(name, inGame, gamedb::Access::ReadWrite);
      ADD_FAILURE() << name << " was opened";
    } catch (const gamedb::DbError& e) {
      EXPECT_EQ(e.Kind(), kind) << name;
      EXPECT_EQ(e.Folder(), game.string()) << name;
    }
  }
  EXPECT_EQ(ReadBytes("pldata1.db1"), here);
}

// Only complete records are visited, and a scan that writes every record back
// unchanged touches neither the header nor a part-record, nor the length.
TEST(ScanRecordsTest, VisitsOnlyCompleteRecordsAndWritesBackByteForByte) {
  struct Case {
    std::size_t records;
    std::size_t tail;
    std::vector<std::int32_t> visited;
  };
  // A tail of PlayerSize - 1 is one byte short of a whole record, the closest case that must not
  // be visited. The positions advance by 193 from 633.
  const Case cases[] = {
      {0, 0, {}},
      {0, PlayerSize - 1, {}},
      {2, 100, {633, 826}},
      {3, 0, {633, 826, 1019}},
      {1, PlayerSize - 1, {633}},
  };
  for (const Case& c : cases) {
    fixtures::TempFolder folder;
    fixtures::WritePlayerFile("pldata1.db1", PatternRecords(c.records), c.tail);
    const Bytes before = ReadBytes("pldata1.db1");
    // The first byte offset past the whole records, for example 632 + 2 * 193 = 1018 for two.
    // Reads and writes may end there but not beyond.
    const auto recordsEnd = static_cast<std::int64_t>(PlayerHeader + c.records * PlayerSize);

    SpyFiles spy;
    gamedb::DbFile file = gamedb::OpenDbFile("pldata1.db1", spy, gamedb::Access::ReadWrite);
    EXPECT_EQ(ScanAll(file, ScanStep::WriteNext), c.visited) << c.records << "+" << c.tail;
    gamedb::CloseDbFile(file);

    EXPECT_EQ(ReadBytes("pldata1.db1"), before) << c.records << "+" << c.tail;
    // One write for each record: the spy neither interrupts nor shortens here, so a second write
    // to the same record would show as a surplus.
    EXPECT_EQ(spy.writes.size(), c.records);
    for (const auto& ranges : {spy.reads, spy.writes}) {
      for (const SpyFiles::Range& r : ranges) {
        EXPECT_GE(r.offset, static_cast<std::int64_t>(PlayerHeader)) << "header touched";
        EXPECT_LE(r.offset + static_cast<std::int64_t>(r.n), recordsEnd) << "part-record touched";
      }
    }
  }
}

TEST(ScanRecordsTest, AnswersDecideWhatIsWrittenAndWhereTheScanEnds) {
  struct Case {
    const char* what;
    std::vector<ScanStep> answers;  // for records 0, 1, 2 as far as visited
    ScanOutcome outcome;
    std::int32_t stoppedAt;
    std::vector<std::size_t> changedRecords;
  };
  // Where the outcome is ReachedEnd, the 0 for stoppedAt is a filler that the test does not
  // compare.
  const Case cases[] = {
      {"Next writes nothing",
       {ScanStep::Next, ScanStep::Next, ScanStep::Next},
       ScanOutcome::ReachedEnd,
       0,
       {}},
      {"WriteNext writes each record at its own position",
       {ScanStep::WriteNext, ScanStep::WriteNext, ScanStep::WriteNext},
       ScanOutcome::ReachedEnd,
       0,
       {0, 1, 2}},
      {"Stop on the first record", {ScanStep::Stop}, ScanOutcome::StoppedAt, 633, {}},
      {"WriteStop on the second",
       {ScanStep::Next, ScanStep::WriteStop},
       ScanOutcome::StoppedAt,
       826,
       {1}},
      {"Stop on the last writes nothing",
       {ScanStep::WriteNext, ScanStep::Next, ScanStep::Stop},
       ScanOutcome::StoppedAt,
       1019,
       {0}},
  };
  constexpr std::size_t Changed = 5;  // a byte the visitor changes in every record
  for (const Case& c : cases) {
    fixtures::TempFolder folder;
    fixtures::WritePlayerFile("pldata2.db1", PatternRecords(3), 40);
    const Bytes before = ReadBytes("pldata2.db1");

    gamedb::DbFile file =
        gamedb::OpenDbFile("pldata2.db1", gamedb::RealPlatformFiles(), gamedb::Access::ReadWrite);
    std::size_t visits = 0;
    const gamedb::ScanResult result = gamedb::ScanRecords(
        file, gamedb::PlayerFirstPosition, PlayerSize,
        [&](std::span<std::uint8_t> record, Position p) {
          EXPECT_EQ(p.value, PlayerPos(static_cast<std::int32_t>(visits)).value);
          // The visitor changes its buffer on each visit, whatever it answers, so the file tells
          // which answers caused a write. 0xFF never occurs in the pattern, so a written record
          // always differs from before.
          record[Changed] = 0xFF;
          // at() throws when the scan visits more records than there are answers, so a scan
          // running on after a stop fails here. Too few visits are caught by the count after the
          // scan.
          return c.answers.at(visits++);
        });
    gamedb::CloseDbFile(file);

    EXPECT_EQ(visits, c.answers.size()) << c.what;
    EXPECT_EQ(result.outcome, c.outcome) << c.what;
    if (c.outcome == ScanOutcome::StoppedAt) {
      EXPECT_EQ(result.position.value, c.stoppedAt) << c.what;
    }
    std::vector<std::size_t> expected;
    // One offset for each record written. For record 1 it is 632 + 193 + 5 = 830; any further
    // difference means that the scan wrote a record it should have left, or wrote at the wrong
    // place.
    for (std::size_t i : c.changedRecords)
      expected.push_back(PlayerHeader + i * PlayerSize + Changed);
    EXPECT_EQ(DifferingOffsets(before, ReadBytes("pldata2.db1")), expected) << c.what;
  }
}

TEST(ScanRecordsTest, StartsAtTheGivenRecordAndStopsThere) {
  fixtures::TempFolder folder;
  fixtures::WritePlayerFile("pldata1.db1", PatternRecords(3), 10);
  gamedb::DbFile file =
      gamedb::OpenDbFile("pldata1.db1", gamedb::RealPlatformFiles(), gamedb::Access::ReadWrite);
  EXPECT_EQ(ScanAll(file, ScanStep::Next, PlayerPos(1)), (std::vector<std::int32_t>{826, 1019}));
  // Record 3 would start at 1212, where just 10 bytes are left, so the scan ends without a visit.
  EXPECT_TRUE(ScanAll(file, ScanStep::Next, PlayerPos(3)).empty()) << "the part-record";
  // Here the start plus the record size exceeds the range of std::int32_t. The end check must not
  // wrap round and take the sum for a position inside the file.
  EXPECT_TRUE(ScanAll(file, ScanStep::Next, Position{INT32_MAX - 10}).empty());

  const gamedb::ScanResult stopped =
      gamedb::ScanRecords(file, PlayerPos(2), PlayerSize,
                          [](std::span<std::uint8_t>, Position) { return ScanStep::Stop; });
  EXPECT_EQ(stopped.outcome, ScanOutcome::StoppedAt);
  EXPECT_EQ(stopped.position.value, 1019);
  gamedb::CloseDbFile(file);
}

// Reads and writes at any position: only ranges wholly inside the file.
TEST(RecordAtTest, ARangeNotWhollyInsideTheFileIsNeitherReadNorWritten) {
  struct Case {
    std::int32_t position;
    std::size_t n;
    bool inside;
  };
  // Two records and a 100-byte part-record: 1118 bytes.
  constexpr std::int32_t Length = 632 + 2 * 193 + 100;
  // A range is inside when the position is at least 1 and position - 1 + n is at most 1118. At
  // 926, 925 + 193 = 1118 just fits; at 927 the range ends one byte too far. The rows near
  // INT32_MIN and INT32_MAX would overflow in 32-bit arithmetic.
  const Case cases[] = {
      {633, 193, true},
      {826, 193, true},
      {1019, 193, false},             // the part-record
      {Length - 193 + 1, 193, true},  // ends on the last byte
      {Length - 193 + 2, 193, false},
      {Length - 3, 4, true},
      {Length - 2, 4, false},
      {Length, 1, true},
      {Length + 1, 1, false},
      {1, 4, true},  // a write of raw bytes may go anywhere inside
      {0, 4, false},
      {0, 1, false},
      {-1, 4, false},
      {-193, 193, false},
      {INT32_MIN, 4, false},
      {INT32_MAX, 4, false},
      {INT32_MAX - 2, 193, false},
  };
  for (const Case& c : cases) {
    fixtures::TempFolder folder;
    fixtures::WritePlayerFile("pldata1.db1", PatternRecords(2), 100);
    const Bytes before = ReadBytes("pldata1.db1");
    ASSERT_EQ(before.size(), static_cast<std::size_t>(Length));

    gamedb::DbFile file =
        gamedb::OpenDbFile("pldata1.db1", gamedb::RealPlatformFiles(), gamedb::Access::ReadWrite);
    // The filler shows whether a refused read still put something in the buffer, for instance the
    // first bytes of a range that runs over the end.
    std::vector<std::uint8_t> buffer(c.n, 0xEE);
    EXPECT_EQ(gamedb::ReadRecordAt(file, Position{c.position}, buffer), c.inside) << c.position;
    if (!c.inside) {
      EXPECT_EQ(buffer, std::vector<std::uint8_t>(c.n, 0xEE)) << c.position << ": read anyway";
    } else {
      const auto from = before.begin() + (c.position - 1);
      EXPECT_EQ(buffer, std::vector<std::uint8_t>(from, from + static_cast<std::ptrdiff_t>(c.n)));
    }
    // Zeros differ from each byte of a pattern record, so within the records the extent of the
    // write can be seen byte for byte.
    const std::vector<std::uint8_t> zeros(c.n, 0);
    EXPECT_EQ(gamedb::WriteBytesAt(file, Position{c.position}, zeros),
              c.inside ? WriteResult::Written : WriteResult::BeyondEnd)
        << c.position;
    // Neither a refused write nor one ending on the last byte may lengthen the file.
    EXPECT_EQ(file.Length(), Length);
    gamedb::CloseDbFile(file);

    const Bytes after = ReadBytes("pldata1.db1");
    std::vector<std::size_t> expected;
    // With inside false the loop does not run, and the expected list stays empty: the file must be
    // unchanged.
    for (std::size_t i = 0; c.inside && i < c.n; ++i) {
      const std::size_t offset = static_cast<std::size_t>(c.position - 1) + i;
      // A byte that was zero before does not differ after zeros are written, so it must not be
      // expected among the differences.
      if (before[offset] != 0) expected.push_back(offset);
    }
    EXPECT_EQ(DifferingOffsets(before, after), expected) << c.position << "/" << c.n;
  }
}

TEST(RecordAtTest, AnEmptyFileHasNoRangeInside) {
  fixtures::TempFolder folder;
  fixtures::WriteBytes("tmdata.db1", {});
  gamedb::DbFile file =
      gamedb::OpenDbFile("tmdata.db1", gamedb::RealPlatformFiles(), gamedb::Access::ReadWrite);
  const std::uint8_t one[1] = {7};
  // Position 1 is the lowest valid position, yet in an empty file even a single byte there lies
  // beyond the end. Writing it would make the file grow.
  EXPECT_EQ(gamedb::WriteBytesAt(file, Position{1}, one), WriteResult::BeyondEnd);
  EXPECT_EQ(gamedb::WriteRecordAt(file, gamedb::TeamFirstPosition, gamedb::TeamRecord{}.bytes),
            WriteResult::BeyondEnd);
  gamedb::CloseDbFile(file);
  EXPECT_EQ(fs::file_size("tmdata.db1"), 0u);
}

// A scan reads its records a block at a time and hands them out exactly as
// reading each at its position would, over many blocks, from any start, a
// tail after the last whole record or not, whatever the visitor answers.
TEST(ScanRecordsTest, ReadsInBlocksAndHandsOutEachRecordAsItsOwnReadWould) {
  constexpr std::size_t kRecords = 1000;  // 193 kB: four blocks of 64 kB
  constexpr std::size_t kPerBlock = gamedb::RecordBlock::TargetBytes / PlayerSize;
  struct Case {
    std::size_t tail;
    std::int32_t startIndex;
    int afreshEvery;  // 0: never
  };
  // The starts lie on both sides of a block's length and on the very last record, where a single
  // record remains to be read. Blocks are counted from the start of the scan, not from the first
  // record of the file.
  const Case cases[] = {
      {0, 0, 0},
      {100, 0, 7},
      {PlayerSize - 1, static_cast<std::int32_t>(kPerBlock) - 1, 0},
      {30, static_cast<std::int32_t>(kPerBlock), 1},
      {0, static_cast<std::int32_t>(kRecords) - 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tail " << c.tail << ", start " << c.startIndex
                                    << ", afresh every " << c.afreshEvery);
    fixtures::TempFolder folder;
    fixtures::WritePlayerFile("pldata1.db1", PatternRecords(kRecords), c.tail);
    SpyFiles spy;
    gamedb::DbFile file = gamedb::OpenDbFile("pldata1.db1", spy);
    int visits = 0;
    std::int32_t expected = c.startIndex;
    const gamedb::ScanResult result = gamedb::ScanRecords(
        file, PlayerPos(c.startIndex), PlayerSize, [&](std::span<std::uint8_t> record, Position p) {
          // The position check is needed beside the content check: the pattern repeats after 250
          // records, so a slip of that many would leave the bytes equal.
          EXPECT_EQ(p.value, PlayerPos(expected).value);
          EXPECT_TRUE(std::equal(record.begin(), record.end(),
                                 PatternRecord(static_cast<std::size_t>(expected)).bytes.begin()));
          ++expected;
          ++visits;
          return c.afreshEvery != 0 && visits % c.afreshEvery == 0 ? ScanStep::NextAfresh
                                                                     : ScanStep::Next;
        });
    gamedb::CloseDbFile(file);
    EXPECT_EQ(result.outcome, ScanOutcome::ReachedEnd);
    EXPECT_EQ(expected, static_cast<std::int32_t>(kRecords));
    // One read per block, or per record when every visit asks afresh; never
    // into the tail.
    const std::size_t records = kRecords - static_cast<std::size_t>(c.startIndex);
    // Both branches are divisions rounded up. Asking afresh after every 7th of 1000 records gives
    // (1000 + 6) / 7 = 143 reads, the last for the 6 remaining records. Asking afresh on the final
    // record must cost no further read.
    EXPECT_EQ(spy.reads.size(),
              c.afreshEvery == 0 ? (records + kPerBlock - 1) / kPerBlock
                                 : (records + static_cast<std::size_t>(c.afreshEvery) - 1) /
                                       static_cast<std::size_t>(c.afreshEvery));
    for (const SpyFiles::Range& r : spy.reads) {
      EXPECT_LE(r.offset + static_cast<std::int64_t>(r.n),
                static_cast<std::int64_t>(PlayerHeader + kRecords * PlayerSize));
    }
  }
}

// A scan paused in its visitor, while a whole second scan and a write run on
// the same file through another open, goes on as if nothing had happened;
// the visitor that let them run says so (NextAfresh), and the scan reads on
// from the file as it now is.
TEST(ScanRecordsTest, AnOperationStartedInsideAVisitorCannotDisturbThePausedScan) {
  fixtures::TempFolder folder;
  fixtures::WritePlayerFile("pldata1.db1", PatternRecords(4), 30);

  gamedb::DbFile outer =
      gamedb::OpenDbFile("pldata1.db1", gamedb::RealPlatformFiles(), gamedb::Access::ReadWrite);
  std::vector<std::int32_t> visited;
  const gamedb::ScanResult result = gamedb::ScanRecords(
      outer, gamedb::PlayerFirstPosition, PlayerSize,
      [&](std::span<std::uint8_t> record, Position p) {
        visited.push_back(p.value);
        if (visited.size() == 2) {
          // The outer record is a view into the paused scan's memory. The copy is compared once
          // the inner work is done, to show that the two scans share no buffer.
          const std::vector<std::uint8_t> copy(record.begin(), record.end());
          gamedb::DbFile inner = gamedb::OpenDbFile("pldata1.db1", gamedb::RealPlatformFiles(),
                                                    gamedb::Access::ReadWrite);
          std::vector<std::int32_t> innerVisited;
          gamedb::ScanRecords(inner, gamedb::PlayerFirstPosition, PlayerSize,
                              [&](std::span<std::uint8_t> r, Position q) {
                                innerVisited.push_back(q.value);
                                r[10] = 0x77;
                                return ScanStep::WriteNext;
                              });
          EXPECT_EQ(innerVisited, (std::vector<std::int32_t>{633, 826, 1019, 1212}));
          gamedb::PlayerRecord first;
          EXPECT_TRUE(gamedb::ReadRecordAt(inner, PlayerPos(0), first.bytes));
          // Record 3 is changed once more after the inner scan, so the outer scan's last visit
          // must leave this later write standing.
          EXPECT_EQ(gamedb::WriteRecordAt(inner, PlayerPos(3), PatternRecord(9).bytes),
                    WriteResult::Written);
          gamedb::CloseDbFile(inner);
          EXPECT_EQ(std::vector<std::uint8_t>(record.begin(), record.end()), copy)
              << "the paused scan's record was changed";
        }
        // From here on the outer scan reads the file as it now is.
        if (visited.size() == 3) {
          // Byte 10 of record 2 was 1 + (62 + 70) % 250 = 133 before the inner scan. Reading 133
          // here would mean that the outer scan still used the block it had read before the pause.
          EXPECT_EQ(record[10], 0x77);
        }
        if (visited.size() == 2) return ScanStep::NextAfresh;
        // The third record is written back and the fourth is not. A stale third record would undo
        // the inner scan's change on disk, which the last check of the test would show.
        return visited.size() == 3 ? ScanStep::WriteNext : ScanStep::Next;
      });
  gamedb::CloseDbFile(outer);

  EXPECT_EQ(result.outcome, ScanOutcome::ReachedEnd);
  EXPECT_EQ(visited, (std::vector<std::int32_t>{633, 826, 1019, 1212}));
  const Bytes after = ReadBytes("pldata1.db1");
  EXPECT_EQ(after.size(), PlayerHeader + 4 * PlayerSize + 30);
  EXPECT_EQ(fixtures::PlayerAt(after, 3), PatternRecord(9));
  EXPECT_EQ(fixtures::PlayerAt(after, 2).bytes[10], 0x77);
}

// Checks an error's number, text and file name together. "Success" is the usual text for errno 0,
// so finding it would mean that the number was lost before the text was made. The name needs only
// to be contained in FileName().
void ExpectPlatformError(const DbError& e, int error, const std::string& name) {
  EXPECT_EQ(e.ErrorCode(), error);
  EXPECT_EQ(e.PlatformText(), gamedb::PlatformErrorText(error));
  EXPECT_FALSE(e.PlatformText().empty());
  EXPECT_NE(e.PlatformText(), "Success");
  EXPECT_NE(e.FileName().find(name), std::string::npos) << e.FileName();
}

TEST(PlatformErrorTest, AFolderNamedLikeTheFileCannotBeOpened) {
  fixtures::TempFolder folder;
  fs::create_directory("tmdata.db1");
  try {
    (void)gamedb::OpenDbFile("tmdata.db1", gamedb::RealPlatformFiles(), gamedb::Access::ReadWrite);
    ADD_FAILURE() << "a folder opened as a file";
  } catch (const DbError& e) {
    // The errno for opening a folder depends on the platform, so any value but 0 is accepted. It
    // is then passed on as the expected number, which leaves the text and the name as the real
    // checks below.
    EXPECT_NE(e.ErrorCode(), 0);
    ExpectPlatformError(e, e.ErrorCode(), "tmdata.db1");
  }
}

// Every failing call of the platform reaches the caller as a DbError with
// the platform's errno, its text and the file's name, and no handle is left
// open.
TEST(PlatformErrorTest, EveryFailingCallBecomesADbError) {
  struct Case {
    const char* call;
    int error;
  };
  const Case cases[] = {
      {"open", EACCES},  {"size", EIO},  {"read", EIO},
      {"write", ENOSPC}, {"flush", EIO}, {"close", EIO},
  };
  for (const Case& c : cases) {
    fixtures::TempFolder folder;
    fixtures::WritePlayerFile("pldata2.db1", PatternRecords(2));
    SpyFiles spy;
    spy.failing = c.call;
    spy.failError = c.error;
    std::optional<DbError> caught;
    try {
      // Open, read, write and close run in turn, so that each call named in the table is reached.
      // The failing one throws, and the file object is destroyed on the way to the handler, which
      // must close the handle if it is still open.
      gamedb::DbFile file = gamedb::OpenDbFile("pldata2.db1", spy, gamedb::Access::ReadWrite);
      gamedb::PlayerRecord record;
      (void)gamedb::ReadRecordAt(file, PlayerPos(1), record.bytes);
      (void)gamedb::WriteRecordAt(file, PlayerPos(0), record.bytes);
      gamedb::CloseDbFile(file);
    } catch (const DbError& e) {
      // Copied out of the handler so that the checks also run when nothing was thrown, and a
      // silent failure is reported by name.
      caught = e;
    }
    ASSERT_TRUE(caught.has_value()) << c.call << " failed silently";
    ExpectPlatformError(*caught, c.error, "pldata2.db1");
    // A failed open gives no handle, so nothing may be closed. In the other cases exactly one
    // close is due, also when the close itself failed: it must not be tried again.
    const long opened = std::string(c.call) == "open" ? 0 : 1;
    EXPECT_EQ(spy.Count("close"), opened) << c.call << ": handles not closed exactly once";
  }
}

TEST(PlatformErrorTest, AFailingReadInAScanIsNotTheEndOfTheFile) {
  fixtures::TempFolder folder;
  fixtures::WritePlayerFile("pldata1.db1", PatternRecords(2));
  // Declared before the file so that it outlives it: the file is still open when the test ends,
  // and its destructor closes it through the spy.
  SpyFiles spy;
  gamedb::DbFile file = gamedb::OpenDbFile("pldata1.db1", spy, gamedb::Access::ReadWrite);
  // Set after the open, so the error can come from nowhere but the scan's own reads.
  spy.failing = "read";
  spy.failError = EIO;
  // If the scan took the failed read for the end of the file, ScanAll would return normally, and
  // the absence of an exception fails the test.
  EXPECT_THROW((void)ScanAll(file, ScanStep::Next), DbError);
}

TEST(CloseDbFileTest, FlushesEveryWriteThenClosesOnce) {
  fixtures::TempFolder folder;
  fixtures::WritePlayerFile("pldata1.db1", PatternRecords(2));
  SpyFiles spy;
  {
    gamedb::DbFile file = gamedb::OpenDbFile("pldata1.db1", spy, gamedb::Access::ReadWrite);
    EXPECT_EQ(gamedb::WriteRecordAt(file, PlayerPos(1), PatternRecord(5).bytes),
              WriteResult::Written);
    gamedb::CloseDbFile(file);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(fixtures::PlayerAt(ReadBytes("pldata1.db1"), 1), PatternRecord(5));
  }
  // Counted after the block, so that a second close by the destructor would be included.
  EXPECT_EQ(spy.Count("close"), 1) << "the destructor closed again";
  // An assertion that ends the test, because size() - 2 would wrap round on a shorter list and
  // index far outside it.
  ASSERT_GE(spy.calls.size(), 2u);
  // Its length unchanged, its data alone (fdatasync).
  EXPECT_EQ(spy.calls[spy.calls.size() - 2], "flush data");
  EXPECT_EQ(spy.calls.back(), "close");
}

// A journaled write: the journal, grown from nothing, is flushed with its
// length (fsync), before the game file's write, whose data alone is flushed.
TEST(CloseDbFileTest, AJournalIsFlushedWithItsLengthAndAGameFileWithItsDataAlone) {
  fixtures::TempFolder folder;
  fixtures::WritePlayerFile("pldata1.db1", PatternRecords(2));
  SpyFiles spy;
  gamedb::DbFile file = gamedb::OpenDbFile("pldata1.db1", spy, gamedb::Access::ReadWrite);
  {
    gamedb::JournaledAction action({std::ref(file)});
    EXPECT_EQ(gamedb::WriteRecordAt(file, PlayerPos(1), PatternRecord(5).bytes),
              WriteResult::Written);
    action.Commit();
  }
  gamedb::CloseDbFile(file);
  EXPECT_EQ(fixtures::PlayerAt(ReadBytes("pldata1.db1"), 1), PatternRecord(5));
  // Keeps the order of the flushes and drops the other calls. The prefix matches both "flush" and
  // "flush data". FlushFolder is not recorded by the spy, so flushes of the folder cannot appear
  // here.
  std::vector<std::string> flushes;
  std::copy_if(spy.calls.begin(), spy.calls.end(), std::back_inserter(flushes),
               [](const std::string& call) { return call.starts_with("flush"); });
  EXPECT_EQ(flushes, (std::vector<std::string>{"flush", "flush data"}));
}

TEST(CloseDbFileTest, TheDestructorClosesAFileLeftOpen) {
  fixtures::TempFolder folder;
  fixtures::WriteBytes("tmdata.db1", {});
  SpyFiles spy;
  { gamedb::DbFile file = gamedb::OpenDbFile("tmdata.db1", spy, gamedb::Access::ReadWrite); }
  // The inner block has ended, so the destructor has already run. No CloseDbFile was called, and
  // the one close counted is the destructor's.
  EXPECT_EQ(spy.Count("close"), 1);
}

// Interrupted calls are retried and short transfers continued, so a record
// is always read and written whole.
TEST(RecordAtTest, InterruptedAndShortTransfersMoveTheWholeRecord) {
  fixtures::TempFolder folder;
  fixtures::WritePlayerFile("pldata1.db1", PatternRecords(3));
  const Bytes before = ReadBytes("pldata1.db1");
  SpyFiles spy;
  gamedb::DbFile file = gamedb::OpenDbFile("pldata1.db1", spy, gamedb::Access::ReadWrite);
  // A record of 193 bytes needs 28 transfers, 27 of 7 bytes and one of 4. With the two
  // interruptions the layer has to make 30 calls for it and advance both buffer and offset
  // correctly after each short one.
  spy.maxChunk = 7;
  spy.interruptions = 2;
  gamedb::PlayerRecord record;
  ASSERT_TRUE(gamedb::ReadRecordAt(file, PlayerPos(2), record.bytes));
  EXPECT_EQ(record, PatternRecord(2));
  // The read has used up the first two interruptions, so the counter is set again for the write.
  spy.interruptions = 2;
  EXPECT_EQ(gamedb::WriteRecordAt(file, PlayerPos(0), PatternRecord(8).bytes),
            WriteResult::Written);
  gamedb::CloseDbFile(file);

  const Bytes after = ReadBytes("pldata1.db1");
  EXPECT_EQ(after.size(), before.size());
  EXPECT_EQ(fixtures::PlayerAt(after, 0), PatternRecord(8));
  // The neighbouring record shows that the continued write stopped at the end of record 0.
  EXPECT_EQ(fixtures::PlayerAt(after, 1), PatternRecord(1));
}

}  // namespace
