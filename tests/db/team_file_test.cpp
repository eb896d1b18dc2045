// SPDX-License-Identifier: GPL-3.0-or-later
// The team file: country and club listings, the shown name, the lookup by
// name, and record reads and writes, on small files made by the fixtures.
#include <gtest/gtest.h>

#include <functional>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "fixtures.h"
#include "gamedb.h"
#include "layout.h"
#include "test_text.h"

namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;
namespace tf = gamedb::team_field;
using fixtures::Bytes;
using fixtures::Letters;
using fixtures::NulFilled;
using fixtures::Nuls;
using fixtures::ReadBytes;
using fixtures::SetRaw;
using fixtures::Team;
using gamedb::Position;
using gamedb::TeamRecord;
using gamedb::WriteResult;

using layout::TeamHeader;
using layout::TeamSize;

// Positions count from 1 after a 719-byte header, so index 0 is at 720 and each record adds 346:
// index 1 is at 1066. Offsets into the file's bytes are one less.
Position TeamPos(std::size_t index) {
  return gamedb::RecordPosition(gamedb::TeamFirstPosition, gamedb::TeamRecordSize,
                                static_cast<std::int32_t>(index));
}

TeamRecord WithWord146(TeamRecord r, std::uint16_t value) {
  // The word is stored low byte first: 0x0100 puts 0 at offset 146 and 1 at offset 147. The tests
  // rely on this to make a value whose low byte alone looks like zero.
  r.SetByte(tf::Word146, static_cast<std::uint8_t>(value & 0xFF));
  r.SetByte(tf::Word146 + 1, static_cast<std::uint8_t>(value >> 8));
  return r;
}

// A team whose every byte is set, the bytes the system only carries included.
TeamRecord PatternTeam(std::size_t index) {
  TeamRecord r;
  for (std::size_t k = 0; k < TeamSize; ++k) {
    // Values stay between 1 and 254, so no byte is 0. A record has 346 bytes, so the pattern
    // repeats after 254 of them, but records of neighbouring indexes differ at every offset: byte
    // 0 is 1 for index 0 and 14 for index 1.
    r.bytes[k] = static_cast<std::uint8_t>(1 + (index * 13 + k * 11) % 254);
  }
  return r;
}

// The file's records, then the first `partBytes` bytes of one more record.
void WriteTeamsWithPart(const std::vector<TeamRecord>& records, const TeamRecord& part,
                        std::size_t partBytes) {
  // The fixture writes the header and the whole records, and the file is then rewritten with the
  // tail added. partBytes must be no more than 346, the size of the part's byte array.
  fixtures::WriteTeamFile("tmdata.db1", records);
  Bytes bytes = ReadBytes("tmdata.db1");
  bytes.insert(bytes.end(), part.bytes.begin(),
               part.bytes.begin() + static_cast<std::ptrdiff_t>(partBytes));
  fixtures::WriteBytes("tmdata.db1", bytes);
}

std::vector<std::size_t> Indexes(const std::vector<gamedb::TeamRef>& refs,
                                 const std::vector<TeamRecord>& records) {
  std::vector<std::size_t> indexes;
  for (const gamedb::TeamRef& ref : refs) {
    // Rounding down gives an index even for a position inside a record, so the next check turns it
    // back into a position: 721 gives index 0, whose start is 720. An index beyond the records,
    // such as that of the part-record, is still returned and spoils the caller's comparison.
    const auto index =
        static_cast<std::size_t>(ref.position.value - layout::TeamFirstPosition) / TeamSize;
    EXPECT_EQ(ref.position.value, TeamPos(index).value) << "not a record start";
    if (index < records.size()) {
      EXPECT_EQ(ref.record, records[index]) << index;
    }
    indexes.push_back(index);
  }
  return indexes;
}

TEST(TeamRecordTest, FieldsLieAtTheirOffsets) {
  TeamRecord r;
  // A record is longer than the 256 values of a byte, so the bytes repeat every 251 offsets, from
  // 1 to 251. No two fields checked here start 251 apart, so reading one in place of another would
  // show. CountryFlag must be 141 because it lies at offset 140.
  for (std::size_t k = 0; k < TeamSize; ++k) r.bytes[k] = static_cast<std::uint8_t>(k % 251 + 1);
  auto span = [&](std::size_t offset, std::size_t width) {
    return std::string(reinterpret_cast<const char*>(r.bytes.data() + offset), width);
  };
  EXPECT_EQ(r.TeamName(), span(0, 35));
  EXPECT_EQ(r.ShortName(), span(35, 35));
  EXPECT_EQ(r.Nation(), span(70, 35));
  EXPECT_EQ(r.Text105(), span(105, 35));
  EXPECT_EQ(r.CountryFlag(), 141);
  EXPECT_EQ(r.Text148(), span(148, 35));
  EXPECT_EQ(r.Stadium(), span(183, 35));
  EXPECT_EQ(r.Formation(), span(229, 10));
  EXPECT_EQ(r.Style(), span(239, 10));
  EXPECT_EQ(r.Home1(), span(249, 15));
  EXPECT_EQ(r.Home2(), span(264, 15));
  EXPECT_EQ(r.Away1(), span(279, 15));
  EXPECT_EQ(r.Away2(), span(294, 15));
  EXPECT_EQ(r.Division(), span(309, 15));
  EXPECT_EQ(r.Text324(), span(324, 15));
  // Word146 is read as a signed 16-bit number, so 0xFFFF comes back as -1 and 0x8000 as the
  // smallest value. 0x1234 would show the two bytes being swapped.
  const std::pair<std::uint16_t, std::int16_t> words[] = {
      {0x1234, 0x1234}, {0x0100, 256}, {0xFFFF, -1}, {0x8000, INT16_MIN}, {0, 0}};
  for (const auto& [stored, value] : words) {
    EXPECT_EQ(WithWord146(r, stored).Word146(), value) << stored;
  }
}

TEST(ListCountriesTest, ListsTheRawNameOfEveryRecordFlaggedOneInFileOrder) {
  fixtures::TempFolder folder;
  TeamRecord paddedItaly = fixtures::Country("Italy");
  // This name is filled with spaces instead of NULs. The listing must return it with those 30
  // spaces, since it gives the field as stored, neither trimmed nor refilled.
  SetRaw(paddedItaly, tf::TeamName, "Italy" + std::string(30, ' '));
  // Only a flag of exactly 1 makes a country, so the records with 2 and 255 are left out. Spain
  // has a Word146 of 5 and is still listed: that word matters to the lookup by name, not here.
  const std::vector<TeamRecord> records = {
      fixtures::Country("England"),
      Team("Brannvik United", "BRU", "England"),
      Team("Flag two", "", "Spain", 2),
      Team("Flag max", "", "Italy", 255),
      WithWord146(fixtures::Country("Spain"), 5),
      paddedItaly,
      Team("Sweden", "", "Sweden", 1),
  };
  // The 200 bytes include the flag at offset 140, so Norway would be listed if the incomplete
  // record were counted.
  WriteTeamsWithPart(records, fixtures::Country("Norway"), 200);
  const Bytes before = ReadBytes("tmdata.db1");

  EXPECT_EQ(gamedb::ListCountries(),
            (std::vector<std::string>{NulFilled("England"), NulFilled("Spain"),
                                      "Italy" + std::string(30, ' '), NulFilled("Sweden")}));
  EXPECT_EQ(ReadBytes("tmdata.db1"), before);
}

TEST(ListNationTeamsTest, TakesEveryRecordWhoseNationAgreesOverNCharacters) {
  fixtures::TempFolder folder;
  TeamRecord spacePadded = Team("Padded", "", "");
  // With spaces as filling, this nation agrees with a space-padded key over the whole field, which
  // the nations written by Team do not.
  SetRaw(spacePadded, tf::Nation, "England" + std::string(28, ' '));
  const std::vector<TeamRecord> records = {
      fixtures::Country("England"),                  // 0: the country itself
      Team("Brannvik United", "BRU", "England"),     // 1
      Team("Outlanders", "", "Englanders"),          // 2
      Team("Short", "", "Engl"),                     // 3
      Team("Shorter", "", "Eng"),                    // 4
      Team("Lower", "", "england"),                  // 5
      Team("Scots", "", "Scotland"),                 // 6
      spacePadded,                                   // 7
      WithWord146(Team("Spare", "", "England"), 1),  // 8
  };
  // The Nation field ends at offset 105, so 120 bytes hold all of it. The part would match
  // "England" if its missing tail were ignored.
  WriteTeamsWithPart(records, Team("Part", "", "England"), 120);

  struct Case {
    std::string key;
    std::size_t n;
    std::vector<std::size_t> expected;
  };
  const std::string england35 = gamedb::SpacePadded("England", 35);
  // The count n alone decides how much is compared. Over 4 characters "Engl" agrees, but "Eng" and
  // "england" do not. Over 7 "Englanders" still agrees and "Engl" drops out. From 8 on the key has
  // a space where the other records hold a NUL or a letter, so only record 7 is left. Over 0 every
  // whole record is taken.
  const Case cases[] = {
      {england35, 4, {0, 1, 2, 3, 7, 8}},
      {england35, 7, {0, 1, 2, 7, 8}},
      {england35, 8, {7}},
      {england35, 35, {7}},
      {"England", 7, {0, 1, 2, 7, 8}},
      {"Engl", 4, {0, 1, 2, 3, 7, 8}},
      {"Scotland", 8, {6}},
      {"", 0, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {"Wales", 5, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Indexes(gamedb::ListNationTeams(c.key, c.n), records), c.expected)
        << '"' << c.key << "\" over " << c.n;
  }
}

TEST(TeamDisplayNameTest, ShortNameUnlessItsFirstNCharactersAreNulOrItLeadsWithASpace) {
  struct Case {
    const char* what;
    std::string shortRaw;
    std::size_t n;
    bool leadingSpaceBlanks;
    bool showsTeamName;
  };
  // The short name counts as blank when its first n characters are all NUL, with n at most 10; at
  // 11 and above it is shown even if all NUL. With n 0 it is blank whatever it holds. A leading
  // space makes it blank only when the choice is on, and only as the very first character. The s
  // suffix keeps text after an embedded NUL, which a plain literal would lose.
  std::vector<Case> cases = {
      {"8 leading NULs, n 9", Nuls(8) + "Brannvik", 9, true, false},
      {"all NUL, n 10", Nuls(35), 10, false, true},
      {"all NUL, n 11: never blank past 10", Nuls(35), 11, true, false},
      {"all NUL, n 35", Nuls(35), 35, true, false},
      {"NUL only in the fifth character, n 5", "ABCD\0EFG"s, 5, true, false},
      {"five NULs, n 5", Nuls(5) + "X", 5, false, true},
      {"five NULs, n 6", Nuls(5) + "X", 6, false, false},
      {"four NULs, n 5", Nuls(4) + "AB", 5, true, false},
      {"four NULs, n 4", Nuls(4) + "AB", 4, true, true},
      {"n 0 always blank", "Orgryte", 0, false, true},
      {"n 0 with the choice", "Orgryte", 0, true, true},
      {"leading space, choice on", " Orgryte", 4, true, true},
      {"leading space, choice off", " Orgryte", 4, false, false},
      {"no leading space, choice on", "Orgryte", 4, true, false},
      {"leading NUL then space, n 2", "\0 Org"s, 2, true, false},
      {"leading NUL, n 1", "\0 Org"s, 1, false, true},
      {"only spaces, choice off", "  ", 4, false, false},
  };
  // Eight NULs are blank for every n up to 8, and the ninth character ends that, as the first case
  // shows. Alternating the choice by n checks that it has no effect when the name does not begin
  // with a space.
  for (std::size_t n = 1; n <= 8; ++n) {
    cases.push_back({"8 leading NULs", Nuls(8) + "Brannvik", n, n % 2 == 0, true});
  }
  for (const Case& c : cases) {
    TeamRecord r = Team("Orgryte IS", "", "Sweden");
    SetRaw(r, tf::ShortName, c.shortRaw);
    // The expected text is the whole 35-character field, filling included, so the function must
    // not trim what it returns. The two names differ in every case, so showing the wrong one
    // cannot pass.
    const std::string expected = c.showsTeamName ? r.TeamName() : r.ShortName();
    EXPECT_EQ(gamedb::TeamDisplayName(r, c.n, c.leadingSpaceBlanks), expected)
        << c.what << ", n " << c.n;
  }
}

TEST(FindTeamByNameTest, FirstRecordWithWord146ZeroWhoseShortOrTeamNameBeginsWithTheName) {
  fixtures::TempFolder folder;
  // Records 0, 7 and 8 carry names that are searched for but have a Word146 other than zero, so
  // they must be passed over. The low byte of 0x0100 is zero, so record 7 catches a test that
  // looks at one byte only.
  const std::vector<TeamRecord> records = {
      WithWord146(Team("Gamla Town", "Orgryte", "Sweden"), 1),  // 0
      Team("Orgryte IS", "OIS", "Sweden"),                      // 1
      Team("Someplace", "Orgryte", "Sweden"),                   // 2
      Team("Hammarby", "Bajen", "Sweden"),                      // 3
      Team("Bajen FC", "BFC", "Sweden"),                        // 4
      Team("Djurgarden", "Dif", "Sweden"),                      // 5
      Team("Solna", "Djurgarden B", "Sweden"),                  // 6
      WithWord146(Team("Kalmar", "KFF", "Sweden"), 0x0100),     // 7
      WithWord146(Team("Kalmar FF", "", "Sweden"), 0xFFFF),     // 8
      Team("Kalmar AIK", "", "Sweden"),                         // 9
      Team(Letters(35), "", "Sweden"),                          // 10
  };
  WriteTeamsWithPart(records, Team("Part Town", "PT", "Sweden"), 300);
  const Bytes before = ReadBytes("tmdata.db1");

  struct Case {
    std::string name;
    std::optional<std::size_t> expected;
  };
  // Both names of a record are tried before moving to the next, so file order decides and neither
  // name has priority. The empty name matches record 1, not 0, because the Word146 rule still
  // holds. A 35-letter name fills the field and is found; one letter more can fit no field.
  const Case cases[] = {
      {"Orgryte", 1},  // by TeamName, before a later ShortName match
      {"OIS", 1},      // by ShortName
      {"Orgryte IS", 1},
      {"Bajen", 3},  // by ShortName, before a later TeamName match
      {"Djurg", 5},  // by TeamName, before a later ShortName match
      {"Djurgarden B", 6},
      {"Kalmar", 9},  // Word146 256 and -1 skipped
      {"KFF", std::nullopt},
      {"Gamla Town", std::nullopt},
      {"", 1},
      {Letters(35), 10},
      {Letters(35) + "A", std::nullopt},
      {"orgryte", std::nullopt},
      {"Part Town", std::nullopt},  // only in the part-record
  };
  for (const Case& c : cases) {
    const std::optional<gamedb::TeamRef> found = gamedb::FindTeamByName(c.name);
    // Stops the test when only one side has a value. Past this line a found record means that
    // c.expected can be dereferenced too.
    ASSERT_EQ(found.has_value(), c.expected.has_value()) << '"' << c.name << '"';
    if (found) {
      EXPECT_EQ(found->position.value, TeamPos(*c.expected).value) << '"' << c.name << '"';
      EXPECT_EQ(found->record, records[*c.expected]) << '"' << c.name << '"';
    }
  }
  EXPECT_EQ(ReadBytes("tmdata.db1"), before);
}

TEST(TeamAtTest, ReadAndWrittenBackUnchangedLeavesTheFileTheSame) {
  fixtures::TempFolder folder;
  fixtures::WriteTeamFile("tmdata.db1", {PatternTeam(0), PatternTeam(1), PatternTeam(2)}, 100);
  const Bytes before = ReadBytes("tmdata.db1");

  gamedb::DbFile file =
      gamedb::OpenDbFile("tmdata.db1", gamedb::RealPlatformFiles(), gamedb::Access::ReadWrite);
  const std::optional<TeamRecord> read = gamedb::ReadTeamAt(file, TeamPos(1));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, PatternTeam(1));
  EXPECT_EQ(gamedb::WriteTeamAt(file, TeamPos(1), *read), WriteResult::Written);
  // WriteNext rewrites each record the scan visits, and the lambda leaves them as read. The 100
  // bytes after the third record are too few for a fourth, so the scan must end with ReachedEnd,
  // and those bytes must stay as they were.
  const gamedb::ScanResult scan =
      gamedb::ScanTeams(file, gamedb::TeamFirstPosition,
                        [](TeamRecord&, Position) { return gamedb::ScanStep::WriteNext; });
  EXPECT_EQ(scan.outcome, gamedb::ScanOutcome::ReachedEnd);
  gamedb::CloseDbFile(file);
  EXPECT_EQ(ReadBytes("tmdata.db1"), before);
}

TEST(TeamAtTest, AChangedFieldChangesOnlyItsOwnBytes) {
  fixtures::TempFolder folder;
  fixtures::WriteTeamFile("tmdata.db1", {PatternTeam(0), PatternTeam(1)});
  const Bytes before = ReadBytes("tmdata.db1");

  gamedb::DbFile file =
      gamedb::OpenDbFile("tmdata.db1", gamedb::RealPlatformFiles(), gamedb::Access::ReadWrite);
  std::optional<TeamRecord> team = gamedb::ReadTeamAt(file, TeamPos(1));
  ASSERT_TRUE(team.has_value());
  // Put strips the spaces at both ends and fills the field with NULs, which is why the text read
  // back is the NUL-filled name without them.
  team->Put(tf::Stadium, " Gamla Ullevi ");
  EXPECT_EQ(gamedb::WriteTeamAt(file, TeamPos(1), *team), WriteResult::Written);
  gamedb::CloseDbFile(file);

  const Bytes after = ReadBytes("tmdata.db1");
  EXPECT_EQ(fixtures::TeamAt(after, 1).Stadium(), NulFilled("Gamla Ullevi"));
  // The allowed offsets are zero-based: 719 + 346 + 183 = 1248 up to 1282, the 35 bytes of Stadium
  // in record 1. Any other changed byte means that the write touched a neighbouring field or
  // record.
  for (std::size_t offset : fixtures::DifferingOffsets(before, after)) {
    EXPECT_GE(offset, TeamHeader + TeamSize + tf::Stadium.offset);
    EXPECT_LT(offset, TeamHeader + TeamSize + tf::Stadium.offset + tf::Stadium.width);
  }
}

TEST(TeamAtTest, ARecordNotWhollyInsideTheFileIsNoneAndBeyondEnd) {
  // Three records and a 100-byte part-record.
  constexpr std::int32_t Length = 719 + 3 * 346 + 100;
  // The file is 1857 bytes long. Position 1758 starts the part-record, with 100 of 346 bytes
  // present. Position 1513 would end at 1858, one byte past the end. Zero and the negatives come
  // before position 1, and at the top of the range adding the record size would overflow 32 bits.
  const std::int32_t positions[] = {
      TeamPos(3).value, Length - 346 + 2, 0, -346, INT32_MIN, INT32_MAX, INT32_MAX - 345,
  };
  for (std::int32_t p : positions) {
    fixtures::TempFolder folder;
    fixtures::WriteTeamFile("tmdata.db1", {PatternTeam(0), PatternTeam(1), PatternTeam(2)}, 100);
    const Bytes before = ReadBytes("tmdata.db1");
    gamedb::DbFile file =
        gamedb::OpenDbFile("tmdata.db1", gamedb::RealPlatformFiles(), gamedb::Access::ReadWrite);
    EXPECT_FALSE(gamedb::ReadTeamAt(file, Position{p}).has_value()) << p;
    // The refused record has a pattern not used in the file, so bytes written before the refusal
    // would show in the comparison below.
    EXPECT_EQ(gamedb::WriteTeamAt(file, Position{p}, PatternTeam(7)), WriteResult::BeyondEnd) << p;
    gamedb::CloseDbFile(file);
    EXPECT_EQ(ReadBytes("tmdata.db1"), before) << p;
  }
}

// The fixed positions of a full-size file: record 1056, and the two 4-byte
// writes that clear the first 8 characters of record 565's short name.
TEST(TeamAtTest, FixedPositionsOfAFullSizeFile) {
  fixtures::TempFolder folder;
  std::vector<TeamRecord> records;
  // Index 1056 has to be the last record, so 1057 are made. Each team name carries its index,
  // which tells a neighbouring record from the right one. The short name has 12 letters, so four
  // remain after its first eight are cleared.
  for (std::size_t i = 0; i < 1057; ++i) {
    records.push_back(Team("Club " + std::to_string(i), "Brannvikarna", "Sweden"));
  }
  fixtures::WriteTeamFile("tmdata.db1", records);
  const Bytes before = ReadBytes("tmdata.db1");

  gamedb::DbFile file =
      gamedb::OpenDbFile("tmdata.db1", gamedb::RealPlatformFiles(), gamedb::Access::ReadWrite);
  // 720 + 1056 * 346 = 366096.
  const std::optional<TeamRecord> last = gamedb::ReadTeamAt(file, Position{366096});
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(*last, records[1056]);
  const std::uint8_t zeros[4] = {0, 0, 0, 0};
  // Record 565 starts at 720 + 565 * 346 = 196210, and ShortName lies 35 bytes in, at 196245. The
  // second write begins four bytes later, so the two together clear characters 1 to 8 without a
  // gap.
  EXPECT_EQ(gamedb::WriteBytesAt(file, Position{196245}, zeros), WriteResult::Written);
  EXPECT_EQ(gamedb::WriteBytesAt(file, Position{196249}, zeros), WriteResult::Written);
  gamedb::CloseDbFile(file);

  const Bytes after = ReadBytes("tmdata.db1");
  std::vector<std::size_t> expected;
  // Zero-based offsets 196244 to 196251. All eight letters were non-zero before, so each must
  // appear in the list of differences, and nothing else may.
  for (std::size_t k = 35; k < 43; ++k) expected.push_back(TeamHeader + 565 * TeamSize + k);
  EXPECT_EQ(fixtures::DifferingOffsets(before, after), expected);
  const TeamRecord cleared = fixtures::TeamAt(after, 565);
  for (std::size_t n = 1; n <= 8; ++n) {
    EXPECT_EQ(gamedb::TeamDisplayName(cleared, n, false), cleared.TeamName()) << n;
  }
  // The ninth character is still the "a" of the old name, so over 9 characters the short name is
  // not blank and is shown, with its eight leading NULs.
  EXPECT_EQ(gamedb::TeamDisplayName(cleared, 9, false), cleared.ShortName());
}

TEST(MissingTeamFileTest, EveryListingTellsItAndNothingIsCreated) {
  fixtures::TempFolder folder;
  // Any DbError is checked for its kind and file name, and a normal return is recorded as a
  // failure. For the lookup this separates an absent file, which throws, from a name that is not
  // found, which gives an empty optional.
  const auto expectMissing = [](const std::function<void()>& listing) {
    try {
      listing();
      ADD_FAILURE() << "a missing file was listed";
    } catch (const gamedb::DbError& e) {
      EXPECT_EQ(e.Kind(), gamedb::DbErrorKind::Missing);
      EXPECT_EQ(e.FileName(), "tmdata.db1");
    }
  };
  expectMissing([] { (void)gamedb::ListCountries(); });
  // An empty key over 0 characters would accept any record, so an empty result could not be blamed
  // on the key.
  expectMissing([] { (void)gamedb::ListNationTeams("", 0); });
  expectMissing([] { (void)gamedb::FindTeamByName(""); });
  EXPECT_FALSE(fs::exists("tmdata.db1"));
}

TEST(EmptyTeamFileTest, EveryListingFindsNothing) {
  fixtures::TempFolder folder;
  // The file exists but is shorter than its 719-byte header. This counts as holding no records and
  // is not an error, and the listings must not add a header to it either.
  fixtures::WriteBytes("tmdata.db1", {});
  EXPECT_TRUE(gamedb::ListCountries().empty());
  EXPECT_TRUE(gamedb::ListNationTeams("", 0).empty());
  EXPECT_FALSE(gamedb::FindTeamByName("").has_value());
  EXPECT_EQ(fs::file_size("tmdata.db1"), 0u);
}

TEST(MissingTeamFileTest, ACaseVariantOfTheNameIsTheTeamFile) {
  fixtures::TempFolder folder;
  // The file is made under an upper-case name while the other tests use the lower-case one. The
  // listing must find it even where the file system tells the two apart.
  fixtures::WriteTeamFile("TMDATA.DB1", {fixtures::Country("Sweden")});
  EXPECT_EQ(gamedb::ListCountries(), std::vector<std::string>{NulFilled("Sweden")});
  const std::optional<gamedb::TeamRef> found = gamedb::FindTeamByName("Sweden");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->position.value, 720);
  const fs::directory_iterator entries(".");
  // Exactly one entry may remain in the folder, so the lookup must use the existing file and not
  // create a second under the usual spelling.
  EXPECT_EQ(std::distance(fs::begin(entries), fs::end(entries)), 1)
      << "an empty file made beside the real one";
}

}  // namespace
