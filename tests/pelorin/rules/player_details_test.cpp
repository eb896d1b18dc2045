// SPDX-License-Identifier: GPL-3.0-or-later
// What the player view works out of a record: the positions text, the two
// comment lines, the roster line, and the re-read of a listed player.
#include "player_details.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "fixtures.h"

namespace {

using Bytes = std::initializer_list<std::pair<std::size_t, std::uint8_t>>;

// Attributes go in by byte offset, in the order given, over one fixed player. An offset that a
// case leaves out keeps what fixtures::Player put there, so an empty list stands for that player
// as built.
gamedb::PlayerRecord WithAttributes(Bytes attributes) {
  gamedb::PlayerRecord record = fixtures::Player("Jon", "Brannvik", "Orgryte");
  for (const auto& [offset, value] : attributes) record.SetByte(offset, value);
  return record;
}

struct PositionsCase {
  Bytes attributes;
  const char* positions;
};

// The values matter, not just which offsets are set: 159 at 2 with 157 at 1 gives
// Midfielder/Forward, while the same offsets with the values exchanged give Attacking Midfielder.
// Rows that set several offsets fix which rule wins, so reordering the rules can break them even
// if each rule still works alone.
TEST(PlayerDetails, PositionsFollowTheRulesInTheirOrder) {
  const PositionsCase cases[] = {
      {{}, "Forward"},
      {{{153, 1}}, "Goalkeeper"},
      {{{155, 2}, {154, 2}}, "Sweeper/Defender"},
      {{{154, 2}, {157, 2}}, "Sweeper/Defender/Midfielder"},
      // Step 5 overwrites step 2a.
      {{{155, 2}, {157, 2}, {159, 2}}, "Attacking Midfielder"},
      {{{159, 2}, {157, 1}}, "Midfielder/Forward"},
      {{{159, 1}, {157, 2}}, "Attacking Midfielder"},
      {{{159, 2}, {162, 2}, {160, 1}}, "Striker"},
      {{{159, 2}, {162, 2}, {161, 1}}, "Striker"},
      {{{159, 2}, {162, 2}}, "Forward"},  // neither Attr160 nor Attr161
      {{{153, 1}, {155, 2}}, "Defender"},
      {{{155, 2}, {157, 2}}, "Defensive Midfielder"},
      // 2a to 2f are one chain: the first that holds wins over later ones
      // that hold too (2b here, 2f below).
      {{{155, 4}, {159, 2}, {154, 1}}, "Defender/Midfielder/Forward"},
      {{{155, 2}, {159, 2}, {160, 2}}, "Defender/Forward"},
      {{{155, 2}, {159, 2}, {161, 2}}, "Defender/Forward"},
      {{{155, 2}, {159, 2}, {162, 2}}, "Defender/Striker"},
      // Sums are whole numbers: 255 + 5 is 260, not 4 (nor -1 + 5).
      {{{155, 255}, {154, 5}}, "Forward"},
      {{{153, 255}, {154, 255}, {155, 255}, {157, 255}, {159, 255}, {160, 255}, {161, 255},
        {162, 255}},
       "Attacking Midfielder"},
  };
  for (const PositionsCase& c : cases) {
    EXPECT_EQ(pelorin::PositionsText(WithAttributes(c.attributes)), c.positions)
        << "expected " << c.positions;
  }
}

// An empty string means that no comment is expected on that line. The two lines come from separate
// calls, so a row can fill the first alone, both or neither.
struct CommentCase {
  Bytes attributes;
  const char* first;
  const char* second;
};

// Rows sit on both sides of each limit: 184 at 17 gives the lightning line and at 16 nothing,
// while 187 and 173 must both reach 14, as 13 in either one leaves the line empty. Order counts
// too: with 175 at 20, 188 at 17 gives the sniper text, and lowering 188 to 16 lets the DIRTY text
// through. For 178 at 17, adding 155 to 159 changes the headers text to the one about clean air.
TEST(PlayerDetails, CommentsNeedMoreThan16AndMoreThan13) {
  const CommentCase cases[] = {
      {{}, "", ""},
      {{{159, 2}, {188, 17}, {175, 20}}, "You've got yourself a REAL sniper here!", ""},
      {{{159, 2}, {188, 16}, {175, 20}}, "This guy's DIRTY! Watch out for him!", ""},
      {{{175, 16}}, "", ""},
      {{{178, 17}, {155, 2}, {159, 2}, {188, 16}, {175, 16}}, "He'll keep the air clean..", ""},
      {{{178, 17}, {159, 2}}, "Watch for this guy to score on headers!", ""},
      {{{178, 16}, {155, 2}, {159, 2}}, "", ""},
      {{{157, 2}, {187, 14}, {173, 14}}, "This player will set up others to score!", ""},
      {{{157, 2}, {187, 13}, {173, 14}}, "", ""},
      {{{157, 2}, {187, 14}, {173, 13}}, "", ""},
      {{{184, 17}, {175, 255}},
       "This guy's DIRTY! Watch out for him!",
       "He's fast like lightning!"},
      {{{184, 16}}, "", ""},
  };
  for (const CommentCase& c : cases) {
    const gamedb::PlayerRecord record = WithAttributes(c.attributes);
    EXPECT_EQ(pelorin::FirstComment(record), c.first) << "expected " << c.first;
    EXPECT_EQ(pelorin::SecondComment(record), c.second) << "expected " << c.second;
  }
}

TEST(PlayerDetails, RosterLineIsTheNamesUpToTheirNulWithoutSpacesBeforeTheComma) {
  gamedb::PlayerRecord record = fixtures::Player("Jon", "", "Orgryte");
  fixtures::SetRaw(record, gamedb::player_field::LastName, "Brannvik   ");
  EXPECT_EQ(pelorin::RosterLine(record), "Brannvik, Jon");

  // The explicit length 8 carries the bytes after the embedded NUL into the field; a plain literal
  // would end at "Per". What follows the NUL must not show, while the leading space of the last
  // name stays.
  fixtures::SetRaw(record, gamedb::player_field::FirstName, std::string("Per\0Olof", 8));
  fixtures::SetRaw(record, gamedb::player_field::LastName, std::string(" Ek\0Lund", 8));
  EXPECT_EQ(pelorin::RosterLine(record), " Ek, Per");
}

// Both ends of the byte range: 255 must come out as a number, neither as -1 nor as a single
// character.
TEST(PlayerDetails, CapsAndGoalsShowAsPlainDecimals) {
  EXPECT_EQ(pelorin::ByteText(0), "0");
  EXPECT_EQ(pelorin::ByteText(255), "255");
}

// The fixture has the same name as the function under test, so inside these tests the bare name
// means the class and calls need the pelorin:: qualifier. GoogleTest builds a new fixture, and
// with it a new folder object, for each test.
class RereadListedPlayer : public ::testing::Test {
 protected:
  fixtures::TempFolder folder;
};

TEST_F(RereadListedPlayer, FindsThePlayerWhereHeWasListed) {
  const gamedb::PlayerRecord ek = fixtures::Player("Per", "Ek", "Orgryte");
  fixtures::WritePlayerFile("pldata2.db1", {fixtures::Player("Ulf", "Berg", "Orgryte"), ek});
  // The first record is at position 633 and a record takes 193 bytes, so the second one, Ek, is at
  // 826.
  const gamedb::PlayerRef listed{"pldata2.db1", gamedb::Position{633 + 193}, ek};

  // Another program changed his caps meanwhile: still him, read afresh.
  gamedb::PlayerRecord capped = ek;
  capped.SetByte(gamedb::player_field::Caps, 9);
  fixtures::WritePlayerFile("pldata2.db1", {fixtures::Player("Ulf", "Berg", "Orgryte"), capped});
  const std::optional<gamedb::PlayerRef> found = pelorin::RereadListedPlayer(listed);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->file, "pldata2.db1");
  EXPECT_EQ(found->position.value, 826);
  // Comparing with the capped record rather than with ek proves that the result comes from the
  // file and not from the listed copy.
  EXPECT_EQ(found->record, capped);
}

TEST_F(RereadListedPlayer, GivesNoneWhenAnotherPlayerOrNoRecordLiesThere) {
  const gamedb::PlayerRecord ek = fixtures::Player("Per", "Ek", "Orgryte");
  const gamedb::PlayerRef listed{"pldata1.db1", gamedb::Position{633 + 193}, ek};

  // Ekman begins with Ek, so agreement over the length of the listed name is not enough; the next
  // file varies the first name instead.
  fixtures::WritePlayerFile("pldata1.db1", {ek, fixtures::Player("Per", "Ekman", "Orgryte")});
  EXPECT_FALSE(pelorin::RereadListedPlayer(listed));
  fixtures::WritePlayerFile("pldata1.db1", {ek, fixtures::Player("Pelle", "Ek", "Orgryte")});
  EXPECT_FALSE(pelorin::RereadListedPlayer(listed));
  // Only 100 bytes follow the first record, fewer than the 193 a record needs, so nothing complete
  // can be read at 826.
  fixtures::WritePlayerFile("pldata1.db1", {ek}, 100);
  EXPECT_FALSE(pelorin::RereadListedPlayer(listed));
}

}  // namespace
