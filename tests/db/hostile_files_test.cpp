// SPDX-License-Identifier: GPL-3.0-or-later
// Strange files through the layer's operations: cut short, oversized, full
// of 0xFF or NUL, texts without a NUL, a folder in a file's place. Nothing may
// crash or hang, every write must stay inside a whole record, and what is not
// a whole record is never read as one.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "faulty_files.h"
#include "fixtures.h"
#include "gamedb.h"
#include "layout.h"
#include "platform_facts.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::FaultyFiles;
using fixtures::PlatformCall;
using gamedb::Position;

using layout::TeamHeader;
using layout::PlayerHeader;
using layout::TeamSize;
using layout::PlayerSize;

// Every WriteAt the layer made lies inside one whole record of its file.
void ExpectWritesInsideWholeRecords(const FaultyFiles& files) {
  for (const fixtures::CallEvent& e : files.Log()) {
    // Only writes are judged here; opens, reads and size calls in the log may touch whatever bytes
    // they like.
    if (e.call != PlatformCall::WriteAt) continue;
    // A name other than the team file's is measured with the player layout, so both player files
    // share one rule.
    const bool team = e.file == gamedb::TeamFileName;
    const auto header = static_cast<std::int64_t>(team ? TeamHeader : PlayerHeader);
    const auto size = static_cast<std::int64_t>(team ? TeamSize : PlayerSize);
    // The length is taken now, not when the write was made, so the check holds only if the file
    // has kept its length since. The logged name is looked up in the current folder.
    const std::int64_t length = static_cast<std::int64_t>(fs::file_size(e.file));
    // The division drops a part record at the end: with a header of 632 and records of 193, a
    // length of 1017 gives 385 / 193 = 1 record.
    const std::int64_t records = length < header ? 0 : (length - header) / size;
    const std::int64_t first = e.offset - header;
    // This is the last byte written, not the one after it. A full record of 193 bytes at first = 0
    // ends at 192, and 192 / 193 is still record 0; without the - 1 it would count as reaching
    // record 1.
    const std::int64_t last = first + static_cast<std::int64_t>(e.requested) - 1;
    // The sign needs its own check because integer division rounds toward zero: first = -5 gives
    // record 0 below, so a write starting in the header would pass as one into the first record.
    EXPECT_GE(first, 0) << e.file << " written in its header";
    EXPECT_EQ(first / size, last / size) << e.file << " write across two records";
    // Records count from 0, so the highest index that may be written is records - 1, and in a file
    // with no whole record every write fails here.
    EXPECT_LT(last / size, records) << e.file << " written past its last whole record";
  }
}

// One way to cut a file, given as a rule instead of a number so that the same shape serves the
// team and the player file, whose headers and records differ in size. The name becomes part of the
// test's name, so it must be unique and made of letters, digits or underscores.
struct Shape {
  const char* name;
  // The file's length as a function of its header and record size.
  std::size_t (*length)(std::size_t header, std::size_t size);
};

// The lengths sit on both sides of each boundary. With a header of 632 and records of 193,
// HeaderAndPartRecord is 824 bytes and holds no whole record, OneRecordAndPartRecord is 1017 and
// holds one, TwoRecords is 1018 and holds two. The first two lambdas spell out their return type
// because a bare 0 or 1 would make it int, which does not convert to the function pointer.
const Shape Shapes[] = {
    {"Empty", [](std::size_t, std::size_t) -> std::size_t { return 0; }},
    {"SingleByte", [](std::size_t, std::size_t) -> std::size_t { return 1; }},
    {"HeaderLessOneByte", [](std::size_t h, std::size_t) { return h - 1; }},
    {"HeaderOnly", [](std::size_t h, std::size_t) { return h; }},
    {"HeaderAndPartRecord", [](std::size_t h, std::size_t s) { return h + s - 1; }},
    {"OneRecordAndPartRecord", [](std::size_t h, std::size_t s) { return h + 2 * s - 1; }},
    {"TwoRecords", [](std::size_t h, std::size_t s) { return h + 2 * s; }},
};

// Header and records of a real file, cut to `length`.
Bytes Cut(Bytes whole, std::size_t length) {
  // A length beyond the input would pad with zeros instead of cutting, so the caller must start
  // from a file at least as long as the shape asks for.
  whole.resize(length);
  return whole;
}

class CutFile : public ::testing::TestWithParam<Shape> {};

// The expected counts are worked out from the cut lengths alone, then compared with what each
// listing, search, read and write reports. The log and the final byte comparison catch what the
// return values would not show.
TEST_P(CutFile, OnlyWholeRecordsAreReadAndWritten) {
  fixtures::TempFolder folder;
  gamedb::TeamRecord country = fixtures::Country("Sweden");
  gamedb::PlayerRecord player = fixtures::Player("Anders", "Andersson", "Orgryte", "Sweden");
  // Three records are written because the longest shape keeps two, so each shape really is a cut
  // and never a padding.
  fixtures::WriteTeamFile(gamedb::TeamFileName, {country, country, country});
  fixtures::WritePlayerFile(gamedb::PlayerFile1, {player, player, player});
  const std::size_t teamLength = GetParam().length(TeamHeader, TeamSize);
  const std::size_t playerLength = GetParam().length(PlayerHeader, PlayerSize);
  // The cut bytes are kept as well as written, since the end of the test compares the files with
  // them.
  const Bytes team = Cut(fixtures::ReadBytes(gamedb::TeamFileName), teamLength);
  const Bytes players = Cut(fixtures::ReadBytes(gamedb::PlayerFile1), playerLength);
  fixtures::WriteBytes(gamedb::TeamFileName, team);
  fixtures::WriteBytes(gamedb::PlayerFile1, players);
  fixtures::WriteBytes(gamedb::PlayerFile2, players);
  // The lengths are unsigned, so without this guard a file shorter than its header would wrap
  // round to a huge record count.
  const std::size_t teams = teamLength < TeamHeader ? 0 : (teamLength - TeamHeader) / TeamSize;
  const std::size_t wholePlayers =
      playerLength < PlayerHeader ? 0 : (playerLength - PlayerHeader) / PlayerSize;

  // No fault is planned, so this object serves only to log the calls. Both blocks below use it
  // too, which lets one check at the end cover all their writes.
  FaultyFiles files;
  EXPECT_EQ(gamedb::ListCountries(files).size(), teams);
  // Comparing over zero characters matches any record, so the result counts the whole records and
  // a part record read by mistake would show as one too many.
  EXPECT_EQ(gamedb::ListNationTeams("", 0, files).size(), teams);
  EXPECT_EQ(gamedb::FindTeamByName("", files).has_value(), teams > 0);
  // Both player files hold the same bytes, hence twice the count of one.
  EXPECT_EQ(
      gamedb::ListClubPlayers({gamedb::PlayerFile1, gamedb::PlayerFile2}, "", 0, files).size(),
      2 * wholePlayers);
  std::size_t found = 0;
  // The callback counts and then asks to go on, because stopping at the first match would hide
  // records read beyond the last whole one.
  gamedb::FindPlayersByName(
      "", [&](const gamedb::PlayerRef&) { return ++found, gamedb::SearchStep::GoOn; }, files);
  EXPECT_EQ(found, 2 * wholePlayers);

  // Writes: every record written back unchanged by a scan, and a record
  // replaced by itself; then writes aimed at the first record the file does
  // not wholly hold and across its end.
  {
    gamedb::DbFile db = gamedb::OpenDbFile(gamedb::PlayerFile1, files, gamedb::Access::ReadWrite);
    (void)gamedb::ScanPlayers(db, gamedb::PlayerFirstPosition, [](gamedb::PlayerRecord&, Position) {
      return gamedb::ScanStep::WriteNext;
    });
    const Position first = gamedb::PlayerFirstPosition;
    EXPECT_EQ(gamedb::ReadPlayerAt(db, first).has_value(), wholePlayers > 0);
    // The record written is the one the file was made from, so a successful write leaves the bytes
    // as they were.
    EXPECT_EQ(gamedb::WritePlayerAt(db, first, player),
              wholePlayers > 0 ? gamedb::WriteResult::Written : gamedb::WriteResult::BeyondEnd);
    // With records counted from 0, the number of whole records is the index of the first one
    // missing or incomplete. For a length of 1017 that is index 1, starting at byte 825 with 192
    // of its 193 bytes present.
    const Position past = gamedb::RecordPosition(first, gamedb::PlayerRecordSize,
                                                 static_cast<std::int32_t>(wholePlayers));
    EXPECT_FALSE(gamedb::ReadPlayerAt(db, past).has_value());
    EXPECT_EQ(gamedb::WritePlayerAt(db, past, player), gamedb::WriteResult::BeyondEnd);
    // Four bytes across the end of the file.
    const Position acrossEnd{static_cast<std::int32_t>(playerLength) - 1};
    // Positions count from 1, so length - 1 names the last byte but one: for 1018 bytes the write
    // would cover offsets 1016 to 1019, two inside and two outside. For lengths 0 and 1 the
    // position is -1 or 0, before the file's first byte, and the same answer is expected.
    EXPECT_EQ(gamedb::WriteBytesAt(db, acrossEnd, std::vector<std::uint8_t>(4)),
              gamedb::WriteResult::BeyondEnd);
    gamedb::CloseDbFile(db);
  }
  {
    gamedb::DbFile db = gamedb::OpenDbFile(gamedb::TeamFileName, files, gamedb::Access::ReadWrite);
    const Position past = gamedb::RecordPosition(gamedb::TeamFirstPosition, gamedb::TeamRecordSize,
                                                 static_cast<std::int32_t>(teams));
    // The refused write comes first, then the one into the first record, so a handle that has just
    // refused must still accept a good position.
    EXPECT_EQ(gamedb::WriteTeamAt(db, past, country), gamedb::WriteResult::BeyondEnd);
    EXPECT_EQ(gamedb::WriteTeamAt(db, gamedb::TeamFirstPosition, country),
              teams > 0 ? gamedb::WriteResult::Written : gamedb::WriteResult::BeyondEnd);
    gamedb::CloseDbFile(db);
  }

  ExpectWritesInsideWholeRecords(files);
  // Every accepted write carried the content already there, so any difference in bytes or length
  // means something was written where it should not be.
  EXPECT_EQ(fixtures::ReadBytes(gamedb::TeamFileName), team);
  EXPECT_EQ(fixtures::ReadBytes(gamedb::PlayerFile1), players);
  EXPECT_EQ(fixtures::ReadBytes(gamedb::PlayerFile2), players);
}

INSTANTIATE_TEST_SUITE_P(Db, CutFile, ::testing::ValuesIn(Shapes),
                         [](const auto& p) { return std::string(p.param.name); });

// 100 times the game's records, as sparse files: all NUL but for a few real
// records near the start, the middle and the end. Positions run far past the
// 16-bit range and the scans still end, in file order.
TEST(OversizedFile, ScansReachTheLastRecordAndFindOnlyTheRealOnes) {
  fixtures::TempFolder folder;
  constexpr std::size_t players = 3643 * 100;
  constexpr std::size_t teams = 1100 * 100;
  // The indices rise, and the checks below rely on that to prove file order. They come to 1,
  // 182150 and 364299.
  const std::size_t playerIndices[] = {1, players / 2, players - 1};
  const std::size_t teamIndices[] = {0, teams - 1};
  {
    fixtures::WritePlayerFile(gamedb::PlayerFile1, {}, 0);
    // Growing a file this way fills it with zeros. The 17 bytes after the last record are too few
    // for another one, so the scans must also stop before a part record.
    fs::resize_file(gamedb::PlayerFile1, PlayerHeader + players * PlayerSize + 17);
    fixtures::WriteTeamFile(gamedb::TeamFileName, {}, 0);
    fs::resize_file(gamedb::TeamFileName, TeamHeader + teams * TeamSize + 3);
    // The second player file has no bytes at all, not even a header; a listing over both files
    // must pass over it and leave it empty.
    fixtures::WriteBytes(gamedb::PlayerFile2, {});
    // The setup writes through the real platform, so the log made later holds only the calls of
    // the reading operations.
    gamedb::DbFile p = gamedb::OpenDbFile(gamedb::PlayerFile1, gamedb::RealPlatformFiles(),
                                          gamedb::Access::ReadWrite);
    for (std::size_t i : playerIndices) {
      ASSERT_EQ(gamedb::WritePlayerAt(
                    p,
                    gamedb::RecordPosition(gamedb::PlayerFirstPosition, gamedb::PlayerRecordSize,
                                           static_cast<std::int32_t>(i)),
                    fixtures::Player("Zed", "Zlatan" + std::to_string(i), "Orgryte")),
                gamedb::WriteResult::Written);
    }
    gamedb::CloseDbFile(p);
    gamedb::DbFile t = gamedb::OpenDbFile(gamedb::TeamFileName, gamedb::RealPlatformFiles(),
                                          gamedb::Access::ReadWrite);
    for (std::size_t i : teamIndices) {
      ASSERT_EQ(gamedb::WriteTeamAt(
                    t,
                    gamedb::RecordPosition(gamedb::TeamFirstPosition, gamedb::TeamRecordSize,
                                           static_cast<std::int32_t>(i)),
                    fixtures::Country("Land" + std::to_string(i))),
                gamedb::WriteResult::Written);
    }
    gamedb::CloseDbFile(t);
  }
  // Taken after the setup's writes, so that the comparison at the end concerns the reading
  // operations alone.
  const auto playersLength = fs::file_size(gamedb::PlayerFile1);
  const auto teamLength = fs::file_size(gamedb::TeamFileName);

  FaultyFiles files;
  // Only the first 7 characters, the length of Orgryte, are compared, so the spaces padding the
  // search text play no part. The zero-filled records differ at the first character.
  const auto club = gamedb::ListClubPlayers({gamedb::PlayerFile1, gamedb::PlayerFile2},
                                            gamedb::SpacePadded("Orgryte", 35), 7, files);
  // This must stop the test on failure, because the loop below indexes three results.
  ASSERT_EQ(club.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    // Comparing position by position proves the order as well as the hits: index 182150 must lie
    // 182150 * 193 = 35154950 bytes after the first record.
    const auto offset = static_cast<std::int64_t>(PlayerSize * playerIndices[k]);
    EXPECT_EQ(club[k].position.value, layout::PlayerFirstPosition + offset);
  }
  std::vector<std::string> named;
  gamedb::FindPlayersByName(
      "Zl",
      [&](const gamedb::PlayerRef& p) {
        named.push_back(gamedb::VisibleText(p.record.LastName()));
        return gamedb::SearchStep::GoOn;
      },
      files);
  EXPECT_EQ(named, (std::vector<std::string>{"Zlatan1", "Zlatan182150", "Zlatan364299"}));
  // Names come back at their full field width with NULs after the text, so the expected ones are
  // padded to 35. The zero-filled records between them are not listed.
  EXPECT_EQ(gamedb::ListCountries(files),
            (std::vector<std::string>{gamedb::NulPadded("Land0", 35),
                                      gamedb::NulPadded("Land109999", 35)}));
  // This name is only in the last of 110000 records, so finding it shows that the search neither
  // stops at an empty record nor wraps its position.
  const auto last = gamedb::FindTeamByName("Land109999", files);
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->position.value,
            layout::TeamFirstPosition + static_cast<std::int64_t>(TeamSize * (teams - 1)));

  // Listing and searching must not write at all, which is stricter than staying inside a record.
  for (const fixtures::CallEvent& e : files.Log()) EXPECT_NE(e.call, PlatformCall::WriteAt);
  EXPECT_EQ(fs::file_size(gamedb::PlayerFile1), playersLength);
  EXPECT_EQ(fs::file_size(gamedb::TeamFileName), teamLength);
  EXPECT_EQ(fs::file_size(gamedb::PlayerFile2), 0u);
}

// One byte value that fills every field of a record, with the name its test run is given.
struct Fill {
  const char* name;
  std::uint8_t byte;
};

class FilledRecords : public ::testing::TestWithParam<Fill> {};

// No field is validated: every byte value is carried, compared and given back
// as it is, and the writes put back exactly what was read.
TEST_P(FilledRecords, AreListedMatchedAndRewrittenByteForByte) {
  fixtures::TempFolder folder;
  const std::uint8_t b = GetParam().byte;
  gamedb::TeamRecord team;
  team.bytes.fill(b);
  gamedb::PlayerRecord player;
  player.bytes.fill(b);
  // Three team records, and below two players in one file and one in the other, give the expected
  // count of 3 for teams and for players alike.
  fixtures::WriteTeamFile(gamedb::TeamFileName, {team, team, team}, 20);
  fixtures::WritePlayerFile(gamedb::PlayerFile1, {player, player}, 20);
  fixtures::WritePlayerFile(gamedb::PlayerFile2, {player}, 0);
  const Bytes teamBytes = fixtures::ReadBytes(gamedb::TeamFileName);
  const Bytes player1Bytes = fixtures::ReadBytes(gamedb::PlayerFile1);
  // Built from the raw byte at full field width, so the comparisons cover all 35 characters even
  // when they are NULs.
  const std::string field35(35, static_cast<char>(b));

  // CountryFlag 0 or 255: no country. Word146 0 or -1: found by the empty
  // name only when it is 0.
  EXPECT_TRUE(gamedb::ListCountries().empty());
  EXPECT_EQ(gamedb::ListNationTeams(field35, 35).size(), 3u);
  EXPECT_EQ(gamedb::FindTeamByName("").has_value(), b == 0);
  // Visible text ends at the first NUL: a field of zeros shows as empty, while one of 0xFF has no
  // NUL and shows all 35 characters.
  EXPECT_EQ(gamedb::VisibleText(gamedb::TeamDisplayName(team, 4, true)),
            b == 0 ? std::string() : field35);
  EXPECT_EQ(gamedb::ListClubPlayers({gamedb::PlayerFile1, gamedb::PlayerFile2}, field35, 35).size(),
            3u);
  std::size_t found = 0;
  gamedb::FindPlayersByName(std::string(30, static_cast<char>(b)), [&](const gamedb::PlayerRef&) {
    return ++found, gamedb::SearchStep::GoOn;
  });
  EXPECT_EQ(found, 3u);

  gamedb::DbFile db = gamedb::OpenDbFile(gamedb::PlayerFile1, gamedb::RealPlatformFiles(),
                                         gamedb::Access::ReadWrite);
  const auto read = gamedb::ReadPlayerAt(db, gamedb::PlayerFirstPosition);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->Caps(), b);  // 255 stays 255
  EXPECT_EQ(gamedb::CleanText(read->Club()), b == 0 ? std::string() : field35);
  (void)gamedb::ScanPlayers(db, gamedb::PlayerFirstPosition, [](gamedb::PlayerRecord&, Position) {
    return gamedb::ScanStep::WriteNext;
  });
  gamedb::CloseDbFile(db);
  // The scan wrote back both records of this file, so equality proves the round trip. The team
  // file was only read and must be untouched.
  EXPECT_EQ(fixtures::ReadBytes(gamedb::PlayerFile1), player1Bytes);
  EXPECT_EQ(fixtures::ReadBytes(gamedb::TeamFileName), teamBytes);
}

INSTANTIATE_TEST_SUITE_P(Db, FilledRecords,
                         ::testing::Values(Fill{"AllNul", 0x00}, Fill{"AllFF", 0xFF}),
                         [](const auto& p) { return std::string(p.param.name); });

// Texts that fill their whole width have no NUL: shown whole, matched over
// their full width and never by a longer text.
TEST(TextsWithoutNul, AreShownWholeAndMatchedOverTheirFullWidth) {
  fixtures::TempFolder folder;
  const std::string teamName = "Real Club Deportivo de La Coruna SA";   // 35
  const std::string shortName = "Deportivo La Coruna Sociedad Anonim";  // 35
  // The lengths are checked first because a text one character shorter would leave room for a NUL,
  // and the test would then pass without trying the case it is for.
  ASSERT_EQ(teamName.size(), 35u);
  ASSERT_EQ(shortName.size(), 35u);
  gamedb::TeamRecord team = fixtures::Team(teamName, shortName, "Spain", 1);
  // The whole field is overwritten raw, replacing Spain, so that this field too has no NUL to end
  // it.
  fixtures::SetRaw(team, gamedb::team_field::Nation, std::string(35, 'S'));
  const std::string first = "Maximiliano Alejandro Fernando";      // 30
  const std::string last = "Gonzalez de la Fuente y Rodriguezes";  // 35
  ASSERT_EQ(first.size(), 30u);
  ASSERT_EQ(last.size(), 35u);
  gamedb::PlayerRecord player = fixtures::Player(first, last, teamName, "Spain");
  fixtures::WriteTeamFile(gamedb::TeamFileName, {team});
  fixtures::WritePlayerFile(gamedb::PlayerFile1, {player});
  fixtures::WritePlayerFile(gamedb::PlayerFile2, {});

  EXPECT_EQ(gamedb::ListCountries(), std::vector<std::string>{teamName});
  EXPECT_EQ(gamedb::VisibleText(gamedb::TeamDisplayName(team, 4, false)), shortName);
  EXPECT_TRUE(gamedb::FindTeamByName(shortName).has_value());
  EXPECT_TRUE(gamedb::FindTeamByName(teamName).has_value());
  // The first 35 characters agree with the field and the 36th has nothing to compare with; a match
  // here would mean the search text had been cut to the field's width.
  EXPECT_FALSE(gamedb::FindTeamByName(teamName + "X").has_value());
  EXPECT_EQ(gamedb::ListNationTeams(std::string(35, 'S'), 35).size(), 1u);
  EXPECT_EQ(
      gamedb::ListClubPlayers({gamedb::PlayerFile1, gamedb::PlayerFile2}, teamName, 35).size(), 1u);

  std::vector<std::string> matched;
  // The two longer texts differ from a field only by one character past its end, so they must add
  // nothing to the matches.
  for (const std::string& text : {first, last, first + "x", last + "x"}) {
    gamedb::FindPlayersByName(text, [&](const gamedb::PlayerRef&) {
      matched.push_back(text);
      return gamedb::SearchStep::GoOn;
    });
  }
  // Exact equality also shows that each full name matched once, not once per name field.
  EXPECT_EQ(matched, (std::vector<std::string>{first, last}));
}

struct Folder {
  const char* name;      // the folder standing where a file should be
  const char* reported;  // the name the error must carry
};

class FolderInPlaceOfFile : public ::testing::TestWithParam<Folder> {};

// A folder named like the team file (in any case) is opened, fails with the
// platform's own text, and nothing is created anywhere.
TEST_P(FolderInPlaceOfFile, FailsWithThePlatformTextAndCreatesNothing) {
  fixtures::TempFolder folder;
  fs::create_directory(GetParam().name);
  // Lists everything under the current folder, subfolders included, so a file created inside the
  // planted folder would be noticed as well.
  const auto entries = [] {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(".")) names.push_back(e.path().string());
    return names;
  };
  const std::vector<std::string> before = entries();

  // Reading operations and an open for writing are both tried, since either could create a missing
  // file.
  const std::function<void()> operations[] = {
      [] { (void)gamedb::ListCountries(); },
      [] { (void)gamedb::ListNationTeams("Sweden", 4); },
      [] { (void)gamedb::FindTeamByName("Orgryte"); },
      [] {
        (void)gamedb::OpenDbFile(gamedb::TeamFileName, gamedb::RealPlatformFiles(),
                                 gamedb::Access::ReadWrite);
      },
  };
  for (const auto& operation : operations) {
    try {
      operation();
      // Reached only when the operation returned without throwing; any exception other than
      // DbError leaves the loop and fails the test.
      ADD_FAILURE() << "no error for a folder";
    } catch (const gamedb::DbError& e) {
      // A case-blind system finds the folder under the bare name itself.
      EXPECT_EQ(e.FileName(), fixtures::NamesAreCaseBlind() ? gamedb::TeamFileName
                                                            : GetParam().reported);
      EXPECT_EQ(e.PlatformText(), fixtures::FolderInPlaceOfFileText());
    }
  }
  EXPECT_EQ(entries(), before);
}

INSTANTIATE_TEST_SUITE_P(Db, FolderInPlaceOfFile,
                         ::testing::Values(Folder{"tmdata.db1", "tmdata.db1"},
                                           Folder{"TMDATA.DB1", "TMDATA.DB1"}),
                         [](const auto& p) {
                           // Both parameters are the same name in different case, so the first
                           // letter is enough to tell the runs apart.
                           return std::string(p.param.name[0] == 't' ? "Exact" : "OtherCase");
                         });

// A folder in place of the first player file stops a two-file listing before
// the second file is opened, so that one is not created either.
TEST(FolderInPlaceOfFile, StopsAPlayerListingBeforeTheSecondFile) {
  fixtures::TempFolder folder;
  fs::create_directory(gamedb::PlayerFile1);
  EXPECT_THROW((void)gamedb::ListClubPlayers({gamedb::PlayerFile1, gamedb::PlayerFile2}, "", 0),
               gamedb::DbError);
  EXPECT_THROW(gamedb::FindPlayersByName(
                   "", [](const gamedb::PlayerRef&) { return gamedb::SearchStep::GoOn; }),
               gamedb::DbError);
  // Checked once after both calls, so it covers the listing and the search together.
  EXPECT_FALSE(fs::exists(gamedb::PlayerFile2));
}

// Names that are not plain files of the folder: each is refused with an
// error saying what it is, and nothing is read, written or created through
// it.
struct Stranger {
  const char* name;
  // Puts it in place of tmdata.db1; `outside` is a file beside the folder.
  std::function<void(const fs::path& outside)> make;
  // The kind is the reason for refusal and the next field is what stood at the path; they are
  // separate because a link and what it leads to are refused for different reasons.
  gamedb::DbErrorKind kind;
  gamedb::PathKind found;
};

class StrangerInPlaceOfFile : public ::testing::TestWithParam<Stranger> {};

constexpr const char* NoFifo = "this platform's folders hold no FIFO";
constexpr const char* NoLink = "this platform makes no symbolic link here";

TEST_P(StrangerInPlaceOfFile, IsRefusedForWhatItIsAndNothingIsCreated) {
  fixtures::TempFolder folder;
  // The name is appended to the folder's own path, which puts the file beside the folder and not
  // in it, so it has to be removed by hand at the end.
  const fs::path outside = folder.Path().string() + "-outside.db1";
  fixtures::WriteTeamFile(outside, {fixtures::Country("Spain")});
  const Bytes outsideBytes = fixtures::ReadBytes(outside);
  GetParam().make(outside);
  // A skip raised inside the lambda only returns from the lambda, so the test has to ask whether
  // it was skipped and leave by itself.
  if (IsSkipped()) return;
  FaultyFiles files;
  try {
    (void)gamedb::OpenDbFile(gamedb::TeamFileName, files, gamedb::Access::ReadWrite);
    ADD_FAILURE() << "opened";
  } catch (const gamedb::DbError& e) {
    EXPECT_EQ(e.Kind(), GetParam().kind);
    EXPECT_EQ(e.FileName(), gamedb::TeamFileName);
    EXPECT_EQ(e.FoundKind(), GetParam().found);
    // The error must not carry the platform's text for a folder, as none of these strangers is
    // one.
    EXPECT_NE(e.PlatformText(), std::strerror(EISDIR));
  }
  for (const fixtures::CallEvent& e : files.Log()) {
    // Asking for the kind is the only call allowed. Opening a FIFO could block until another
    // program opens its other end, so the refusal has to come before any open.
    EXPECT_EQ(e.call, PlatformCall::KindOf) << fixtures::CallName(e.call);
  }
  EXPECT_THROW((void)gamedb::ListCountries(), gamedb::DbError);
  EXPECT_EQ(fixtures::ReadBytes(outside), outsideBytes);
  fs::remove(outside);
}

INSTANTIATE_TEST_SUITE_P(
    Db, StrangerInPlaceOfFile,
    ::testing::Values(
        Stranger{"DanglingLink",
                 [](const fs::path&) {
                   if (!fixtures::MakeSymbolicLink("no-such-file", "tmdata.db1")) {
                     GTEST_SKIP() << NoLink;
                   }
                 },
                 gamedb::DbErrorKind::Link, gamedb::PathKind::SymbolicLink},
        Stranger{"LinkOutOfTheFolder",
                 [](const fs::path& outside) {
                   if (!fixtures::MakeSymbolicLink(outside, "tmdata.db1")) GTEST_SKIP() << NoLink;
                 },
                 gamedb::DbErrorKind::Link, gamedb::PathKind::SymbolicLink},
        Stranger{"Fifo",
                 [](const fs::path&) {
                   if (!fixtures::MakeFifo("tmdata.db1")) GTEST_SKIP() << NoFifo;
                 },
                 gamedb::DbErrorKind::NotRegular, gamedb::PathKind::Fifo},
        Stranger{"LinkToAFifo",
                 [](const fs::path&) {
                   // The link stays inside the folder, which is allowed in itself, so the refusal
                   // must come from the FIFO it leads to and report that kind, not the link's.
                   if (!fixtures::MakeFifo("pipe")) GTEST_SKIP() << NoFifo;
                   if (!fixtures::MakeSymbolicLink("pipe", "tmdata.db1")) GTEST_SKIP() << NoLink;
                 },
                 gamedb::DbErrorKind::NotRegular, gamedb::PathKind::Fifo}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(LinkedFile, ALinkToAFileOfTheSameFolderIsFollowed) {
  fixtures::TempFolder folder;
  fixtures::WriteTeamFile("teams-backup.db1", {fixtures::Country("Sweden")});
  // The counterpart of the refused links: the target is a regular file in the same folder, so the
  // country behind it must be listed.
  if (!fixtures::MakeSymbolicLink("teams-backup.db1", gamedb::TeamFileName)) {
    GTEST_SKIP() << NoLink;
  }
  EXPECT_EQ(gamedb::ListCountries(), std::vector<std::string>{gamedb::NulPadded("Sweden", 35)});
}

// A file cut while it is open: no later write extends it, and a scan that
// finds it shorter says so instead of ending as if it had reached the end.
TEST(ShortenedWhileOpen, AWriteIsRefusedAndAScanReportsIt) {
  fixtures::TempFolder folder;
  fixtures::WritePlayerFile(gamedb::PlayerFile1,
                            std::vector<gamedb::PlayerRecord>(4, fixtures::Player("A", "B", "C")));
  // Header and one record are kept out of four, so index 0 is still whole and indices 1 to 3 are
  // gone.
  const auto cut = static_cast<std::uintmax_t>(PlayerHeader + PlayerSize);
  {
    gamedb::DbFile file = gamedb::OpenDbFile(gamedb::PlayerFile1, gamedb::RealPlatformFiles(),
                                             gamedb::Access::ReadWrite);
    // The cut is made by name after the open, so the open file was four records long when the
    // layer first saw it.
    fs::resize_file(gamedb::PlayerFile1, cut);
    try {
      (void)gamedb::WritePlayerAt(file, gamedb::RecordPosition(gamedb::PlayerFirstPosition,
                                                               gamedb::PlayerRecordSize, 3),
                                  fixtures::Player("X", "Y", "Z"));
      ADD_FAILURE() << "written";
    } catch (const gamedb::DbError& e) {
      // Index 3 existed at the open, so the failure must be told as a shortened file by an error
      // and not by the BeyondEnd result used for positions that were never there.
      EXPECT_EQ(e.Kind(), gamedb::DbErrorKind::Shortened);
    }
    EXPECT_EQ(fs::file_size(gamedb::PlayerFile1), cut);
    int visited = 0;
    try {
      (void)gamedb::ScanPlayers(file, gamedb::PlayerFirstPosition,
                                [&](gamedb::PlayerRecord&, Position) {
                                  ++visited;
                                  return gamedb::ScanStep::Next;
                                });
      ADD_FAILURE() << "the scan ended as if whole";
    } catch (const gamedb::DbError& e) {
      EXPECT_EQ(e.Kind(), gamedb::DbErrorKind::Shortened);
    }
    // The record the file still holds, then the refusal at the next one.
    EXPECT_EQ(visited, 1);
  }
  // Looked at again once the file object is gone, so that a write made on closing would be noticed
  // too.
  EXPECT_EQ(fs::file_size(gamedb::PlayerFile1), cut);
}

// Past 2 GiB a position no longer fits in 32 bits: such a file is refused
// before anything is read or written.
TEST(HugeFile, TwoGibibytesAndMoreAreRefusedBeforeAnyRead) {
  fixtures::TempFolder folder;
  // The first length is 2147483648, one more than the largest signed 32-bit value, and the second
  // lies further on. The shift is done in the wide type because 1 << 31 does not fit in a signed
  // int.
  for (const std::uintmax_t length : {std::uintmax_t{1} << 31, (std::uintmax_t{1} << 31) + 500}) {
    // Emptied on each round, so the second length grows from nothing and does not depend on the
    // first.
    fixtures::WriteBytes(gamedb::PlayerFile1, {});
    fs::resize_file(gamedb::PlayerFile1, length);  // sparse
    FaultyFiles files;
    try {
      (void)gamedb::ListClubPlayers({gamedb::PlayerFile1, gamedb::PlayerFile2}, "", 0, files);
      ADD_FAILURE() << "listed";
    } catch (const gamedb::DbError& e) {
      EXPECT_EQ(e.Kind(), gamedb::DbErrorKind::TooLarge);
      EXPECT_EQ(e.FileName(), gamedb::PlayerFile1);
    }
    for (const fixtures::CallEvent& e : files.Log()) {
      // The refusal must rest on the length alone; other calls, such as those that open the file
      // or ask its size, are allowed.
      EXPECT_NE(e.call, PlatformCall::ReadAt);
      EXPECT_NE(e.call, PlatformCall::WriteAt);
    }
    EXPECT_EQ(fs::file_size(gamedb::PlayerFile1), length);
  }
}

}  // namespace
