// SPDX-License-Identifier: GPL-3.0-or-later
// The player files: the order of the two files, a club's players, the search
// by name, and record reads and writes, on small files made by the fixtures.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fixtures.h"
#include "gamedb.h"
#include "layout.h"

namespace {

namespace fs = std::filesystem;
namespace pf = gamedb::player_field;
using fixtures::Bytes;
using fixtures::Player;
using fixtures::ReadBytes;
using fixtures::SetRaw;
using gamedb::PlayerFile1;
using gamedb::PlayerFile2;
using gamedb::PlayerRecord;
using gamedb::Position;
using gamedb::SearchStep;
using gamedb::WriteResult;

using layout::PlayerHeader;
using layout::PlayerSize;

// Positions count bytes from 1, so index 0 gives 633, the byte after the 632-byte header. Each
// further record adds 193: index 1 gives 826 and index 2 gives 1019. Byte offsets into a file read
// back whole are one less than these positions.
Position PlayerPos(std::size_t index) {
  return gamedb::RecordPosition(gamedb::PlayerFirstPosition, gamedb::PlayerRecordSize,
                                static_cast<std::int32_t>(index));
}

// Puts the text into the Club field through SetRaw, so trailing spaces stay as given. Put would
// drop them, as the changed-club test further down shows, and the listing tests need a club that
// is filled out with spaces.
PlayerRecord WithRawClub(PlayerRecord r, std::string_view raw) {
  SetRaw(r, pf::Club, raw);
  return r;
}

// A player whose every byte, attribute bytes included, is set.
PlayerRecord PatternPlayer(std::size_t index) {
  PlayerRecord r;
  for (std::size_t k = 0; k < PlayerSize; ++k) {
    // The remainder keeps every byte between 1 and 254, so no pattern byte is 0 or 255. Because 17
    // shares no factor with 254, the 193 bytes of one record all differ. Records of neighbouring
    // indexes differ at every offset: byte 0 is 1 for index 0 and 30 for index 1.
    r.bytes[k] = static_cast<std::uint8_t>(1 + (index * 29 + k * 17) % 254);
  }
  return r;
}

// The records, then the first `partBytes` bytes of one more record.
void WritePlayersWithPart(const char* name, const std::vector<PlayerRecord>& records,
                          const PlayerRecord& part, std::size_t partBytes) {
  // The whole records are written first and the file is then read back and rewritten with the
  // tail, so the fixture lays out the header and records. partBytes must not exceed the record
  // size, or the end iterator would run past the part's bytes.
  fixtures::WritePlayerFile(name, records);
  Bytes bytes = ReadBytes(name);
  bytes.insert(bytes.end(), part.bytes.begin(),
               part.bytes.begin() + static_cast<std::ptrdiff_t>(partBytes));
  fixtures::WriteBytes(name, bytes);
}

using Found = std::pair<std::string, std::size_t>;  // file and record index

// Two small player files whose records the tests name by file and index.
class TwoFiles {
 public:
  // folder_ is declared before the vectors and so is constructed first; it exists before the body
  // writes the two files and goes away only after the vectors do.
  TwoFiles(std::vector<PlayerRecord> first, std::vector<PlayerRecord> second,
           const PlayerRecord& part)
      : first_(std::move(first)), second_(std::move(second)) {
    // 150 bytes of the part reach past both names and the Club field, which ends at offset 137. A
    // search that took the part for a record would therefore find a match in it and return an
    // index one past the last whole record.
    WritePlayersWithPart(PlayerFile1, first_, part, 150);
    WritePlayersWithPart(PlayerFile2, second_, part, 150);
  }
  // The file and index of each ref, checking that its position and record
  // are those of the file.
  std::vector<Found> Name(const std::vector<gamedb::PlayerRef>& refs) const {
    std::vector<Found> found;
    for (const gamedb::PlayerRef& ref : refs) {
      // The division rounds down, so a position inside a record still yields an index. Comparing
      // with PlayerPos then exposes it: 827 gives index 1, whose start is 826.
      const auto index =
          static_cast<std::size_t>(ref.position.value - layout::PlayerFirstPosition) / PlayerSize;
      EXPECT_EQ(ref.position.value, PlayerPos(index).value) << "not a record start";
      const auto& records = ref.file == PlayerFile1 ? first_ : second_;
      EXPECT_TRUE(ref.file == PlayerFile1 || ref.file == PlayerFile2) << ref.file;
      // An index past the whole records has nothing to be compared with, but it still goes into
      // the result, so the caller's comparison with the expected list fails on it.
      if (index < records.size()) {
        EXPECT_EQ(ref.record, records[index]);
      }
      found.emplace_back(ref.file, index);
    }
    return found;
  }

 private:
  fixtures::TempFolder folder_;
  std::vector<PlayerRecord> first_;
  std::vector<PlayerRecord> second_;
};

// The visitor never stops the search, so the result holds every match in the order visited,
// through both files.
std::vector<gamedb::PlayerRef> FindAll(std::string_view text) {
  std::vector<gamedb::PlayerRef> found;
  gamedb::FindPlayersByName(text, [&](const gamedb::PlayerRef& ref) {
    found.push_back(ref);
    return SearchStep::GoOn;
  });
  return found;
}

TEST(PlayerRecordTest, FieldsLieAtTheirOffsets) {
  PlayerRecord r;
  // Each byte holds its own offset, which fits because the last one is 192. A field read from the
  // wrong place therefore shows the offset it was really read from: Caps must be 100 and Goals
  // 101.
  for (std::size_t k = 0; k < PlayerSize; ++k) r.bytes[k] = static_cast<std::uint8_t>(k);
  auto span = [&](std::size_t offset, std::size_t width) {
    return std::string(reinterpret_cast<const char*>(r.bytes.data() + offset), width);
  };
  EXPECT_EQ(r.FirstName(), span(0, 30));
  EXPECT_EQ(r.LastName(), span(30, 35));
  EXPECT_EQ(r.Nationality(), span(65, 35));
  EXPECT_EQ(r.Caps(), 100);
  EXPECT_EQ(r.Goals(), 101);
  EXPECT_EQ(r.Club(), span(102, 35));
  EXPECT_EQ(r.Text139(), span(139, 13));
  // Attr takes an offset from the start of the record, not an index counted from the first
  // attribute byte, so Attr(152) is the byte at offset 152. The range runs to the record's last
  // byte.
  for (std::size_t k = 152; k <= 192; ++k) EXPECT_EQ(r.Attr(k), k);
}

TEST(PlayerFileOrderTest, EnglandOrScotlandFirstSearchPldata1) {
  const gamedb::PlayerFilePair first1{PlayerFile1, PlayerFile2};
  const gamedb::PlayerFilePair first2{PlayerFile2, PlayerFile1};
  // Only the beginning of the country counts, and case matters. "Englanders" and "Scotland B"
  // therefore choose the first order, while "Engl", "england" and "New England" do not. What fills
  // the rest of the field, NULs, spaces or nothing, makes no difference.
  const std::pair<std::string, gamedb::PlayerFilePair> cases[] = {
      {gamedb::SpacePadded("England", 35), first1},
      {gamedb::SpacePadded("Scotland", 35), first1},
      {gamedb::SpacePadded("Englanders", 35), first1},
      {gamedb::SpacePadded("Scotland B", 35), first1},
      {"England" + std::string(28, '\0'), first1},
      {"England", first1},
      {gamedb::SpacePadded("Spain", 35), first2},
      {gamedb::SpacePadded("Italy", 35), first2},
      {std::string(35, ' '), first2},
      {gamedb::SpacePadded("Engl", 35), first2},
      {gamedb::SpacePadded("england", 35), first2},
      {gamedb::SpacePadded("Scotlan", 35), first2},
      {gamedb::SpacePadded("New England", 35), first2},
  };
  for (const auto& [country, expected] : cases) {
    EXPECT_EQ(gamedb::PlayerFileOrder(country), expected) << '"' << country << '"';
  }
}

TEST(ListClubPlayersTest, TakesEveryClubThatAgreesOverNCharactersFirstFileFirst) {
  // Seven letters and 28 spaces fill all 35 characters of Club. These clubs differ from the ones
  // Player writes only in their filling, which shows as soon as more than seven characters are
  // compared.
  const std::string spaced = "Orgryte" + std::string(28, ' ');
  const TwoFiles files(
      {
          Player("Anders", "Berg", "Orgryte"),            // 1:0
          Player("Bo", "Dahl", "Orgryte IS"),             // 1:1
          WithRawClub(Player("Carl", "Ek", ""), spaced),  // 1:2
          Player("Dan", "Falk", "Orgryt"),                // 1:3
          Player("Erik", "Gran", "Malmo"),                // 1:4
          Player("Fred", "Holm", "orgryte"),              // 1:5
      },
      {
          WithRawClub(Player("Gus", "Ivarsson", ""), spaced),  // 2:0
          Player("Hans", "Jonsson", "Orgryte"),                // 2:1
          Player("Ivar", "Karlsson", "Brannvik"),              // 2:2
      },
      Player("Part", "Part", "Orgryte"));
  const std::string key = gamedb::SpacePadded("Orgryte", 35);
  const std::string p1 = PlayerFile1;
  const std::string p2 = PlayerFile2;
  const gamedb::PlayerFilePair order12{p1, p2};
  const gamedb::PlayerFilePair order21{p2, p1};
  struct Case {
    gamedb::PlayerFilePair order;
    std::string key;
    std::size_t n;
    std::vector<Found> expected;
  };
  // Over 7 characters the filling is not reached, so "Orgryte", "Orgryte IS" and the space-filled
  // club all agree, while "Orgryt" and "orgryte" do not. Over 9 the key has two spaces after the
  // name, and only the space-filled clubs still agree. Over 0 nothing is compared and each whole
  // record is taken. Swapping the order moves whole files; inside a file the record order stays.
  const Case cases[] = {
      {order12, key, 7, {{p1, 0}, {p1, 1}, {p1, 2}, {p2, 0}, {p2, 1}}},
      {order21, key, 7, {{p2, 0}, {p2, 1}, {p1, 0}, {p1, 1}, {p1, 2}}},
      {order12, key, 9, {{p1, 2}, {p2, 0}}},
      {order12, key, 35, {{p1, 2}, {p2, 0}}},
      {order12, "Orgryte", 7, {{p1, 0}, {p1, 1}, {p1, 2}, {p2, 0}, {p2, 1}}},
      {order12, "Orgryte IS", 10, {{p1, 1}}},
      {order21,
       "",
       0,
       {{p2, 0}, {p2, 1}, {p2, 2}, {p1, 0}, {p1, 1}, {p1, 2}, {p1, 3}, {p1, 4}, {p1, 5}}},
      {order12, "Goteborg", 8, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files.Name(gamedb::ListClubPlayers(c.order, c.key, c.n)), c.expected)
        << '"' << c.key << "\" over " << c.n << ", first " << c.order.first;
  }
}

TEST(ListClubPlayersTest, AMissingFileIsToldAndNeverCreated) {
  fixtures::TempFolder folder;
  // Only the second file is made. The listing must report the absent first one by name rather than
  // skip it and return the Orgryte player in the second.
  fixtures::WritePlayerFile(PlayerFile2, {Player("Anders", "Berg", "Orgryte")});
  try {
    (void)gamedb::ListClubPlayers({PlayerFile1, PlayerFile2}, "Orgryte", 7);
    // ADD_FAILURE records the failure without leaving the test, so the check that no file was
    // created still runs afterwards.
    ADD_FAILURE() << "a missing file was listed";
  } catch (const gamedb::DbError& e) {
    EXPECT_EQ(e.Kind(), gamedb::DbErrorKind::Missing);
    EXPECT_EQ(e.FileName(), PlayerFile1);
  }
  EXPECT_FALSE(fs::exists(PlayerFile1));
}

TEST(FindPlayersByNameTest, FirstOrLastNameBeginsWithTheTextThroughBothFiles) {
  // These names fill FirstName and LastName to the last character, leaving no filler after them.
  // The comparison must then end at the field's width and not run on into the next field.
  const std::string f30(30, 'F');
  const std::string l35(35, 'L');
  const TwoFiles files(
      {
          Player("Orgryte", "Smith", "Malmo"),      // 1:0
          Player("Anders", "Orgryteson", "Malmo"),  // 1:1, right after a match
          Player("Bo", "Ek", "Malmo"),              // 1:2
          Player("orgryte", "Lower", "Malmo"),      // 1:3
          Player(f30, "Long", "Malmo"),             // 1:4
          Player("Kim", l35, "Malmo"),              // 1:5
      },
      {
          Player("Carl", "Orgryte", "Brannvik"),     // 2:0
          Player("Orgryte", "Orgryte", "Brannvik"),  // 2:1, reported once
          Player("Dag", "Berg", "Brannvik"),         // 2:2
      },
      Player("Orgryte", "Part", "Brannvik"));
  const std::string p1 = PlayerFile1;
  const std::string p2 = PlayerFile2;
  // The 31-character piece of l35 is longer than FirstName but must still be tried against
  // LastName, where it matches. An empty text begins every name, so all nine whole records are
  // returned, but neither part-record. A record whose two names both match comes back once.
  const std::pair<std::string, std::vector<Found>> cases[] = {
      {"Orgryte", {{p1, 0}, {p1, 1}, {p2, 0}, {p2, 1}}},
      {"orgryte", {{p1, 3}}},
      {"", {{p1, 0}, {p1, 1}, {p1, 2}, {p1, 3}, {p1, 4}, {p1, 5}, {p2, 0}, {p2, 1}, {p2, 2}}},
      {f30, {{p1, 4}}},
      {f30 + "F", {}},  // longer than FirstName
      {l35.substr(0, 31), {{p1, 5}}},
      {l35, {{p1, 5}}},
      {l35 + "L", {}},  // longer than every name
      {"Berg", {{p2, 2}}},
      {"Nobody", {}},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(files.Name(FindAll(text)), expected) << '"' << text << '"';
  }
}

TEST(FindPlayersByNameTest, StopEndsTheSearchAtOnce) {
  fixtures::TempFolder folder;
  fixtures::WritePlayerFile(PlayerFile1, {Player("Orgryte", "A", "X"), Player("B", "Orgryte", "X"),
                                          Player("Orgryte", "C", "X")});
  std::vector<std::int32_t> visited;
  gamedb::FindPlayersByName("Orgryte", [&](const gamedb::PlayerRef& ref) {
    visited.push_back(ref.position.value);
    // The second visit asks for the stop. The third matching record, at position 1019, must then
    // not be visited, so only the first two record positions are collected.
    return visited.size() == 2 ? SearchStep::Stop : SearchStep::GoOn;
  });
  EXPECT_EQ(visited, (std::vector<std::int32_t>{633, 826}));
  EXPECT_FALSE(fs::exists(PlayerFile2)) << "the second file was opened after Stop";
}

// A search paused in its visitor, while a whole second search and a listing
// run, goes on with its own files and positions.
TEST(FindPlayersByNameTest, ASearchStartedInsideTheVisitorCannotDisturbThePausedOne) {
  const TwoFiles files(
      {Player("Orgryte", "A", "Malmo"), Player("B", "C", "Malmo"), Player("D", "Orgryte", "Malmo")},
      {Player("Orgryte", "E", "Brannvik"), Player("F", "G", "Brannvik")},
      Player("Orgryte", "Part", "Brannvik"));
  const std::string p1 = PlayerFile1;
  const std::string p2 = PlayerFile2;
  const std::vector<Found> all = {{p1, 0}, {p1, 2}, {p2, 0}};
  std::vector<gamedb::PlayerRef> outer;
  gamedb::FindPlayersByName("Orgryte", [&](const gamedb::PlayerRef& ref) {
    outer.push_back(ref);
    // The inner search runs on the first visit only. The outer search then still has {p1, 2} and
    // {p2, 0} to deliver, which it could not do correctly if the inner calls had moved its file or
    // position.
    if (outer.size() == 1) {
      EXPECT_EQ(files.Name(FindAll("Orgryte")), all);
      // The listing reads the files in the opposite order to the paused search and runs to the end
      // of both, finding the three Malmo players in the first file.
      EXPECT_EQ(gamedb::ListClubPlayers({p2, p1}, "Malmo", 5).size(), 3u);
    }
    return SearchStep::GoOn;
  });
  EXPECT_EQ(files.Name(outer), all);
}

TEST(PlayerAtTest, ARecordReadAndWrittenBackUnchangedLeavesTheFileTheSame) {
  fixtures::TempFolder folder;
  PlayerRecord capped = PatternPlayer(1);
  // PatternPlayer never produces 255, so the largest byte value is set by hand. It must be read
  // back as 255 and not as -1, and survive being written.
  capped.SetByte(pf::Caps, 255);
  capped.SetByte(pf::Goals, 255);
  fixtures::WritePlayerFile(PlayerFile1, {PatternPlayer(0), capped, PatternPlayer(2)}, 77);
  const Bytes before = ReadBytes(PlayerFile1);

  gamedb::DbFile file =
      gamedb::OpenDbFile(PlayerFile1, gamedb::RealPlatformFiles(), gamedb::Access::ReadWrite);
  const std::optional<PlayerRecord> read = gamedb::ReadPlayerAt(file, PlayerPos(1));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, capped);
  EXPECT_EQ(int{read->Caps()}, 255);
  EXPECT_EQ(int{read->Goals()}, 255);
  EXPECT_EQ(gamedb::WritePlayerAt(file, PlayerPos(1), *read), WriteResult::Written);
  std::size_t visits = 0;
  (void)gamedb::ScanPlayers(file, gamedb::PlayerFirstPosition, [&](PlayerRecord&, Position) {
    // WriteNext has the scan write back each record it visits. The visitor changes nothing, so
    // after three rewrites the whole file must still equal the copy taken before.
    ++visits;
    return gamedb::ScanStep::WriteNext;
  });
  EXPECT_EQ(visits, 3u);
  gamedb::CloseDbFile(file);
  EXPECT_EQ(ReadBytes(PlayerFile1), before);
}

TEST(PlayerAtTest, AChangedClubAndCapsChangeOnlyTheirOwnBytes) {
  fixtures::TempFolder folder;
  fixtures::WritePlayerFile(PlayerFile2, {PatternPlayer(0), PatternPlayer(1)});
  const Bytes before = ReadBytes(PlayerFile2);

  gamedb::DbFile file =
      gamedb::OpenDbFile(PlayerFile2, gamedb::RealPlatformFiles(), gamedb::Access::ReadWrite);
  std::optional<PlayerRecord> player = gamedb::ReadPlayerAt(file, PlayerPos(1));
  ASSERT_TRUE(player.has_value());
  // Put drops the trailing space and fills the rest with NULs: 14 characters kept and 21 NULs make
  // up the 35 of the field.
  player->Put(pf::Club, "Ifk Norrkoping ");
  player->SetByte(pf::Caps, 200);
  EXPECT_EQ(gamedb::WritePlayerAt(file, PlayerPos(1), *player), WriteResult::Written);
  gamedb::CloseDbFile(file);

  const Bytes after = ReadBytes(PlayerFile2);
  const PlayerRecord written = fixtures::PlayerAt(after, 1);
  EXPECT_EQ(written.Club(), "Ifk Norrkoping" + std::string(21, '\0'));
  EXPECT_EQ(int{written.Caps()}, 200);
  // This is a zero-based offset, 632 + 193 = 825, one less than PlayerPos(1). Changes are allowed
  // at 927 to 961 for Club and at 925 for Caps. The loop only rejects changes elsewhere; that both
  // fields did change is checked just above.
  const std::size_t start = PlayerHeader + PlayerSize;
  for (std::size_t offset : fixtures::DifferingOffsets(before, after)) {
    const bool inClub =
        offset >= start + pf::Club.offset && offset < start + pf::Club.offset + pf::Club.width;
    EXPECT_TRUE(inClub || offset == start + pf::Caps) << offset;
  }
}

TEST(PlayerAtTest, ARecordNotWhollyInsideTheFileIsNoneAndBeyondEnd) {
  constexpr std::int32_t Length = 632 + 2 * 193 + 150;
  // The file is 1168 bytes long. Position 1019 starts the part-record, which has 150 of the 193
  // bytes needed. Position 977 would end at 1169, one byte too far. Zero and the negatives lie
  // before the first position, 1. The values near INT32_MAX would overflow 32 bits if the record
  // size were simply added to them.
  const std::int32_t positions[] = {
      PlayerPos(2).value, Length - 193 + 2, 0, -193, INT32_MIN, INT32_MAX, INT32_MAX - 192,
  };
  // Every position gets a fresh folder and file, so a stray write at one position cannot hide or
  // cause a failure at the next.
  for (std::int32_t p : positions) {
    fixtures::TempFolder folder;
    WritePlayersWithPart(PlayerFile1, {PatternPlayer(0), PatternPlayer(1)}, PatternPlayer(2), 150);
    const Bytes before = ReadBytes(PlayerFile1);
    ASSERT_EQ(before.size(), static_cast<std::size_t>(Length));
    gamedb::DbFile file =
        gamedb::OpenDbFile(PlayerFile1, gamedb::RealPlatformFiles(), gamedb::Access::ReadWrite);
    EXPECT_FALSE(gamedb::ReadPlayerAt(file, Position{p}).has_value()) << p;
    // Pattern 5 differs from the patterns in the file, so even a partial write before the refusal
    // would show in the comparison of the whole file.
    EXPECT_EQ(gamedb::WritePlayerAt(file, Position{p}, PatternPlayer(5)), WriteResult::BeyondEnd)
        << p;
    gamedb::CloseDbFile(file);
    EXPECT_EQ(ReadBytes(PlayerFile1), before) << p;
  }
}

}  // namespace
