// SPDX-License-Identifier: GPL-3.0-or-later
// The preparation's fixed changes on real files: exactly its bytes change,
// and a team file too short for them changes nothing.
#include "preparation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "faulty_files.h"
#include "fixtures.h"
#include "layout.h"
#include "test_text.h"

namespace {

using fixtures::Bytes;
using fixtures::NulFilled;
using fixtures::SpaceFilled;
using gamedb::PlayerRecord;
using gamedb::TeamRecord;
namespace player_field = gamedb::player_field;

// Indexes start at 0, so 1057 records is the smallest count that holds all of record 1056. One
// record fewer and the preparation must refuse the file.
constexpr std::size_t kTeamRecordsNeeded = 1057;  // index 1056 is the new club

// Records whose every byte is a non-ASCII, non-zero value unlike any the
// preparation writes, so that every byte it writes shows in a comparison.
std::vector<TeamRecord> TeamRecords(std::size_t n) {
  // The filler runs from 0xC0 to 0xFB: (i + b) % 60 is at most 59. Adding i shifts the pattern by
  // one byte per record, so neighbouring records differ and bytes written into the wrong record
  // show up.
  std::vector<TeamRecord> records(n);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t b = 0; b < TeamRecord::Size; ++b) {
      records[i].bytes[b] = static_cast<std::uint8_t>(0xC0 + (i + b) % 60);
    }
  }
  return records;
}

// The 0-based offsets of the bytes the preparation writes into tmdata.db1.
std::vector<std::size_t> PreparedOffsets() {
  // Built in rising order, because the test compares it as a vector with the differing offsets,
  // where order counts. It ends up with 8 + 35 + 35 + 35 + 8 = 121 entries.
  std::vector<std::size_t> offsets;
  const auto add = [&](std::size_t from, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) offsets.push_back(from + i);
  };
  // The positions are counted from 1, hence the - 1. Offset 196244 lies 35 bytes into record 565,
  // which starts at 196209. Record 1056 starts at 366095, so the 491 records between them take
  // 169886 bytes, or 346 each.
  add(196245 - 1, 8);  // record 565, ShortName bytes 35-42
  const std::size_t club = 366096 - 1;
  add(club + 0, 35);    // TeamName
  add(club + 35, 35);   // ShortName
  add(club + 183, 35);  // Stadium
  add(club + 218, 8);   // the first eight bytes of Bytes218
  return offsets;
}

// Closes the file before handing back the outcome, so a caller can read the bytes back by name
// straight away. Passing in the platform files lets a test put a recording set in place of the
// real ones.
prepwell::TeamFileOutcome PrepareTeamFileThrough(gamedb::PlatformFiles& files) {
  gamedb::DbFile file = gamedb::OpenDbFile(gamedb::TeamFileName, files, gamedb::Access::ReadWrite);
  const auto outcome = prepwell::PrepareTeamFile(file);
  gamedb::CloseDbFile(file);
  return outcome;
}
prepwell::TeamFileOutcome PrepareTeamFile() {
  return PrepareTeamFileThrough(gamedb::RealPlatformFiles());
}

// Offsets come in the order the writes were made. An empty result means no write was even tried,
// which comparing file contents cannot prove: a write of identical bytes leaves no difference.
std::vector<std::int64_t> WriteOffsets(const fixtures::FaultyFiles& files) {
  std::vector<std::int64_t> offsets;
  for (const fixtures::CallEvent& e : files.Log()) {
    if (e.call == fixtures::PlatformCall::WriteAt) offsets.push_back(e.offset);
  }
  return offsets;
}

TEST(Preparation, ChangesExactlyItsBytesOfTheTeamFile) {
  fixtures::TempFolder folder;
  fixtures::WriteTeamFile("tmdata.db1", TeamRecords(kTeamRecordsNeeded));
  const Bytes before = fixtures::ReadBytes("tmdata.db1");

  ASSERT_EQ(PrepareTeamFile(), prepwell::TeamFileOutcome::Prepared);

  const Bytes after = fixtures::ReadBytes("tmdata.db1");
  EXPECT_EQ(fixtures::DifferingOffsets(before, after), PreparedOffsets());
  // Only the first eight bytes of the 35-byte field become zero; the other 27 keep their filler.
  // CleanText must still give an empty text, so what stands behind the first NUL must not count.
  for (std::size_t i = 196245 - 1; i < 196245 - 1 + 8; ++i) EXPECT_EQ(after[i], 0) << i;
  const TeamRecord cleared = fixtures::TeamAt(after, 565);
  EXPECT_EQ(gamedb::CleanText(cleared.ShortName()), "");

  const TeamRecord club = fixtures::TeamAt(after, 1056);
  EXPECT_EQ(club.TeamName(), NulFilled("Orgryte IS"));
  EXPECT_EQ(club.ShortName(), NulFilled("Orgryte"));
  EXPECT_EQ(club.Stadium(), NulFilled("Gamla Ullevi"));
  // The end of the range is exclusive: this takes bytes 218 to 225 of the record, the last eight
  // the preparation writes there.
  const std::vector<std::uint8_t> bytes218(club.bytes.begin() + 218, club.bytes.begin() + 226);
  EXPECT_EQ(bytes218, (std::vector<std::uint8_t>{0x00, 0x00, 0x5D, 0x60, 0x00, 0x00, 0x1F, 0x20}));
}

TEST(Preparation, ASecondRunChangesNoByte) {
  fixtures::TempFolder folder;
  // Three records and 20 loose bytes beyond what is needed show that a longer file is accepted and
  // that its tail survives.
  fixtures::WriteTeamFile("tmdata.db1", TeamRecords(kTeamRecordsNeeded + 3), 20);
  ASSERT_EQ(PrepareTeamFile(), prepwell::TeamFileOutcome::Prepared);
  const Bytes once = fixtures::ReadBytes("tmdata.db1");
  ASSERT_EQ(PrepareTeamFile(), prepwell::TeamFileOutcome::Prepared);
  EXPECT_EQ(fixtures::ReadBytes("tmdata.db1"), once);
}

TEST(Preparation, ATeamFileEndingBeforeTheNewClubsLastByteIsNotWrittenAtAll) {
  struct Case {
    const char* what;
    std::size_t records;
    std::size_t tail;
  };
  // With 600 records, record 565 is present but 1056 is not, so the length has to be checked
  // before the first write, or the short name would already be cleared. The last case holds 1056
  // records and 345 of the 346 bytes of the next: every byte to be written would fit, yet the file
  // is refused, because the whole record must be there.
  const Case cases[] = {
      {"empty", 0, 0},
      {"header only", 0, layout::TeamHeader},
      {"reaching the short name but not the new club", 600, 0},
      {"one byte short", kTeamRecordsNeeded - 1, 345},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixtures::TempFolder folder;
    if (c.records == 0) {
      fixtures::WriteBytes("tmdata.db1", Bytes(c.tail, 0xEE));
    } else {
      fixtures::WriteTeamFile("tmdata.db1", TeamRecords(c.records), c.tail);
    }
    const Bytes before = fixtures::ReadBytes("tmdata.db1");
    // No fault is set up here; the object serves only for its log of calls.
    fixtures::FaultyFiles files;
    EXPECT_EQ(PrepareTeamFileThrough(files), prepwell::TeamFileOutcome::TooShort);
    EXPECT_EQ(WriteOffsets(files), std::vector<std::int64_t>{});
    EXPECT_EQ(fixtures::ReadBytes("tmdata.db1"), before);
  }
}

struct ClubCase {
  const char* what;
  std::string raw;
  bool corrected;
};

const std::vector<ClubCase>& ClubCases() {
  // A record matches when its first 14 bytes are exactly "Ifk Norrkoping", case included, whatever
  // follows. The explicit length 17 (14 letters, a NUL, two leftovers) is needed because a string
  // built from the bare literal would stop at the NUL.
  static const std::vector<ClubCase> cases = {
      {"NUL after it", NulFilled("Ifk Norrkoping"), true},
      {"spaces after it", SpaceFilled("Ifk Norrkoping"), true},
      {"more characters after it", SpaceFilled("Ifk Norrkoping BK"), true},
      {"leftovers behind a NUL", NulFilled(std::string("Ifk Norrkoping\0ab", 17)), true},
      {"already IFK", NulFilled("IFK Norrkoping"), false},
      {"all lower case", NulFilled("ifk norrkoping"), false},
      {"a leading space", NulFilled(" Ifk Norrkoping"), false},
      {"13 characters", NulFilled("Ifk Norrkopin"), false},
      {"an accented letter", NulFilled("Ifk Norrk\xF6ping"), false},
      {"another club", SpaceFilled("Malmo FF"), false},
  };
  return cases;
}

PlayerRecord PlayerWithClub(std::string_view rawClub, std::size_t seed) {
  PlayerRecord r;
  for (std::size_t b = 0; b < PlayerRecord::Size; ++b) {
    // The filler covers the whole record, so the club has to be set after it. The seed makes each
    // record different.
    r.bytes[b] = static_cast<std::uint8_t>(0xC0 + (seed + b) % 60);
  }
  fixtures::SetRaw(r, player_field::Club, rawClub);
  return r;
}

TEST(Preparation, CorrectsTheClubOfExactlyTheRecordsBeginningWithIt) {
  fixtures::TempFolder folder;
  const auto& cases = ClubCases();
  std::vector<PlayerRecord> records;
  for (std::size_t i = 0; i < cases.size(); ++i) records.push_back(PlayerWithClub(cases[i].raw, i));
  fixtures::WritePlayerFile("pldata2.db1", records, 100);
  const Bytes before = fixtures::ReadBytes("pldata2.db1");

  fixtures::FaultyFiles files;
  gamedb::DbFile file = gamedb::OpenDbFile(gamedb::PlayerFile2, files, gamedb::Access::ReadWrite);
  prepwell::CorrectClubNames(file);
  gamedb::CloseDbFile(file);

  const Bytes after = fixtures::ReadBytes("pldata2.db1");
  // Stops the test here if the length changed, since the loop below reads every record from both
  // copies.
  ASSERT_EQ(after.size(), before.size());
  std::vector<std::int64_t> correctedAt;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    PlayerRecord expected = fixtures::PlayerAt(before, i);
    if (cases[i].corrected) {
      // The whole 35-byte field is replaced, so spaces, "BK" or leftovers behind the name all give
      // way to NULs.
      fixtures::SetRaw(expected, player_field::Club, NulFilled("IFK Norrkoping"));
      // The expected offset is the start of the record, not of its Club field: a corrected record
      // is written back whole.
      correctedAt.push_back(
          static_cast<std::int64_t>(layout::PlayerHeader + i * layout::PlayerSize));
    }
    EXPECT_EQ(fixtures::PlayerAt(after, i), expected);
  }
  // A record that does not match is not even written back.
  EXPECT_EQ(WriteOffsets(files), correctedAt);
  EXPECT_TRUE(std::equal(after.end() - 100, after.end(), before.end() - 100));
}

TEST(Preparation, APlayerFileWithoutACompleteRecordIsLeftAlone) {
  constexpr std::size_t partRecord = layout::PlayerHeader + layout::PlayerSize - 1;
  for (const std::size_t size : {std::size_t{0}, layout::PlayerHeader, partRecord}) {
    SCOPED_TRACE(std::to_string(size) + " bytes");
    fixtures::TempFolder folder;
    Bytes bytes(size, 0xEE);
    // A part-record that would match if it were read as one.
    constexpr auto club =
        static_cast<std::ptrdiff_t>(layout::PlayerHeader + layout::PlayerClubOffset);
    // The shorter sizes have no room for the name, so copying it there would run past the end of
    // the vector.
    if (size > layout::PlayerHeader) std::copy_n("Ifk Norrkoping", 14, bytes.begin() + club);
    fixtures::WriteBytes("pldata2.db1", bytes);
    gamedb::DbFile file = gamedb::OpenDbFile(gamedb::PlayerFile2, gamedb::RealPlatformFiles(),
                                             gamedb::Access::ReadWrite);
    prepwell::CorrectClubNames(file);
    gamedb::CloseDbFile(file);
    EXPECT_EQ(fixtures::ReadBytes("pldata2.db1"), bytes);
  }
}

}  // namespace
