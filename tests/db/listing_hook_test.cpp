// SPDX-License-Identifier: GPL-3.0-or-later
// The listings' per-record hook: called after every record read, with the
// entry taken from it or null; Stop ends the listing at that record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.h"
#include "gamedb.h"

namespace {

using fixtures::Country;
using fixtures::Player;
using fixtures::Team;
using gamedb::ListStep;
using gamedb::PlayerRef;
using gamedb::TeamRef;

// What a hook saw: the visible name of each entry taken, "-" for a record
// that gave none.
using Seen = std::vector<std::string>;

// Each test gets a fresh fixture, so the listings run over newly written files. The order of the
// records matters, because the tests compare what the hook saw record by record.
class ListingHook : public ::testing::Test {
 protected:
  // The folder member is constructed before this body runs, so it already exists when the files
  // are written.
  ListingHook() {
    // Sweden's entries lie at records 0, 1 and 4 with Norway's at 2 and 3 between them, so a
    // listing of one nation must pass over records that give none and still find Malmo at the end.
    fixtures::WriteTeamFile(gamedb::TeamFileName,
                            {Country("Sweden"), Team("Orgryte", "", "Sweden"),
                             Country("Norway"), Team("Brann", "", "Norway"),
                             Team("Malmo", "", "Sweden")});
    fixtures::WritePlayerFile(gamedb::PlayerFile1,
                              {Player("Ann", "Berg", "Orgryte"), Player("Bo", "Dahl", "Brann")});
    // Both players here belong to Orgryte, so a stop at the first of them shows in the result as
    // one missing player.
    fixtures::WritePlayerFile(gamedb::PlayerFile2,
                              {Player("Cid", "Ek", "Orgryte"), Player("Dan", "Fors", "Orgryte")});
  }

  fixtures::TempFolder folder;
};

// A hook that records what it sees and stops after `records` records (0: never).
template <class Entry, class Name>
gamedb::ListHook<Entry> Recording(Seen& seen, std::size_t records, Name name) {
  // The list is held by reference and must outlive the hook, while the count and the name function
  // are copied in.
  return [&seen, records, name](const Entry* taken) {
    seen.push_back(taken != nullptr ? gamedb::VisibleText(name(*taken)) : "-");
    // The size is compared after the push, so it is at least 1 and a count of 0 never matches.
    return seen.size() == records ? ListStep::Stop : ListStep::GoOn;
  };
}

TEST_F(ListingHook, CountriesSeesEveryRecordAndStopsWhereTold) {
  const auto country = [](const std::string& name) { return name; };
  Seen seen;
  EXPECT_EQ(gamedb::ListCountries(gamedb::RealPlatformFiles(),
                                  Recording<std::string>(seen, 0, country))
                .size(),
            2u);
  EXPECT_EQ(seen, (Seen{"Sweden", "-", "Norway", "-", "-"}));

  Seen stopped;
  // The stop comes at Orgryte's record, before Norway is read, so one country is left.
  EXPECT_EQ(gamedb::ListCountries(gamedb::RealPlatformFiles(),
                                  Recording<std::string>(stopped, 2, country))
                .size(),
            1u);
  EXPECT_EQ(stopped, (Seen{"Sweden", "-"}));
}

TEST_F(ListingHook, NationTeamsSeesEveryRecordAndStopsWhereTold) {
  const auto teamName = [](const TeamRef& team) { return team.record.TeamName(); };
  Seen seen;
  // The country's own record counts as an entry of its nation. Stopping after four records leaves
  // Malmo, the fifth, out, so the result is Sweden and Orgryte.
  const std::vector<TeamRef> teams = gamedb::ListNationTeams(
      "Sweden", 6, gamedb::RealPlatformFiles(), Recording<TeamRef>(seen, 4, teamName));
  EXPECT_EQ(seen, (Seen{"Sweden", "Orgryte", "-", "-"}));
  // This must be an assertion that ends the test, since back() on an empty vector is undefined.
  ASSERT_EQ(teams.size(), 2u);
  EXPECT_EQ(teams.back().position, gamedb::RecordPosition(gamedb::TeamFirstPosition,
                                                          gamedb::TeamRecordSize, 1));
}

TEST_F(ListingHook, TwoNationsTakesBothKeysInOneScan) {
  std::vector<std::pair<std::string, std::string>> seen;
  const gamedb::TwoNationsTeams teams = gamedb::ListTwoNationsTeams(
      {"Sweden", 6}, {"Norway", 6}, gamedb::RealPlatformFiles(),
      [&seen](const TeamRef* first, const TeamRef* second) {
        const auto name = [](const TeamRef* team) {
          return team != nullptr ? gamedb::VisibleText(team->record.TeamName()) : "-";
        };
        seen.emplace_back(name(first), name(second));
        return ListStep::GoOn;
      });
  // One call per record, not one per key: five records give five pairs.
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[1], (std::pair<std::string, std::string>{"Orgryte", "-"}));
  EXPECT_EQ(seen[3], (std::pair<std::string, std::string>{"-", "Brann"}));
  EXPECT_EQ(teams.first.size(), 3u);
  EXPECT_EQ(teams.second.size(), 2u);

  // A team that agrees with both keys is in both lists.
  const gamedb::TwoNationsTeams both = gamedb::ListTwoNationsTeams({"Sweden", 6}, {"S", 1});
  // The key "S" with length 1 agrees with the same three records as "Sweden" with length 6.
  EXPECT_EQ(both.first.size(), 3u);
  EXPECT_EQ(both.second.size(), 3u);
}

TEST_F(ListingHook, ClubPlayersStopsInTheFileWhereTold) {
  const auto lastName = [](const PlayerRef& player) { return player.record.LastName(); };
  Seen seen;
  // The hook's count runs on across the files: two records from the first and one from the second
  // make three.
  const std::vector<PlayerRef> players =
      gamedb::ListClubPlayers({gamedb::PlayerFile1, gamedb::PlayerFile2}, "Orgryte", 7,
                              gamedb::RealPlatformFiles(), Recording<PlayerRef>(seen, 3, lastName));
  // Stopped at the second file's first record: its second is never read.
  EXPECT_EQ(seen, (Seen{"Berg", "-", "Ek"}));
  EXPECT_EQ(players.size(), 2u);
}

TEST_F(ListingHook, ClubPlayersSkipsAnEmptyFileName) {
  // The two players come from the second file alone, so an empty name in first place does not end
  // the listing.
  EXPECT_EQ(gamedb::ListClubPlayers({"", gamedb::PlayerFile2}, "Orgryte", 7).size(), 2u);
  EXPECT_TRUE(gamedb::ListClubPlayers({"", ""}, "Orgryte", 7).empty());
}

}  // namespace
