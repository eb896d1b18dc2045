// SPDX-License-Identifier: GPL-3.0-or-later
// The team view's decoding of a team record: the list entry and the style,
// colour and division codes.
#include "team_details.h"

#include <gtest/gtest.h>

#include "fixtures.h"

namespace {

namespace field = gamedb::team_field;

// The raw text is a std::string because a case may hold a NUL inside it, which a C string could
// not carry.
struct CodeCase {
  std::string raw;  // the field as stored
  const char* shown;
};

// The first four characters decide, in exact case: LONGER still matches LONG, while PAS is too
// short and pass differs in case, so both are shown as stored.
TEST(TeamDetails, StyleCodes) {
  const CodeCase cases[] = {
      {"PASS", "PASSING"},  {"DRCT", "DIRECT"}, {"LONG", "LONG BALL"},
      {"LONGER", "LONG BALL"},
      // Outside the table: the field's own text.
      {"PAS", "PAS"},       {"pass", "pass"},   {"", ""},
  };
  for (const CodeCase& c : cases) {
    // A new record for each row keeps the bytes of an earlier, longer text out of the next one.
    gamedb::TeamRecord record;
    fixtures::SetRaw(record, field::Style, c.raw);
    EXPECT_EQ(pelorin::DecodeTeamDetails(record).style, c.shown) << c.raw;
  }
}

// Codes have three or four characters and match as prefixes, so REDDISH gives Red and DGRNX gives
// Dark Green. LW is too short for LWIN and shows as itself. The NUL inside "GR\0N" ends the text
// before the N, so GRN is not matched. BLA and BLU share one name.
TEST(TeamDetails, ColourCodesInAllFourFields) {
  const CodeCase cases[] = {
      {"GRN", "Green"},         {"CYA", "Cyan"},          {"WIN", "Wine Red"},
      {"LWIN", "Light Wine"},   {"LWINE", "Light Wine"},  {"RED", "Red"},
      {"BLA", "Blue"},          {"BLU", "Blue"},          {"WHI", "White"},
      {"YEL", "Yellow"},        {"ORA", "Orange"},        {"DBL", "Dark Blue"},
      {"DGRN", "Dark Green"},   {"DGRNX", "Dark Green"},  {"GRY", "Grey"},
      {"LGRY", "Light Grey"},   {"REDDISH", "Red"},
      {"PNK", "PNK"},           {"LW", "LW"},             {std::string("GR\0N", 4), "GR"},
  };
  for (const CodeCase& c : cases) {
    gamedb::TeamRecord record;
    // The same code goes into all four fields, so a field that was decoded by another table or
    // left raw would fail on its own line.
    for (const gamedb::TextField colour :
         {field::Home1, field::Home2, field::Away1, field::Away2}) {
      fixtures::SetRaw(record, colour, c.raw);
    }
    const pelorin::TeamDetails details = pelorin::DecodeTeamDetails(record);
    EXPECT_EQ(details.home1, c.shown) << c.raw;
    EXPECT_EQ(details.home2, c.shown) << c.raw;
    EXPECT_EQ(details.away1, c.shown) << c.raw;
    EXPECT_EQ(details.away2, c.shown) << c.raw;
  }
}

// Three characters decide here, so EPRX still matches EPR. Codes outside the table, such as ED4,
// come back unchanged instead of empty.
TEST(TeamDetails, DivisionCodes) {
  const CodeCase cases[] = {
      {"ENL", "English Non League"},      {"ED1", "English First Division"},
      {"ED2", "English Second Division"}, {"ED3", "English Third Division"},
      {"EPR", "FA Carling Premiership"},  {"EPRX", "FA Carling Premiership"},
      {"ED4", "ED4"},                     {"SP1", "SP1"},
  };
  for (const CodeCase& c : cases) {
    gamedb::TeamRecord record;
    fixtures::SetRaw(record, field::Division, c.raw);
    EXPECT_EQ(pelorin::DecodeTeamDetails(record).division, c.shown) << c.raw;
  }
}

TEST(TeamDetails, PlainFieldsShowUpToTheirNul) {
  gamedb::TeamRecord record = fixtures::Team("Orgryte IS", "Orgryte", "Sweden");
  // The length 18 takes in the NUL and the "old" behind it. The 14 characters before the NUL are
  // shown, including the space at each end.
  fixtures::SetRaw(record, field::Stadium, std::string(" Gamla Ullevi \0old", 18));
  fixtures::SetRaw(record, field::Formation, "4-4-2");
  const pelorin::TeamDetails details = pelorin::DecodeTeamDetails(record);
  EXPECT_EQ(details.nation, "Sweden");
  EXPECT_EQ(details.stadium, " Gamla Ullevi ");
  EXPECT_EQ(details.formation, "4-4-2");
}

// The second argument says how many leading characters are looked at, and the full name is used
// only if all of them are NUL. OIS, shorter than the 5 looked at, therefore still counts as a
// name.
TEST(TeamDetails, ListEntryIsTheShortNameUnlessItsFirstCharactersAreNul) {
  const gamedb::TeamRecord abbreviated = fixtures::Team("Orgryte IS", "OIS", "Sweden");
  EXPECT_EQ(pelorin::TeamListEntry(abbreviated, 5), "OIS");

  const gamedb::TeamRecord blank = fixtures::Team("Orgryte IS", "", "Sweden");
  EXPECT_EQ(pelorin::TeamListEntry(blank, 5), "Orgryte IS");

  // A leading space does not blank it here; trailing spaces stay.
  gamedb::TeamRecord spaced = fixtures::Team("Orgryte IS", "", "Sweden");
  fixtures::SetRaw(spaced, field::ShortName, " Orgryte  ");
  EXPECT_EQ(pelorin::TeamListEntry(spaced, 5), " Orgryte  ");

  gamedb::TeamRecord nulInFifth = fixtures::Team("Gais", "", "Sweden");
  // One NUL among the first five does not make the name blank; it only ends the text, so the x
  // behind it is not shown.
  fixtures::SetRaw(nulInFifth, field::ShortName, std::string("GAIS\0x", 6));
  EXPECT_EQ(pelorin::TeamListEntry(nulInFifth, 5), "GAIS");
  gamedb::TeamRecord eightNuls = fixtures::Team("Hacken", "", "Sweden");
  // The first six characters are NUL, so the full name is taken even though BK follows later in
  // the field.
  fixtures::SetRaw(eightNuls, field::ShortName, std::string(8, '\0') + "BK");
  EXPECT_EQ(pelorin::TeamListEntry(eightNuls, 6), "Hacken");
}

}  // namespace
