// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the player edits and their write-back, without a window.
#include "player_edit.h"

#include <gtest/gtest.h>

#include "fixtures.h"
#include "layout.h"

namespace {

namespace field = gamedb::player_field;

// A fitted answer has exactly the width of the field: "Brannvik" has 8 characters and gains 27
// spaces to reach 35, and 40 letters are cut to 35 or 30. A dropped answer gives nullopt, which
// keeps it apart from a field filled with blanks.
TEST(PlayerEdit, AnAnswerIsFittedToTheFieldOrDropped) {
  struct Case {
    std::string answer;
    std::size_t width;
    std::optional<std::string> fitted;
  };
  const Case cases[] = {
      {"Brannvik", 35, "Brannvik" + std::string(27, ' ')},
      {std::string(40, 'a'), 35, std::string(35, 'a')},
      {std::string(40, 'a'), 30, std::string(30, 'a')},
      {"Per Olof", 30, "Per Olof" + std::string(22, ' ')},
      {"", 30, std::nullopt},  // empty or cancelled
      {" Brannvik", 35, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pelorin::FitNameEdit(c.answer, c.width), c.fitted) << c.answer;
  }
}

// An empty box counts as 0, so 0 is a valid value and must stay distinct from a refusal, which
// tests false. The twenty-digit text exceeds even 64 bits and has to be refused rather than wrap
// round into the range.
TEST(PlayerEdit, ABoxHoldsDigitsUpTo255) {
  EXPECT_EQ(pelorin::BoxValue(""), 0);
  EXPECT_EQ(pelorin::BoxValue("0"), 0);
  EXPECT_EQ(pelorin::BoxValue("25"), 25);
  EXPECT_EQ(pelorin::BoxValue("255"), 255);
  EXPECT_EQ(pelorin::BoxValue("007"), 7);
  for (const char* refused :
       {"256", "1000", "99999999999999999999", "-1", "+5", "2.5", "1 ", "x"}) {
    EXPECT_FALSE(pelorin::BoxValue(refused)) << refused;
  }
}

class WriteEdits : public ::testing::Test {
 protected:
  // Each call builds an equal record, so a test can use one as the file's content and another as
  // the caller's copy.
  static gamedb::PlayerRecord Stored() {
    gamedb::PlayerRecord record = fixtures::Player("Per", "", "Orgryte", "Sweden");
    fixtures::SetRaw(record, field::LastName, "Ek        ");  // as early releases wrote it
    record.SetByte(field::Caps, 3);
    record.SetByte(field::Goals, 1);
    // Multiplying by 7 and keeping the low byte gives each of these 56 offsets a different value,
    // so a shifted or overwritten stretch shows up. Offset 137, for example, holds 959 - 768 =
    // 191.
    for (std::size_t offset = 137; offset < 193; ++offset) {
      record.SetByte(offset, static_cast<std::uint8_t>(offset * 7));
    }
    return record;
  }

  fixtures::TempFolder folder;
};

TEST_F(WriteEdits, WritesOnlyTheFlaggedFieldsIntoTheRecordAsItIsNow) {
  const gamedb::PlayerRecord other = fixtures::Player("Ulf", "Berg", "Orgryte");
  fixtures::WritePlayerFile("pldata2.db1", {other, Stored()});
  const gamedb::PlayerRef player{"pldata2.db1", gamedb::Position{826}, Stored()};
  // Another program changed his attributes since he was shown: that survives.
  gamedb::PlayerRecord moved = Stored();
  // The pattern left 1120 - 1024 = 96 at this offset, so 99 is a real change that the caller's
  // older copy lacks.
  moved.SetByte(160, 99);
  fixtures::WritePlayerFile("pldata2.db1", {other, moved});
  // Taken after the other program's change, so every difference found later comes from WriteEdits
  // alone.
  const fixtures::Bytes before = fixtures::ReadBytes("pldata2.db1");

  pelorin::PendingEdits edits;
  edits.SetCaps(255);
  edits.SetName(pelorin::NameField::Nationality, gamedb::SpacePadded("Norway", 35));
  // Assigned directly instead of through SetName, so the text is there but its flag is not; the
  // flag decides what is written.
  edits.lastName = "Ignored";  // not flagged
  const pelorin::EditResult written = pelorin::WriteEdits(player, edits);

  gamedb::PlayerRecord expected = moved;
  expected.SetByte(field::Caps, 255);
  expected.Put(field::Nationality, "Norway");
  ASSERT_EQ(written.outcome, pelorin::EditOutcome::Written);
  EXPECT_EQ(written.written, expected);
  const fixtures::Bytes after = fixtures::ReadBytes("pldata2.db1");
  EXPECT_EQ(fixtures::PlayerAt(after, 1), expected);
  for (const std::size_t offset : fixtures::DifferingOffsets(before, after)) {
    // The subtraction is unsigned: a changed byte ahead of the second record wraps to a huge
    // number and fails the check below, just as one behind the record does. Nationality takes the
    // 35 bytes from 65 to 99.
    const std::size_t inRecord = offset - layout::PlayerHeader - layout::PlayerSize;
    EXPECT_TRUE(inRecord == field::Caps || (inRecord >= 65 && inRecord < 100)) << offset;
  }
}

// Confirming the same text still changes the bytes, because the trailing spaces give way to NULs:
// "Ek" and 33 NULs fill the 35 bytes.
TEST_F(WriteEdits, TheUnchangedTextBecomesNulPadded) {
  fixtures::WritePlayerFile("pldata1.db1", {Stored()});
  pelorin::PendingEdits edits;
  edits.SetName(pelorin::NameField::LastName, gamedb::SpacePadded("Ek        ", 35));
  ASSERT_EQ(pelorin::WriteEdits({"pldata1.db1", gamedb::Position{633}, Stored()}, edits).outcome,
            pelorin::EditOutcome::Written);
  EXPECT_EQ(fixtures::PlayerAt(fixtures::ReadBytes("pldata1.db1"), 0).LastName(),
            "Ek" + std::string(33, '\0'));
}

TEST_F(WriteEdits, NothingIsWrittenWhenNoCompleteRecordLiesThere) {
  // 120 bytes follow the only record, so position 826 exists in the file but lacks the 193 bytes
  // of a record. The edit must neither complete that tail nor cut it off.
  fixtures::WritePlayerFile("pldata1.db1", {Stored()}, 120);
  const fixtures::Bytes before = fixtures::ReadBytes("pldata1.db1");
  pelorin::PendingEdits edits;
  edits.SetCaps(7);
  EXPECT_EQ(pelorin::WriteEdits({"pldata1.db1", gamedb::Position{826}, Stored()}, edits).outcome,
            pelorin::EditOutcome::RecordGone);
  EXPECT_EQ(fixtures::ReadBytes("pldata1.db1"), before);
}

// All five edits are set first, so a flag that Drop forgets would show in Any or in the record
// that ApplyEdits changes in place.
TEST(PendingEdits, DropClearsEveryFlag) {
  pelorin::PendingEdits edits;
  EXPECT_FALSE(edits.Any());
  edits.SetCaps(1);
  edits.SetGoals(2);
  for (const auto which : {pelorin::NameField::FirstName, pelorin::NameField::LastName,
                           pelorin::NameField::Nationality}) {
    edits.SetName(which, "X");
  }
  edits.Drop();
  EXPECT_FALSE(edits.Any());
  gamedb::PlayerRecord record = fixtures::Player("Per", "Ek", "Orgryte");
  const gamedb::PlayerRecord before = record;
  pelorin::ApplyEdits(edits, record);
  EXPECT_EQ(record, before);
}

}  // namespace
