// SPDX-License-Identifier: GPL-3.0-or-later
#include "player_move.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures.h"
#include "layout.h"
#include "platform_facts.h"
#include "player_edit.h"

namespace {

using fixtures::Bytes;
using fixtures::Player;
using gamedb::PlayerRecord;
using gamedb::PlayerRef;
using gamedb::Position;

using layout::PlayerClubOffset;
using layout::PlayerClubWidth;
using layout::PlayerHeader;
using layout::PlayerSize;

Position PlayerPosition(std::size_t index) {
  return gamedb::RecordPosition(gamedb::PlayerFirstPosition, gamedb::PlayerRecordSize,
                                static_cast<std::int32_t>(index));
}

// The Club field's bytes of record `index` in a player file's bytes.
std::vector<std::size_t> ClubOffsetsOf(std::size_t index) {
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < PlayerClubWidth; ++i) {
    offsets.push_back(PlayerHeader + index * PlayerSize + PlayerClubOffset + i);
  }
  return offsets;
}

std::string NulPadded(std::string_view text) { return gamedb::NulPadded(text, PlayerClubWidth); }

// Every offset at which the files differ lies in the Club field of `index`.
void ExpectOnlyClubOf(std::size_t index, const Bytes& before, const Bytes& after) {
  const std::vector<std::size_t> differing = fixtures::DifferingOffsets(before, after);
  ASSERT_FALSE(differing.empty());
  const std::vector<std::size_t> club = ClubOffsetsOf(index);
  for (const std::size_t offset : differing) {
    EXPECT_TRUE(offset >= club.front() && offset <= club.back()) << "byte " << offset;
  }
}

class PlayerMoveTest : public ::testing::Test {
 protected:
  void Write(const char* name, const std::vector<PlayerRecord>& records) {
    fixtures::WritePlayerFile(folder_.Path() / name, records);
  }
  Bytes Read(const char* name) const { return fixtures::ReadBytes(folder_.Path() / name); }

  // A request as the trade window makes it: the roster entry, the FROM club
  // as a 35-character key, England's prefix length, pldata1.db1 first.
  static pelorin::MoveRequest Request(PlayerRef chosen, std::string_view fromClub,
                                      std::string_view toClub) {
    pelorin::MoveRequest request;
    request.chosen = std::move(chosen);
    request.fromKey = gamedb::SpacePadded(fromClub, 35);
    request.toText = std::string(toClub);
    request.prefixLength = 5;
    request.files = {gamedb::PlayerFile1, gamedb::PlayerFile2};
    return request;
  }

  fixtures::TempFolder folder_;
};

TEST_F(PlayerMoveTest, RewritesTheRecordAtTheKeptPositionEvenWhenAnEarlierOneIsTheSamePlayer) {
  // Two records the search cannot tell apart; the one the user chose is the
  // second.
  const PlayerRecord twin = Player("John", "Smith", "Bury");
  Write(gamedb::PlayerFile1, {Player("Ann", "Other", "Bury"), twin, twin});
  Write(gamedb::PlayerFile2, {twin});
  const Bytes first = Read(gamedb::PlayerFile1);
  const Bytes second = Read(gamedb::PlayerFile2);

  const auto moved = pelorin::MovePlayerToClub(
      Request({gamedb::PlayerFile1, PlayerPosition(2), twin}, "Bury", "Wigan"));

  ASSERT_EQ(moved.outcome, pelorin::MoveOutcome::Moved);
  EXPECT_EQ(moved.file, gamedb::PlayerFile1);
  EXPECT_EQ(moved.position, PlayerPosition(2));
  const Bytes after = Read(gamedb::PlayerFile1);
  ExpectOnlyClubOf(2, first, after);
  EXPECT_EQ(fixtures::PlayerAt(after, 2).Club(), NulPadded("Wigan"));
  EXPECT_EQ(Read(gamedb::PlayerFile2), second);
}

TEST_F(PlayerMoveTest, KeepsEveryOtherByteAsNowInTheFileNotAsTheRosterCopy) {
  PlayerRecord listed = Player("John", "Smith", "Bury");
  fixtures::SetRaw(listed, gamedb::player_field::Club, "Bury   \x01\x02");  // old padding
  PlayerRecord now = listed;
  now.SetByte(gamedb::player_field::Caps, 17);  // changed since the listing
  Write(gamedb::PlayerFile1, {now});
  Write(gamedb::PlayerFile2, {});
  const Bytes before = Read(gamedb::PlayerFile1);

  ASSERT_EQ(pelorin::MovePlayerToClub(
                Request({gamedb::PlayerFile1, PlayerPosition(0), listed}, "Bury", "  Wigan "))
                .outcome,
            pelorin::MoveOutcome::Moved);

  const Bytes after = Read(gamedb::PlayerFile1);
  ExpectOnlyClubOf(0, before, after);
  EXPECT_EQ(fixtures::PlayerAt(after, 0).Caps(), 17);
  EXPECT_EQ(fixtures::PlayerAt(after, 0).Club(), NulPadded("Wigan"));
}

struct FallbackCase {
  const char* name;
  std::vector<PlayerRecord> file1;
  std::vector<PlayerRecord> file2;
  PlayerRef chosen;  // its kept position no longer holds him
  const char* fromClub;
  const char* expectedFile;  // nullptr: found nowhere
  std::size_t expectedIndex;
};

void PrintTo(const FallbackCase& c, std::ostream* out) { *out << c.name; }

class PlayerMoveFallbackTest : public PlayerMoveTest,
                               public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(PlayerMoveFallbackTest, SearchesByBothFullNamesAndTheClub) {
  const FallbackCase& c = GetParam();
  Write(gamedb::PlayerFile1, c.file1);
  Write(gamedb::PlayerFile2, c.file2);
  const Bytes before1 = Read(gamedb::PlayerFile1);
  const Bytes before2 = Read(gamedb::PlayerFile2);

  const auto moved = pelorin::MovePlayerToClub(Request(c.chosen, c.fromClub, "Wigan"));

  if (c.expectedFile == nullptr) {
    EXPECT_EQ(moved.outcome, pelorin::MoveOutcome::NotFound);
    EXPECT_EQ(Read(gamedb::PlayerFile1), before1);
    EXPECT_EQ(Read(gamedb::PlayerFile2), before2);
    return;
  }
  ASSERT_EQ(moved.outcome, pelorin::MoveOutcome::Moved);
  EXPECT_EQ(moved.file, c.expectedFile);
  EXPECT_EQ(moved.position, PlayerPosition(c.expectedIndex));
  const bool inFirst = std::string(c.expectedFile) == gamedb::PlayerFile1;
  const Bytes after = Read(c.expectedFile);
  ExpectOnlyClubOf(c.expectedIndex, inFirst ? before1 : before2, after);
  EXPECT_EQ(fixtures::PlayerAt(after, c.expectedIndex).Club(), NulPadded("Wigan"));
  EXPECT_EQ(Read(inFirst ? gamedb::PlayerFile2 : gamedb::PlayerFile1), inFirst ? before2 : before1);
}

const PlayerRecord kRoberto = Player("Roberto", "Silva", "Burnley");

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerMoveFallbackTest,
    ::testing::Values(
        // A record was put in front of him: found one place further on.
        FallbackCase{"moved_down",
                     {Player("New", "Comer", "Burnley"), kRoberto},
                     {},
                     {gamedb::PlayerFile1, PlayerPosition(0), kRoberto},
                     "Burnley",
                     gamedb::PlayerFile1,
                     1},
        // A first name that agrees with his over its own length is not his.
        FallbackCase{"first_name_in_full",
                     {Player("Robert", "Silva", "Burnley"), kRoberto},
                     {},
                     {gamedb::PlayerFile1, PlayerPosition(5), kRoberto},
                     "Burnley",
                     gamedb::PlayerFile1,
                     1},
        // The second file is searched when the first has no match.
        FallbackCase{"second_file",
                     {Player("Robert", "Silva", "Burnley")},
                     {kRoberto},
                     {gamedb::PlayerFile2, PlayerPosition(3), kRoberto},
                     "Burnley",
                     gamedb::PlayerFile2,
                     0},
        // His club changed since the listing: not him any more.
        FallbackCase{"other_club",
                     {Player("Roberto", "Silva", "Leeds")},
                     {},
                     {gamedb::PlayerFile1, PlayerPosition(4), kRoberto},
                     "Burnley",
                     nullptr,
                     0},
        // A FROM club shorter than the compared length brings its spaces,
        // which a NUL-filled Club does not hold.
        FallbackCase{"short_club",
                     {Player("Ann", "Bell", "Ilk")},
                     {},
                     {gamedb::PlayerFile1, PlayerPosition(1), Player("Ann", "Bell", "Ilk")},
                     "Ilk",
                     nullptr,
                     0},
        // The kept position lies beyond the end of a shortened file.
        FallbackCase{"beyond_end",
                     {kRoberto},
                     {},
                     {gamedb::PlayerFile1, PlayerPosition(9), kRoberto},
                     "Burnley",
                     gamedb::PlayerFile1,
                     0}),
    [](const ::testing::TestParamInfo<FallbackCase>& param) { return param.param.name; });

TEST_F(PlayerMoveTest, SearchSkipsAFileWhoseNameIsNotHeldAndCreatesNothing) {
  Write(gamedb::PlayerFile1, {kRoberto});
  pelorin::MoveRequest request = Request({"", PlayerPosition(0), kRoberto}, "Bury", "Wigan");
  request.files = {"", ""};

  EXPECT_EQ(pelorin::MovePlayerToClub(request).outcome, pelorin::MoveOutcome::NotFound);

  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Path()),
                          std::filesystem::directory_iterator()),
            1);
}

// The game folder swapped for a link to another folder (a copy of it)
// between the listing and Confirm: the move follows neither the link nor the
// name, and writes nothing anywhere; an edit likewise.
TEST_F(PlayerMoveTest, AFolderReplacedSinceTheListingIsNotWritten) {
  namespace fs = std::filesystem;
  const fs::path game = folder_.Path() / "garvo";
  const fs::path other = folder_.Path() / "other";
  fs::create_directory(game);
  fixtures::WritePlayerFile(game / gamedb::PlayerFile1, {Player("John", "Smith", "Bury")});
  fixtures::WritePlayerFile(game / gamedb::PlayerFile2, {Player("Ann", "Other", "Bury")});
  gamedb::FolderFiles inGame(game.string());
  const std::vector<PlayerRef> listed =
      gamedb::ListClubPlayers({gamedb::PlayerFile1, gamedb::PlayerFile2}, "Bury", 4, inGame);
  ASSERT_EQ(listed.size(), 2u);
  fs::copy(game, other);
  fs::rename(game, folder_.Path() / "moved");
  if (!fixtures::MakeSymbolicLink(other, game)) GTEST_SKIP() << "no symbolic links here";
  const auto before = fixtures::FolderContents(other);
  const auto beforeMoved = fixtures::FolderContents(folder_.Path() / "moved");

  try {
    (void)pelorin::MovePlayerToClub(Request(listed[0], "Bury", "Wigan"));
    ADD_FAILURE() << "the move followed the folder's name";
  } catch (const gamedb::DbError& e) {
    EXPECT_EQ(e.Kind(), gamedb::DbErrorKind::Replaced);
  }
  pelorin::PendingEdits edits;
  edits.SetCaps(9);
  EXPECT_THROW((void)pelorin::WriteEdits(listed[1], edits), gamedb::DbError);
  EXPECT_TRUE(fixtures::FolderContents(other) == before);
  EXPECT_TRUE(fixtures::FolderContents(folder_.Path() / "moved") == beforeMoved);
}

TEST(HeldFileNameTest, DropsThePaddingAndIsEmptyForAFieldNeverSet) {
  EXPECT_EQ(pelorin::HeldFileName(gamedb::SpacePadded("pldata2.db1", 20)), "pldata2.db1");
  EXPECT_EQ(pelorin::HeldFileName(std::string(20, '\0')), "");
}

}  // namespace
