// SPDX-License-Identifier: GPL-3.0-or-later
// The demo world: made by the real tool, read back with the database layer
// and Pelorin's own rules, so the world is checked the way the programs see it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app_state.h"
#include "fixtures.h"
#include "gamedb.h"
#include "layout.h"
#include "player_details.h"

#ifndef MAKE_DEMO_WORLD
#error "MAKE_DEMO_WORLD must name the make-demo-world program"
#endif

namespace {

namespace fs = std::filesystem;
using fixtures::ReadBytes;
using fixtures::TempFolder;
using gamedb::CleanText;
using gamedb::VisibleText;

using layout::TeamHeader;
using layout::PlayerHeader;
using layout::PlayerSize;
using layout::TeamSize;

// The tool's exit status for these arguments; -1 when it did not end normally.
int RunTool(const std::vector<std::string>& arguments) {
  QStringList list;
  for (const std::string& argument : arguments) list << QString::fromStdString(argument);
  QProcess tool;
  tool.setStandardOutputFile(QProcess::nullDevice());
  tool.setStandardErrorFile(QProcess::nullDevice());
  tool.start(QStringLiteral(MAKE_DEMO_WORLD), list);
  if (!tool.waitForFinished(-1) || tool.exitStatus() != QProcess::NormalExit) return -1;
  return tool.exitCode();
}

std::size_t RecordCount(const fs::path& file, std::size_t header, std::size_t size) {
  return (fs::file_size(file) - header) / size;
}

bool Blank(const std::string& raw, std::size_t n) {
  return raw.substr(0, n) == std::string(n, '\0');
}

TEST(DemoWorld, SameArgumentsGiveTheSameBytesAndTheRecordCounts) {
  TempFolder folder;
  ASSERT_EQ(RunTool({"one"}), 0);
  ASSERT_EQ(RunTool({"two", "--scale", "1"}), 0);
  for (const char* name : {"tmdata.db1", "pldata1.db1", "pldata2.db1"}) {
    EXPECT_EQ(ReadBytes(fs::path("one") / name), ReadBytes(fs::path("two") / name)) << name;
  }
  // Made again over itself, a demo world is replaced by the same bytes.
  const auto before = ReadBytes("one/pldata1.db1");
  ASSERT_EQ(RunTool({"one"}), 0);
  EXPECT_EQ(ReadBytes("one/pldata1.db1"), before);

  EXPECT_EQ(fs::file_size("one/tmdata.db1"), TeamHeader + 1100 * TeamSize);
  EXPECT_EQ(fs::file_size("one/pldata1.db1"), PlayerHeader + 3643 * PlayerSize);
  EXPECT_EQ(fs::file_size("one/pldata2.db1"), PlayerHeader + 1946 * PlayerSize);
}

// The fixed places hold what Pelorin and Prepwell expect at every scale:
// England's players from player record 349 on; an Italian club with a short
// name at team record 565, whose players carry its full name; a spare Swedish
// record at 1056; players of "Ifk Norrkoping" in pldata2.db1 only.
TEST(DemoWorld, RecordsOfFixedPlaceKeepTheirRolesAtEveryScale) {
  for (int scale : {1, 3}) {
    SCOPED_TRACE(scale);
    TempFolder folder;
    ASSERT_EQ(RunTool({".", "--scale", std::to_string(scale)}), 0);
    const auto n = static_cast<std::size_t>(scale);
    EXPECT_EQ(RecordCount("tmdata.db1", TeamHeader, TeamSize), 1100 * n);
    EXPECT_EQ(RecordCount("pldata1.db1", PlayerHeader, PlayerSize), 3643 * n);
    EXPECT_EQ(RecordCount("pldata2.db1", PlayerHeader, PlayerSize), 1946 * n);

    const auto teams = ReadBytes("tmdata.db1");
    const gamedb::TeamRecord cleared = fixtures::TeamAt(teams, 565);
    EXPECT_EQ(CleanText(cleared.Nation()), "Italy");
    EXPECT_EQ(cleared.CountryFlag(), 0);
    EXPECT_FALSE(Blank(cleared.ShortName(), 8));
    const std::string clearedName = VisibleText(cleared.TeamName());
    EXPECT_FALSE(gamedb::PrefixEqual(clearedName, cleared.ShortName(), clearedName.size()));
    const gamedb::PlayerFilePair italianOrder{gamedb::PlayerFile2, gamedb::PlayerFile1};
    EXPECT_GE(gamedb::ListClubPlayers(italianOrder, clearedName, clearedName.size()).size(), 15u);

    const gamedb::TeamRecord spare = fixtures::TeamAt(teams, 1056);
    EXPECT_EQ(CleanText(spare.Nation()), "Sweden");
    EXPECT_EQ(spare.CountryFlag(), 0);

    // Pelorin looks England's players up from player record 349 on: the
    // records before it hold Scotland's top division.
    std::vector<std::string> englishClubs;
    for (const gamedb::TeamRef& team : gamedb::ListNationTeams("England", 7)) {
      if (gamedb::IsCountry(team.record)) continue;
      englishClubs.push_back(VisibleText(team.record.TeamName()));
      const std::string shortName = VisibleText(team.record.ShortName());
      if (!shortName.empty() && shortName.front() != ' ') englishClubs.push_back(shortName);
    }
    auto english = [&](const gamedb::PlayerRecord& p) {
      return std::any_of(englishClubs.begin(), englishClubs.end(), [&](const std::string& name) {
        return gamedb::PrefixEqual(p.Club(), name, name.size());
      });
    };
    const auto firstFile = ReadBytes("pldata1.db1");
    for (std::size_t i = 0; i < 349; ++i) {
      ASSERT_FALSE(english(fixtures::PlayerAt(firstFile, i))) << i;
    }
    EXPECT_TRUE(english(fixtures::PlayerAt(firstFile, 349)));

    std::set<std::string> renamedClubFields;
    std::size_t renamedInFirstFile = 0;
    gamedb::FindPlayersByName("", [&](const gamedb::PlayerRef& ref) {
      const std::string club = ref.record.Club();
      if (gamedb::PrefixEqual(club, "Ifk Norrkoping", 14)) {
        if (ref.file == gamedb::PlayerFile1) ++renamedInFirstFile;
        renamedClubFields.insert(club.substr(14));
      }
      return gamedb::SearchStep::GoOn;
    });
    EXPECT_EQ(renamedInFirstFile, 0u);
    EXPECT_TRUE(renamedClubFields.count(std::string(21, '\0')));  // followed by NUL
    EXPECT_TRUE(renamedClubFields.count(std::string(21, ' ')));   // and by spaces
  }
}

// What a user sees in the team view: every club of every listed country is
// found by the name the list shows and lists a squad. The exceptions are the
// ones the world carries on purpose, and they are there.
TEST(DemoWorld, EveryClubShowsItsOwnSquadButTheDeliberateExceptions) {
  TempFolder folder;
  ASSERT_EQ(RunTool({"."}), 0);
  std::set<std::string> countries;
  std::size_t clubs = 0;
  std::size_t leadingSpaceNames = 0;
  std::set<std::string> exceptions;
  for (const std::string& raw : gamedb::ListCountries()) {
    const std::string country = CleanText(raw);
    countries.insert(country);
    const std::string fromCountry = gamedb::SpacePadded(VisibleText(raw), 35);
    const auto prefixLength = static_cast<std::size_t>(pelorin::CountryPrefixRule(fromCountry));
    const gamedb::PlayerFilePair order = gamedb::PlayerFileOrder(fromCountry);
    for (const gamedb::TeamRef& team : gamedb::ListNationTeams(country, country.size())) {
      if (gamedb::IsCountry(team.record)) continue;
      ++clubs;
      const std::string shown =
          VisibleText(gamedb::TeamDisplayName(team.record, prefixLength, false));
      const auto found = gamedb::FindTeamByName(shown);
      ASSERT_TRUE(found.has_value()) << shown;
      EXPECT_EQ(found->position, team.position) << shown;
      const std::size_t squad = gamedb::ListClubPlayers(order, shown, shown.size()).size();
      if (squad >= 15 && squad <= 30) continue;
      if (shown.front() == ' ') {
        ++leadingSpaceNames;  // the players carry the name without the space
      } else {
        exceptions.insert(shown);
      }
    }
  }
  for (const char* country : {"England", "Scotland", "Spain", "Italy", "Sweden"}) {
    EXPECT_TRUE(countries.count(country)) << country;
  }
  EXPECT_GT(clubs, 200u);
  EXPECT_GE(leadingSpaceNames, 1u);
  // Before Prepwell: the short name the club's players do not carry, the
  // club whose players' Club is miscapitalised, and the spare record.
  EXPECT_EQ(exceptions, (std::set<std::string>{"Valmora", "IFK Norrkoping", "Spare Club"}));
}

// The trade window lists a TO country's clubs by comparing Nation with the TO
// country filled with spaces, over the FROM country's prefix length (6 for
// Spain): every pair of countries lists all the TO country's clubs.
TEST(DemoWorld, TradeWindowListsEveryClubOfTheToCountryWhateverTheFromCountry) {
  TempFolder folder;
  ASSERT_EQ(RunTool({"."}), 0);
  const std::vector<std::string> countries = gamedb::ListCountries();
  for (const std::string& from : countries) {
    const auto prefixLength = static_cast<std::size_t>(
        pelorin::CountryPrefixRule(gamedb::SpacePadded(VisibleText(from), 35)));
    for (const std::string& to : countries) {
      const std::string country = CleanText(to);
      EXPECT_EQ(gamedb::ListNationTeams(gamedb::SpacePadded(VisibleText(to), 35), prefixLength)
                    .size(),
                gamedb::ListNationTeams(country, country.size()).size())
          << CleanText(from) << " to " << country;
    }
  }
}

TEST(DemoWorld, EveryPositionsTextAndCommentOccurs) {
  TempFolder folder;
  ASSERT_EQ(RunTool({"."}), 0);
  std::set<std::string> positions, comments;
  std::set<int> caps;
  gamedb::FindPlayersByName("", [&](const gamedb::PlayerRef& ref) {
    positions.insert(pelorin::PositionsText(ref.record));
    comments.insert(pelorin::FirstComment(ref.record));
    comments.insert(pelorin::SecondComment(ref.record));
    caps.insert(ref.record.Caps());
    return gamedb::SearchStep::GoOn;
  });
  EXPECT_EQ(positions,
            (std::set<std::string>{"Goalkeeper", "Defender/Midfielder/Forward",
                                   "Defensive Midfielder", "Defender/Forward", "Defender/Striker",
                                   "Defender", "Sweeper/Defender", "Sweeper/Defender/Midfielder",
                                   "Attacking Midfielder", "Midfielder/Forward", "Striker",
                                   "Forward"}));
  EXPECT_EQ(comments, (std::set<std::string>{"", "You've got yourself a REAL sniper here!",
                                             "This guy's DIRTY! Watch out for him!",
                                             "He'll keep the air clean..",
                                             "Watch for this guy to score on headers!",
                                             "This player will set up others to score!",
                                             "He's fast like lightning!"}));
  EXPECT_TRUE(caps.count(0));
  EXPECT_TRUE(caps.count(255));
}

TEST(DemoWorld, BadArgumentsAreRefusedAndNothingIsWritten) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"world", "other"},
      {"world", "--scale"},
      {"world", "--scale", "0"},
      {"world", "--scale", "-2"},
      {"world", "--scale", "2x"},
      {"world", "--scale", "3001"},
      {"world", "--colour"},
  };
  for (const auto& arguments : cases) {
    TempFolder folder;
    EXPECT_NE(RunTool(arguments), 0) << ::testing::PrintToString(arguments);
    EXPECT_FALSE(fs::exists("world")) << ::testing::PrintToString(arguments);
  }
}

// A game folder is never overwritten: a file that is not a demo world's
// stops the tool before it writes anything.
TEST(DemoWorld, LeavesAFolderThatHoldsAGameAlone) {
  TempFolder folder;
  fixtures::WriteTeamFile("tmdata.db1", {fixtures::Country("England")});
  const auto game = ReadBytes("tmdata.db1");
  EXPECT_NE(RunTool({"."}), 0);
  EXPECT_EQ(ReadBytes("tmdata.db1"), game);
  EXPECT_FALSE(fs::exists("pldata1.db1"));
  EXPECT_FALSE(fs::exists("pldata2.db1"));
}

}  // namespace
