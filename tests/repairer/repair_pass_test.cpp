// SPDX-License-Identifier: GPL-3.0-or-later
// The repair pass over real player files: which bytes it rewrites, which it
// leaves, and the counter it reports before each record.
#include "repair_pass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.h"
#include "layout.h"
#include "test_text.h"

namespace {

using fixtures::Bytes;
using fixtures::Filled;
using fixtures::NulFilled;
using gamedb::PlayerRecord;
namespace field = gamedb::player_field;

// One field value as stored before the repair and as it must be stored after it, padding included.
struct FieldCase {
  const char* what;
  std::string raw;
  std::string repaired;
};

const std::vector<FieldCase>& FieldCases() {
  // Values with a NUL inside are built with an explicit length (7 + 1 + 3 = 11, 1 + 1 + 5 = 7), as
  // a plain literal would end at that NUL. The full-width text has exactly 35 characters, so it
  // leaves no room for a closing NUL and must come back unchanged.
  static const std::vector<FieldCase> cases = {
      {"spaces after the text", Filled("Arsenal", ' '), NulFilled("Arsenal")},
      {"already NUL-padded", NulFilled("Arsenal"), NulFilled("Arsenal")},
      {"leading spaces", Filled("  Arsenal", ' '), NulFilled("Arsenal")},
      {"leftovers behind a NUL", Filled(std::string("Arsenal\0xyz", 11), ' '),
       NulFilled("Arsenal")},
      {"all spaces", std::string(35, ' '), NulFilled("")},
      {"a space, then leftovers behind a NUL", Filled(std::string(" \0Spain", 7), ' '),
       NulFilled("")},
      {"full width", "Borussia Monchengladbach Amateure X", "Borussia Monchengladbach Amateure X"},
      {"a space inside the text", Filled("Real Madrid", ' '), NulFilled("Real Madrid")},
      {"Windows-1252 letters", Filled("\xD6rgryte IS", ' '), NulFilled("\xD6rgryte IS")},
  };
  return cases;
}

// A record whose other fields hold values that a repair must not touch:
// names and Text139 padded with spaces, and distinct non-zero bytes elsewhere.
PlayerRecord RecordWith(std::string_view club, std::string_view nationality, std::size_t seed) {
  PlayerRecord r;
  for (std::size_t i = 0; i < r.bytes.size(); ++i) {
    // Values run from 0x80 to 0xF7, so filler is never a NUL or a space. With seed 3, byte 20 gets
    // (140 + 3) % 120 = 23, hence 0x97. The seed differs between records, so bytes landing in the
    // wrong record show up.
    r.bytes[i] = static_cast<std::uint8_t>(0x80 + (i * 7 + seed) % 120);
  }
  fixtures::SetRaw(r, field::FirstName, Filled("Anders", ' ').substr(0, 30));
  fixtures::SetRaw(r, field::LastName, Filled("  Svensson", ' '));
  // The length of 13 takes in the literal's own closing NUL. Spaces on both sides of the inner NUL
  // would change if the repair also treated this field.
  fixtures::SetRaw(r, field::Text139, std::string("ABC   \0xy   ", 13));
  fixtures::SetRaw(r, field::Club, club);
  fixtures::SetRaw(r, field::Nationality, nationality);
  return r;
}

// Runs one whole pass that is never asked to stop. Each counter value goes to `shown` when the
// caller passes a vector; null means the caller does not need them.
repairer::PassEnd Repair(std::int16_t counterStart, std::vector<std::int16_t>* shown = nullptr) {
  gamedb::DbFile file =
      gamedb::OpenDbFile("pldata1.db1", gamedb::RealPlatformFiles(), gamedb::Access::ReadWrite);
  const repairer::PassEnd end =
      repairer::RepairPlayerFile(file, counterStart, [&](std::int16_t left) {
        if (shown != nullptr) shown->push_back(left);
        return repairer::Progress::GoOn;
      });
  // Closed before returning, so callers read the bytes as the finished pass left them.
  gamedb::CloseDbFile(file);
  return end;
}

TEST(RepairPass, RewritesClubAndNationalityNulPaddedAndNothingElse) {
  fixtures::TempFolder folder;
  const auto& cases = FieldCases();
  // Every case in Club, and beside it every case in Nationality, one record each.
  std::vector<PlayerRecord> records;
  std::vector<PlayerRecord> expected;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const FieldCase& club = cases[i];
    // The shift pairs each case with a different one: with nine cases, record 0 takes Nationality
    // from case 3 and record 7 from case 10 % 9 = 1. A repair that mixed up the two fields would
    // therefore be noticed.
    const FieldCase& nationality = cases[(i + 3) % cases.size()];
    records.push_back(RecordWith(club.raw, nationality.raw, i));
    // The same seed gives the same filler, so the expected record differs from the input in the
    // two repaired fields alone.
    expected.push_back(RecordWith(club.repaired, nationality.repaired, i));
  }
  fixtures::WritePlayerFile("pldata1.db1", records);
  fixtures::WritePlayerFile("expected.db1", expected);

  EXPECT_EQ(Repair(3643), repairer::PassEnd::ReachedEnd);

  const Bytes after = fixtures::ReadBytes("pldata1.db1");
  const Bytes wanted = fixtures::ReadBytes("expected.db1");
  ASSERT_EQ(after.size(), wanted.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(std::string("Club: ") + cases[i].what +
                 "; Nationality: " + cases[(i + 3) % cases.size()].what);
    // Comparing record by record first names the failing pair of cases; the whole-file comparison
    // below also covers the bytes outside the records.
    EXPECT_EQ(fixtures::PlayerAt(after, i), fixtures::PlayerAt(wanted, i));
  }
  EXPECT_EQ(fixtures::DifferingOffsets(after, wanted), std::vector<std::size_t>{});
}

TEST(RepairPass, ASecondRunChangesNoByte) {
  fixtures::TempFolder folder;
  std::vector<PlayerRecord> records;
  for (std::size_t i = 0; i < FieldCases().size(); ++i) {
    // The leading space makes the first run change Nationality in every record, so the second run
    // meets freshly repaired text, not untouched input.
    records.push_back(RecordWith(FieldCases()[i].raw, Filled(" Sweden", ' '), i));
  }
  fixtures::WritePlayerFile("pldata1.db1", records, 57);
  (void)Repair(3643);
  const Bytes once = fixtures::ReadBytes("pldata1.db1");
  (void)Repair(3643);
  EXPECT_EQ(fixtures::DifferingOffsets(once, fixtures::ReadBytes("pldata1.db1")),
            std::vector<std::size_t>{});
}

TEST(RepairPass, FilesWithoutACompleteRecordAreLeftAsTheyAre) {
  // One byte short of a complete record, the largest size that still has nothing to repair.
  constexpr std::size_t partRecord = layout::PlayerHeader + layout::PlayerSize - 1;
  for (const std::size_t size : {std::size_t{0}, layout::PlayerHeader, partRecord}) {
    SCOPED_TRACE("file of " + std::to_string(size) + " bytes");
    fixtures::TempFolder folder;
    // Filled with spaces, because a repair applied here by mistake would turn some of them into
    // NULs.
    Bytes bytes(size, std::uint8_t{' '});
    fixtures::WriteBytes("pldata1.db1", bytes);
    std::vector<std::int16_t> shown;
    EXPECT_EQ(Repair(3643, &shown), repairer::PassEnd::ReachedEnd);
    // The counter belongs to complete records, so with none the callback is not called at all.
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(fixtures::ReadBytes("pldata1.db1"), bytes);
  }
}

TEST(RepairPass, APartRecordAtTheEndIsNeitherRepairedNorWritten) {
  fixtures::TempFolder folder;
  const PlayerRecord padded = RecordWith(Filled("Arsenal", ' '), Filled("England", ' '), 0);
  fixtures::WritePlayerFile("pldata1.db1", {padded, padded}, 100);
  const Bytes before = fixtures::ReadBytes("pldata1.db1");
  std::vector<std::int16_t> shown;
  (void)Repair(3643, &shown);
  const Bytes after = fixtures::ReadBytes("pldata1.db1");
  // The 100 bytes behind the two complete records get no counter value of their own.
  EXPECT_EQ(shown.size(), 2u);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_TRUE(std::equal(after.end() - 100, after.end(), before.end() - 100));
}

TEST(RepairPass, CountsDownFromItsStartBeforeEachRecord) {
  struct Case {
    std::int16_t start;
    std::size_t records;
    std::vector<std::int16_t> shown;
  };
  // The counter is only shown and does not limit the pass: started at 2 with four records it goes
  // through 0 to -1. Started at -32767 it reaches -32768 after one step and stays, where a 16-bit
  // wrap would show 32767.
  const std::vector<Case> cases = {
      {3643, 3, {3643, 3642, 3641}},
      {2, 4, {2, 1, 0, -1}},
      // At its 16-bit lower limit the counter stays there; the repair goes on.
      {-32767, 4, {-32767, -32768, -32768, -32768}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("start " + std::to_string(c.start));
    fixtures::TempFolder folder;
    const PlayerRecord padded = RecordWith(Filled("Arsenal", ' '), Filled("England", ' '), 0);
    fixtures::WritePlayerFile("pldata1.db1", std::vector<PlayerRecord>(c.records, padded));
    std::vector<std::int16_t> shown;
    (void)Repair(c.start, &shown);
    EXPECT_EQ(shown, c.shown);
    const Bytes after = fixtures::ReadBytes("pldata1.db1");
    // Looks at each record, including those handled after the counter stopped moving.
    for (std::size_t i = 0; i < c.records; ++i) {
      EXPECT_EQ(fixtures::PlayerAt(after, i).Club(), NulFilled("Arsenal")) << "record " << i;
    }
  }
}

TEST(RepairPass, NothingIsWrittenUntilThePassEndsAndAStopLeavesTheFileAsBefore) {
  fixtures::TempFolder folder;
  const PlayerRecord padded = RecordWith(Filled("Arsenal", ' '), Filled("England", ' '), 0);
  fixtures::WritePlayerFile("pldata1.db1", std::vector<PlayerRecord>(5, padded));
  const Bytes before = fixtures::ReadBytes("pldata1.db1");

  gamedb::DbFile file =
      gamedb::OpenDbFile("pldata1.db1", gamedb::RealPlatformFiles(), gamedb::Access::ReadWrite);
  std::size_t calls = 0;
  const repairer::PassEnd end = repairer::RepairPlayerFile(file, 3643, [&](std::int16_t) {
    // Reads the file from disk in the middle of the pass. At the second call the first record has
    // already been dealt with, yet its repair must not be visible.
    EXPECT_EQ(fixtures::ReadBytes("pldata1.db1"), before) << "record " << calls;
    ++calls;
    // Asks to stop at the second of five records, so a third call would mean that the request was
    // ignored.
    return calls == 2 ? repairer::Progress::StopAfterThisRecord : repairer::Progress::GoOn;
  });
  gamedb::CloseDbFile(file);

  EXPECT_EQ(end, repairer::PassEnd::Stopped);
  EXPECT_EQ(calls, 2u);
  EXPECT_EQ(fixtures::ReadBytes("pldata1.db1"), before);
  // A stopped pass must not leave a journal behind, or the next start would find something to
  // recover.
  EXPECT_FALSE(std::filesystem::exists(gamedb::JournalFileName));
}

}  // namespace
