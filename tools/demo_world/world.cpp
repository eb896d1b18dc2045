// SPDX-License-Identifier: GPL-3.0-or-later
#include "world.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "names.h"

namespace demo_world {

namespace {

namespace fs = std::filesystem;
namespace team = gamedb::team_field;
namespace player = gamedb::player_field;
using gamedb::PlayerRecord;
using gamedb::TeamRecord;
using gamedb::TextField;

// Sizes of a world at scale 1.
constexpr int TeamRecordsPerScale = 1100;
// This total includes the 349 players of Scotland's top division: MakePlayers takes them off
// before it splits the rest, so at scale 1 the other clubs of the first file share 3643 - 349 =
// 3294.
constexpr int FirstFilePlayersPerScale = 3643;
constexpr int SecondFilePlayersPerScale = 1946;
constexpr int SpareRecordsPerScale = 8;

// The records that Prepwell writes at fixed places.
constexpr std::size_t ShortNameClearedIndex = 565;
// TeamFile inserts the record at this zero-based index, so the file must hold at least that many
// records before it. At scale 1 the 1100 team records leave 43 places after it.
constexpr std::size_t NewClubIndex = 1056;
// Pelorin looks England's players up from this record of pldata1.db1 on, so
// the records before it hold Scotland's top division.
constexpr int ScottishTopDivisionPlayers = 349;

// SplitSquads keeps to both limits. StoreClub relies on the lower one too, since it gives special
// texts to squad indexes 4, 9 and 12, which a squad of 15 is sure to have.
constexpr int SmallestSquad = 15;
constexpr int LargestSquad = 30;

// The first bytes of every header the tool writes: files that begin otherwise
// are not a demo world's, and the tool never overwrites them.
constexpr std::string_view Signature = "Garvo demo world";

// ---------------------------------------------------------------------------
// Randomness: splitmix64, the same numbers on every platform and compiler.

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  // The state moves on by an odd constant and wraps at 64 bits, and the number returned is a mixed
  // copy of it. One more or one fewer call changes what later callers get.
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  // A whole number from lo to hi, both included.
  int Between(int lo, int hi) {
    // Needs hi >= lo: with hi one below lo the count would wrap to 0 and the modulo would divide
    // by zero. Between(17, 35) has a count of 19, so the remainder 0 to 18 gives 17 to 35.
    const auto count = static_cast<std::uint64_t>(hi - lo) + 1;
    return lo + static_cast<int>(Next() % count);
  }
  // The cast keeps the low eight bits, so both limits have to lie within 0 to 255.
  std::uint8_t ByteBetween(int lo, int hi) { return static_cast<std::uint8_t>(Between(lo, hi)); }
  // Needs n of at least 1. Callers whose n may be 0, such as LastName, test for that first.
  bool OneIn(int n) { return Between(1, n) == 1; }
  bool Percent(int p) { return Between(1, 100) <= p; }
  // The count must not be 0, so Pick must not be given an empty list.
  std::size_t Index(std::size_t count) { return static_cast<std::size_t>(Next() % count); }
  template <class T>
  const T& Pick(const std::vector<T>& items) {
    return items[Index(items.size())];
  }

 private:
  std::uint64_t state_;
};

// ---------------------------------------------------------------------------
// Texts.

// Replaces every `marker` in `form` by `value`.
std::string Fill(std::string form, std::string_view marker, std::string_view value) {
  // The search goes on behind the inserted value, so a value that itself contains the marker is
  // not expanded again. The marker must not be empty, or the loop would not end.
  for (std::size_t at = form.find(marker); at != std::string::npos;
       at = form.find(marker, at + value.size())) {
    form.replace(at, marker.size(), value);
  }
  return form;
}

// The initials of the words of a name: "Kelby Park Rangers" gives "KPR".
std::string Initials(std::string_view name) {
  std::string initials;
  bool wordStart = true;
  // A run of spaces counts as one gap, and the letters keep their case: "AC Valmora" gives "AV".
  for (char c : name) {
    if (wordStart && c != ' ') initials += c;
    wordStart = c == ' ';
  }
  return initials;
}

// "dd.mm.yyyy"
std::string BirthDate(int day, int month, int year) {
  // Day and month get a leading zero below 10, so 5, 11, 1970 becomes "05.11.1970".
  auto twoDigits = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
  return twoDigits(day) + "." + twoDigits(month) + "." + std::to_string(year);
}

// Changes plain a to z and no other byte, so accented Windows-1252 letters stay as they are
// whatever the locale.
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Stores the text as it stands, filled with `fill` to the field's width: for
// the fields that PutText would trim (a leading space, padding spaces).
template <std::size_t N>
void StoreRaw(gamedb::FixedRecord<N>& record, TextField field, std::string_view text,
              char fill = '\0') {
  // The whole width is written, so nothing older stays in the field. A text longer than the field
  // is cut, and one that fills it has no NUL after it.
  for (std::size_t i = 0; i < field.width; ++i) {
    record.bytes[field.offset + i] = static_cast<std::uint8_t>(i < text.size() ? text[i] : fill);
  }
}

// The text, a NUL, then what an earlier, longer text left behind it.
template <std::size_t N>
void StoreWithLeftover(gamedb::FixedRecord<N>& record, TextField field, std::string_view text,
                       std::string_view leftover) {
  std::string raw(text);
  // The leftover goes in only if text, NUL and leftover fit together; otherwise the field gets the
  // plain text. "Ifk Norrkoping" with "ping" needs 14 + 1 + 4 = 19 bytes.
  if (raw.size() + 1 + leftover.size() <= field.width) raw += '\0' + std::string(leftover);
  StoreRaw(record, field, raw);
}

// Low byte first: 300 is 0x012C and is stored as 2C 01. The capacity and gate in FillDetails have
// the opposite order.
void StoreWord(TeamRecord& record, std::size_t offset, std::uint16_t value) {
  record.SetByte(offset, static_cast<std::uint8_t>(value & 0xFFu));
  record.SetByte(offset + 1, static_cast<std::uint8_t>(value >> 8));
}

// ---------------------------------------------------------------------------
// The world.

enum class Role { Keeper, Defender, Midfielder, Forward };

// A team record together with what is needed to make its players and to place it in the file. Of
// these members only the record reaches the team file; squad stays 0 until SplitSquads sets it.
struct Club {
  TeamRecord record;
  std::string clubText;  // what its players' Club field holds; may end in spaces
  // Points into WorldMaker's nations_, so a Club must not outlive its maker. Null for the plain
  // spare records.
  const Nation* nation = nullptr;
  int divisionRank = 0;  // 0 for the top division
  int squad = 0;
  std::optional<std::size_t> fixedIndex;  // a record at a fixed place in the file
  bool renamedByPrepwell = false;  // its players' Club is miscapitalised
};

// Builds one world and is meant for a single Make, because the teams are appended to blocks_ and
// spares_. The teams come first, since the players take their club text, nation and division from
// them; the finished World holds records and no pointers back into the maker.
class WorldMaker {
 public:
  explicit WorldMaker(int scale) : scale_(scale) {}

  World Make() {
    // The fixed names have to be in the sets before the first town or code is drawn, or a
    // generated one could clash with them.
    ReserveNames();
    MakeTeams();
    World world;
    MakePlayers(world);
    world.teams = TeamFile();
    return world;
  }

 private:
  // How a listed club's short name is made: empty, the team name up to its town, the form's
  // shorter name, the three-letter code, the town behind a space, or the town followed by three
  // spaces.
  enum class ShortKind { Blank, Prefix, Shorter, Code, LeadingSpace, Padded };

  const int scale_;
  // The fixed seed starts the same sequence of numbers for each world. Adding, removing or moving
  // a draw anywhere changes the names and values made after it.
  Random random_{0x47617276'6F446D6Fu};
  const std::map<std::string, Stock> stocks_ = Stocks();
  // Clubs keep pointers to these elements. The vector is const, so it cannot reallocate and leave
  // them dangling.
  const std::vector<Nation> nations_ = Nations();
  const Codes codes_ = TeamCodes();
  // Towns are unique and none begins with another, so that a name a list
  // shows finds its own team and lists its own players.
  std::set<std::string> towns_;
  // Holds the drawn codes and also the initials taken as short names, so that neither repeats the
  // other.
  std::set<std::string> usedCodes_;
  // The first three characters of club forms that begin with fixed text. With a form "IFK %T", a
  // code IFK would be the beginning of the names made from that form.
  std::set<std::string> reservedCodes_;
  // Per nation in table order: its own record, then its clubs.
  std::vector<std::vector<Club>> blocks_;
  std::vector<Club> spares_;

  // Throws std::out_of_range for a people without a table, so a name that reaches this must be a
  // key of Stocks().
  const Stock& StockOf(const std::string& people) const { return stocks_.at(people); }

  void ReserveNames() {
    for (const Nation& nation : nations_) {
      // With the nations among the towns, PrefixFree refuses a town that begins with a nation's
      // name or is the beginning of one.
      towns_.insert(nation.name);
      for (const ClubForm& form : nation.clubForms) {
        // A form that begins with "%" starts with a town or a code, so it has no fixed beginning
        // to reserve. The form must not be empty, since front() reads its first character.
        if (form.team.front() != '%') reservedCodes_.insert(form.team.substr(0, 3));
      }
    }
    // Valmora and Norrkoping belong to the two clubs made by hand, and "Spare Club" is the name of
    // the free records. They bypass NewTown and so have to be reserved here.
    for (const char* name : {"Valmora", "Norrkoping", "Orgryte", "Spare Club"}) {
      towns_.insert(name);
    }
  }

  bool PrefixFree(const std::string& town) const {
    // In sorted order the names that begin with the town follow directly from its own place, so
    // looking at one entry is enough. It also catches the town itself.
    const auto next = towns_.lower_bound(town);
    if (next != towns_.end() && std::string_view(*next).starts_with(town)) return false;
    // The other direction: tries each shorter beginning of the town. With "Norrkoping" in the set,
    // "Norr" fails the test above and "Norrkopingby" fails here at n = 10.
    for (std::size_t n = 1; n < town.size(); ++n) {
      if (towns_.count(town.substr(0, n)) != 0) return false;
    }
    return true;
  }

  std::string NewTown(const Stock& stock) {
    const Words& heads = stock.townHeads;
    const Words& tails = stock.townTails;
    // The number of tries is bounded because the heads and tails give a limited number of towns,
    // and a large scale could use them up.
    for (int attempt = 0; attempt < 60; ++attempt) {
      std::string town = random_.Pick(heads) + random_.Pick(tails);
      if (PrefixFree(town)) {
        towns_.insert(town);
        return town;
      }
    }
    // Past the stock of names (large scales): number the towns.
    const std::string base = random_.Pick(heads) + random_.Pick(tails);
    for (int number = 2;; ++number) {
      // The insert succeeds only for a name not yet in the set, so the loop ends at the first
      // unused number: if "Kelby 2" is taken, "Kelby 3" is tried.
      std::string town = base + " " + std::to_string(number);
      if (towns_.insert(town).second) return town;
    }
  }

  // Only looks; a caller that takes the code must add it to usedCodes_ itself.
  bool CodeFree(const std::string& code) const {
    return usedCodes_.count(code) == 0 && reservedCodes_.count(code) == 0;
  }

  std::optional<std::string> NewCode() {
    // There are 26 x 26 x 26 = 17576 codes. After 100 clashes the search gives up, so an empty
    // result means that no free code was hit, not that none is left.
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string code;
      for (int i = 0; i < 3; ++i) code += static_cast<char>('A' + random_.Between(0, 25));
      if (CodeFree(code)) {
        usedCodes_.insert(code);
        return code;
      }
    }
    return std::nullopt;
  }

  std::string LastName(const Stock& stock) {
    // A rare surname is returned whole, without the prefix. Where the people has none, the test
    // stops before the draw.
    if (!stock.rareSurnames.empty() && random_.OneIn(60)) return random_.Pick(stock.rareSurnames);
    std::string name = random_.Pick(stock.heads) + random_.Pick(stock.tails);
    // The test for 0 must come first: OneIn(0) would divide by zero.
    if (stock.prefixOneIn > 0 && random_.OneIn(stock.prefixOneIn)) {
      // "Mc" and "O'" are written before a capital; "van " keeps its case.
      name = stock.surnamePrefix + name;
    }
    return name;
  }

  std::string PersonName(const Stock& stock) {
    return random_.Pick(stock.firstNames) + " " + LastName(stock);
  }

  // ----- Teams

  void MakeTeams() {
    // Worked out before any club is made: the unlisted clubs fill whatever the listed clubs,
    // national teams and spares leave of the team total.
    const int unlistedClubs = UnlistedClubCount();
    int unlistedNations = 0;
    // This count becomes a divisor below, but only in the branch for an unlisted nation, where it
    // is at least 1.
    for (const Nation& nation : nations_) unlistedNations += nation.countryFlag == 1 ? 0 : 1;
    int unlistedIndex = 0;
    for (const Nation& nation : nations_) {
      std::vector<Club> block;
      // The national team must be first in its block: MakePlayers starts at index 1 to leave it
      // without a squad.
      block.push_back(NationalTeam(nation));
      if (nation.countryFlag == 1) {
        AddListedClubs(nation, block);
      } else {
        // Spread evenly, the first nations taking the remainder.
        const int count = unlistedClubs / unlistedNations +
                          (unlistedIndex < unlistedClubs % unlistedNations ? 1 : 0);
        // Counts unlisted nations only, so the shares add up to the total: 10 clubs over 3 nations
        // give 4, 3 and 3.
        ++unlistedIndex;
        for (int i = 0; i < count; ++i) block.push_back(UnlistedClub(nation));
      }
      blocks_.push_back(std::move(block));
    }
    const int spares = SpareRecordsPerScale * scale_;
    for (int i = 0; i < spares; ++i) spares_.push_back(SpareClub(nullptr));
    Club newClubPlace = SpareClub(&NationNamed("Sweden"));
    // One spare belongs to Sweden and has a fixed place. It waits in spares_ with the others, and
    // TeamFile moves it to its index.
    newClubPlace.fixedIndex = NewClubIndex;
    spares_.push_back(std::move(newClubPlace));
  }

  int DivisionClubs(const Division& division) const {
    return division.grows ? division.clubs * scale_ : division.clubs;
  }

  int UnlistedClubCount() const {
    // Counts the records already spoken for: the spares, one national team per nation and the
    // clubs of the divisions.
    int used = SpareRecordsPerScale * scale_ + 1;  // and the spare at NewClubIndex
    for (const Nation& nation : nations_) {
      ++used;
      // Adds the divisions of each nation, while MakeTeams makes clubs from them only where
      // countryFlag is 1. The total therefore comes out right as long as the other nations list no
      // divisions.
      for (const Division& division : nation.divisions) used += DivisionClubs(division);
    }
    return TeamRecordsPerScale * scale_ - used;
  }

  const Nation& NationNamed(std::string_view name) const {
    for (const Nation& nation : nations_) {
      if (nation.name == name) return nation;
    }
    // Reached when the nation table lacks a name this code asks for, which is an error in the
    // tables and not in the user's input.
    throw std::logic_error("no nation " + std::string(name));
  }

  void StoreNation(TeamRecord& record, const Nation& nation) {
    // Goes round Put because Put would trim the spaces that have to stay behind the name.
    if (nation.nationSpacePadded) {
      StoreRaw(record, team::Nation, nation.name, ' ');
    } else {
      record.Put(team::Nation, nation.name);
    }
  }

  Club NationalTeam(const Nation& nation) {
    Club club;
    club.nation = &nation;
    TeamRecord& r = club.record;
    r.Put(team::TeamName, nation.name);
    StoreNation(r, nation);
    r.SetByte(team::CountryFlag, nation.countryFlag);
    const Stock& stock = StockOf(nation.people);
    FillDetails(r, nation, NationalStadiumTown(stock), stock);
    // Has to follow FillDetails, which writes a chairman's name into this same field.
    r.Put(team::Text148, nation.name + " Football Association");
    r.Put(team::Division, "INT");
    // The game marks the national teams it does not play with; Pelorin's
    // team lookup skips such records.
    if (nation.countryFlag != 1) StoreWord(r, team::Word146, 1);
    club.clubText = nation.name;
    return club;
  }

  // Makes a town for the stadium's name alone. It is not entered in towns_, so it may match a
  // club's town and uses none up.
  std::string NationalStadiumTown(const Stock& stock) {
    return random_.Pick(stock.townHeads) + random_.Pick(stock.townTails);
  }

  void AddListedClubs(const Nation& nation, std::vector<Club>& block) {
    // Runs on through the nation's divisions instead of starting again in each, because
    // leadingSpaceClub and paddedClub count clubs across the whole nation.
    int index = 0;
    for (std::size_t rank = 0; rank < nation.divisions.size(); ++rank) {
      const Division& division = nation.divisions[rank];
      for (int i = 0; i < DivisionClubs(division); ++i, ++index) {
        Club club;
        // The two clubs made by hand take a regular place in their top division, so the number of
        // clubs stays the same. ListedClub is not called for that index, and a special short name
        // set for it would have no effect.
        if (rank == 0 && i == 0 && nation.name == "Italy") {
          club = ShortNameClearedClub(nation);
        } else if (rank == 0 && i == 3 && nation.name == "Sweden") {
          club = RenamedClub(nation);
        } else {
          club = ListedClub(nation, index);
        }
        // The functions that make the clubs leave the division open; it is filled in here for the
        // three kinds alike.
        club.record.Put(team::Division, division.code);
        club.divisionRank = static_cast<int>(rank);
        block.push_back(std::move(club));
      }
    }
  }

  ShortKind ChooseShortKind(const Nation& nation, const ClubForm& form, int index) {
    // The order of the tests is their priority. The two special clubs come first so that chance
    // cannot take their short name from them.
    if (index == nation.leadingSpaceClub) return ShortKind::LeadingSpace;
    if (index == nation.paddedClub) return ShortKind::Padded;
    if (form.team.find("%C") != std::string::npos) return ShortKind::Code;
    if (!form.shorter.empty() && random_.Percent(60)) return ShortKind::Shorter;
    // With a shorter form, the chances are 60% Shorter, then 45% of the remaining 40, which is
    // 18%, Blank, and 22% Prefix. Without one they are 45% and 55%.
    return random_.Percent(45) ? ShortKind::Blank : ShortKind::Prefix;
  }

  Club ListedClub(const Nation& nation, int index) {
    const Stock& stock = StockOf(nation.people);
    const ClubForm& form = random_.Pick(nation.clubForms);
    const std::string town = NewTown(stock);
    ShortKind kind = ChooseShortKind(nation, form, index);
    std::string code;
    bool codesRanOut = false;
    if (kind == ShortKind::Code) {
      // An empty string stands for "no code found"; a drawn code has three letters and so cannot
      // be empty.
      code = NewCode().value_or("");
      codesRanOut = code.empty();
      if (codesRanOut) kind = ShortKind::Blank;
    }
    // With no code left, a form that holds one would leave a name with a gap.
    std::string teamName =
        codesRanOut ? town + " FC" : Fill(Fill(form.team, "%T", town), "%C", code);

    std::string shortName;
    std::string clubText = teamName;
    switch (kind) {
      case ShortKind::Blank:
        break;
      // For "FC Kelby United" with the town Kelby this gives "FC Kelby".
      case ShortKind::Prefix:
        // The name up to its town: the start of the name its players carry.
        shortName = teamName.substr(0, teamName.find(town) + town.size());
        break;
      case ShortKind::Shorter: {
        shortName = Fill(form.shorter, "%T", town);
        // Fill replaced "%T" only, so a form that asks for initials still reads "%I" here.
        if (shortName == "%I") {
          shortName = Initials(teamName);
          // Initials that are taken or reserved are given up: the short name stays empty, and the
          // break leaves clubText at the full name, so the players still match their club.
          if (!CodeFree(shortName)) {
            shortName.clear();
            break;
          }
          usedCodes_.insert(shortName);
        }
        clubText = shortName;  // the players carry the name the club goes by
        break;
      }
      case ShortKind::Code:
        shortName = code;
        break;
      case ShortKind::LeadingSpace:
        shortName = " " + town;
        break;
      case ShortKind::Padded:
        // As an early release of Pelorin left it: the players moved there
        // carry the spaces too.
        shortName = town + "   ";
        // The spaces at the end of clubText make StoreClub write the padded form for the club's
        // whole squad.
        clubText = shortName;
        break;
    }

    Club club;
    club.nation = &nation;
    club.clubText = clubText;
    TeamRecord& r = club.record;
    r.Put(team::TeamName, teamName);
    // Put would trim the leading space or the padding that two of the kinds exist for, so the
    // short name is stored as it stands.
    StoreRaw(r, team::ShortName, shortName);
    StoreNation(r, nation);
    FillDetails(r, nation, town, stock);
    return club;
  }

  // The Italian club whose short name Prepwell clears: its players carry its
  // full name, which its short name does not begin with.
  Club ShortNameClearedClub(const Nation& nation) {
    Club club;
    club.nation = &nation;
    club.clubText = "AC Valmora";
    // The club stays in Italy's block and gets its squad there; only its team record moves to the
    // fixed place in the file.
    club.fixedIndex = ShortNameClearedIndex;
    TeamRecord& r = club.record;
    r.Put(team::TeamName, "AC Valmora");
    r.Put(team::ShortName, "Valmora");
    StoreNation(r, nation);
    FillDetails(r, nation, "Valmora", StockOf(nation.people));
    return club;
  }

  // The Swedish club whose players' Club Prepwell corrects to its name.
  Club RenamedClub(const Nation& nation) {
    Club club;
    club.nation = &nation;
    club.clubText = "IFK Norrkoping";
    // Tells StoreClub to write the other spelling for the players, while the team record keeps the
    // right one.
    club.renamedByPrepwell = true;
    TeamRecord& r = club.record;
    r.Put(team::TeamName, "IFK Norrkoping");
    StoreNation(r, nation);
    FillDetails(r, nation, "Norrkoping", StockOf(nation.people));
    // Replaces the stadium that FillDetails has just drawn, so it must come after that call.
    r.Put(team::Stadium, "Norrvallen");
    return club;
  }

  Club UnlistedClub(const Nation& nation) {
    const Stock& stock = StockOf(nation.people);
    const std::string town = NewTown(stock);
    // Only "%T" is filled in, so the forms of unlisted nations must not ask for a code.
    const std::string teamName = Fill(random_.Pick(nation.clubForms).team, "%T", town);
    Club club;
    club.nation = &nation;
    club.clubText = teamName;
    TeamRecord& r = club.record;
    r.Put(team::TeamName, teamName);
    if (random_.Percent(30)) r.Put(team::ShortName, town);
    StoreNation(r, nation);
    FillDetails(r, nation, town, stock);
    // Brazil, for example, would give "BRA1" or "BRA2".
    r.Put(team::Division, Upper(nation.name.substr(0, 3)) + std::to_string(random_.Between(1, 2)));
    // A few records the game has retired.
    if (random_.OneIn(250)) StoreWord(r, team::Word146, random_.Percent(50) ? 300 : 0xFFFF);
    return club;
  }

  // A free record: the game keeps a few for clubs it adds later.
  Club SpareClub(const Nation* nation) {
    Club club;
    club.nation = nation;
    TeamRecord& r = club.record;
    r.Put(team::TeamName, "Spare Club");
    // Without a nation the record gets nothing but its name. With one it gets fixed tactics and
    // colours and small numbers, but no manager, stadium or sponsor.
    if (nation != nullptr) {
      StoreNation(r, *nation);
      r.Put(team::Formation, "4-4-2");
      r.Put(team::Style, "PASS");
      r.Put(team::Home1, "WHI");
      r.Put(team::Home2, "WHI");
      r.Put(team::Away1, "BLU");
      r.Put(team::Away2, "BLU");
      r.Put(team::Division, "SWE1");
      for (std::size_t i = 0; i < 11; ++i) r.SetByte(team::Bytes218 + i, random_.ByteBetween(1, 9));
    }
    club.clubText = "Spare Club";
    return club;
  }

  std::string Colour(const Words& avoid) {
    // Draws until the colour is not in the list to avoid, so the tables must offer at least one
    // other colour or the loop would not end.
    for (;;) {
      std::string colour = random_.OneIn(30) ? random_.Pick(codes_.otherColours)
                                             : random_.Pick(codes_.colours);
      if (std::find(avoid.begin(), avoid.end(), colour) == avoid.end()) return colour;
    }
  }

  void FillDetails(TeamRecord& r, const Nation& nation, const std::string& town,
                   const Stock& stock) {
    r.Put(team::Text105, PersonName(stock));  // the manager
    r.SetByte(team::Bytes141 + 0, random_.ByteBetween(1, 20));  // reputation
    r.SetByte(team::Bytes141 + 1, random_.ByteBetween(1, 10));  // finances
    r.SetByte(team::Bytes141 + 2, random_.ByteBetween(1, 10));  // youth
    r.SetByte(team::Bytes141 + 3, random_.ByteBetween(1, 20));  // support
    r.SetByte(team::Bytes141 + 4, 0);
    r.Put(team::Text148, PersonName(stock));  // the chairman
    std::string stadium = Fill(random_.Pick(nation.stadiums), "%T", town);
    // Uses a plain head and tail instead of LastName, so a stadium's name has no prefix and no
    // rare surname. The name is drawn even if the text holds no "%P".
    stadium = Fill(stadium, "%P", random_.Pick(stock.heads) + random_.Pick(stock.tails));
    r.Put(team::Stadium, stadium);
    // Capacity and average gate as the game keeps them, high byte first.
    const int capacity = random_.Between(4, 62) * 1000 + random_.Between(0, 999);
    // Multiplies before dividing to keep the percentage in whole numbers: 30500 seats at 60% give
    // 18300. The largest capacity, 62999, fits the two bytes it is stored in.
    const int gate = capacity * random_.Between(35, 95) / 100;
    // Capacity lands in bytes 2 and 3 and the gate in bytes 6 and 7, each behind two zeros: 30500
    // is 0x7724 and is stored as 77 24.
    const std::uint8_t numbers[] = {0,
                                    0,
                                    static_cast<std::uint8_t>(capacity >> 8),
                                    static_cast<std::uint8_t>(capacity & 0xFF),
                                    0,
                                    0,
                                    static_cast<std::uint8_t>(gate >> 8),
                                    static_cast<std::uint8_t>(gate & 0xFF),
                                    random_.ByteBetween(1, 5),
                                    random_.ByteBetween(5, 30),
                                    0};
    for (std::size_t i = 0; i < std::size(numbers); ++i) r.SetByte(team::Bytes218 + i, numbers[i]);
    r.Put(team::Formation, random_.Pick(Formations()));
    r.Put(team::Style, random_.OneIn(20) ? random_.Pick(codes_.otherStyles)
                                         : random_.Pick(codes_.styles));
    const std::string home1 = Colour({});
    const std::string home2 = Colour({home1});
    // Each second colour differs from its first, and the away shirt differs from the home shirt.
    // The second away colour may still match a home colour.
    const std::string away1 = Colour({home1});
    const std::string away2 = Colour({away1});
    r.Put(team::Home1, home1);
    r.Put(team::Home2, home2);
    r.Put(team::Away1, away1);
    r.Put(team::Away2, away2);
    r.Put(team::Text324, random_.Pick(codes_.sponsors) + random_.Pick(codes_.sponsorKinds));
    const auto founded = static_cast<std::uint16_t>(random_.Between(1867, 1965));
    // Low byte first, unlike the capacity above: 1900 is 0x076C and is stored as 6C 07.
    StoreWord(r, team::Bytes339, founded);
    r.SetByte(team::Bytes339 + 2, random_.ByteBetween(0, 18));  // titles
    r.SetByte(team::Bytes339 + 3, random_.ByteBetween(0, 12));  // cups
    r.SetByte(team::Bytes339 + 4, random_.ByteBetween(1, 20));
    r.SetByte(team::Bytes339 + 5, 0);
    r.SetByte(team::Bytes339 + 6, 0);
  }

  // The records in file order: the blocks, then the spares, with the two
  // records of fixed place put there.
  std::vector<TeamRecord> TeamFile() const {
    std::vector<TeamRecord> records;
    std::vector<const Club*> fixed;
    auto take = [&](const Club& club) {
      // Clubs with a fixed place are held back, so the remaining records keep the order of blocks_
      // and spares_ without gaps.
      if (club.fixedIndex) {
        fixed.push_back(&club);
      } else {
        records.push_back(club.record);
      }
    };
    for (const std::vector<Club>& block : blocks_) {
      for (const Club& club : block) take(club);
    }
    for (const Club& club : spares_) take(club);
    // The lower index has to go in first. Were 565 inserted after 1056, it would push the later
    // record on to 1057.
    std::sort(fixed.begin(), fixed.end(),
              [](const Club* a, const Club* b) { return *a->fixedIndex < *b->fixedIndex; });
    for (const Club* club : fixed) {
      records.insert(records.begin() + static_cast<std::ptrdiff_t>(*club->fixedIndex),
                     club->record);
    }
    return records;
  }

  // ----- Players

  void MakePlayers(World& world) {
    // These pointers lead into blocks_, which no longer grows at this point. The squads set
    // through them are thus the ones that AddSquad reads.
    std::vector<Club*> scottishTop, firstFile, secondFile;
    for (std::vector<Club>& block : blocks_) {
      // Starts behind the national team. Clubs whose nation has playerFile 0 join neither list and
      // get no players.
      for (std::size_t i = 1; i < block.size(); ++i) {
        Club& club = block[i];
        if (club.nation->playerFile == 2) {
          secondFile.push_back(&club);
        } else if (club.nation->playerFile == 1) {
          const bool top = club.nation->name == "Scotland" && club.divisionRank == 0;
          (top ? scottishTop : firstFile).push_back(&club);
        }
      }
    }
    // pldata1.db1: Scotland's top division, England, then Scotland's others.
    std::stable_partition(firstFile.begin(), firstFile.end(),
                          [](const Club* c) { return c->nation->name == "England"; });
    // Scotland's top division is split on its own so that it adds up to exactly 349 players. The
    // record after them is then the first of the remaining clubs, with England at their head.
    SplitSquads(ScottishTopDivisionPlayers, scottishTop);
    SplitSquads(FirstFilePlayersPerScale * scale_ - ScottishTopDivisionPlayers, firstFile);
    SplitSquads(SecondFilePlayersPerScale * scale_, secondFile);
    for (const Club* club : scottishTop) AddSquad(*club, world.firstFile);
    for (const Club* club : firstFile) AddSquad(*club, world.firstFile);
    for (const Club* club : secondFile) AddSquad(*club, world.secondFile);
    // Runs after the squads are written because it changes records that must already exist. The
    // numbers are zero-based places in each file.
    AddCareers(world.firstFile, {400, 2000});
    AddCareers(world.secondFile, {60, 1200});
  }

  // Squads of SmallestSquad to LargestSquad players that add up to `total`.
  void SplitSquads(int total, const std::vector<Club*>& clubs) {
    const int count = static_cast<int>(clubs.size());
    // The total must fit between the limits for this many clubs, or the moves below could not keep
    // to them. 349 players, for instance, need 12 to 23 clubs.
    if (count == 0 || total < SmallestSquad * count || total > LargestSquad * count) {
      throw std::logic_error("squads cannot hold the players");
    }
    for (int i = 0; i < count; ++i) {
      // Starts from an even split with the remainder going to the first clubs: 349 over 12 clubs
      // is one squad of 30 and eleven of 29. The test above makes sure that these sizes are
      // already within the limits.
      clubs[static_cast<std::size_t>(i)]->squad = total / count + (i < total % count ? 1 : 0);
    }
    // Moves one to three players between two clubs drawn at random, so sizes vary while the sum
    // stays the same. A move that would break a limit, or that goes from a club to itself, is
    // skipped.
    for (int moves = 0; moves < 4 * count; ++moves) {
      Club& from = *clubs[random_.Index(clubs.size())];
      Club& to = *clubs[random_.Index(clubs.size())];
      const int amount = random_.Between(1, 3);
      if (&from != &to && from.squad - amount >= SmallestSquad &&
          to.squad + amount <= LargestSquad) {
        from.squad -= amount;
        to.squad += amount;
      }
    }
  }

  static Role RoleInSquad(int index, int squad) {
    // A squad of 25 has 3 keepers and 22 others. 22 * 36 / 100 is 7 and 22 * 70 / 100 is 15, which
    // gives 7 defenders, 8 midfielders and 7 forwards.
    const int keepers = squad >= 22 ? 3 : 2;
    if (index < keepers) return Role::Keeper;
    const int outfield = squad - keepers;
    const int place = index - keepers;
    if (place < outfield * 36 / 100) return Role::Defender;
    if (place < outfield * 70 / 100) return Role::Midfielder;
    return Role::Forward;
  }

  void AddSquad(const Club& club, std::vector<PlayerRecord>& file) {
    for (int i = 0; i < club.squad; ++i) {
      // The place in the squad decides the role, the shirt number and, for the renamed club, the
      // spelling of the club.
      file.push_back(MakePlayer(club, RoleInSquad(i, club.squad), i));
    }
  }

  std::string Nationality(const Nation& nation) {
    // About 18% of the players come from abroad, unless the nation lists no foreigners; then
    // nothing is drawn.
    if (nation.foreigners.empty() || random_.Percent(82)) return nation.name;
    return random_.Pick(nation.foreigners);
  }

  PlayerRecord MakePlayer(const Club& club, Role role, int squadIndex) {
    PlayerRecord p;
    const std::string nationality = Nationality(*club.nation);
    // The names follow the player's own nationality, not his club's. Both a nation's name and its
    // listed foreigners therefore have to be keys of Stocks().
    const Stock& stock = StockOf(nationality);
    p.Put(player::FirstName, random_.Pick(stock.firstNames));
    p.Put(player::LastName, LastName(stock));
    StoreNationality(p, nationality);
    StoreClub(p, club, squadIndex);
    AddCaps(p, role, club.divisionRank);
    const int age = random_.Between(17, role == Role::Keeper ? 37 : 35);
    p.SetByte(player::Bytes137, static_cast<std::uint8_t>(age));
    p.SetByte(player::Bytes137 + 1, static_cast<std::uint8_t>(squadIndex + 1));  // shirt
    // Days stop at 28 so that the date exists in each month. The year is 1997 less the age: a
    // player of 20 is born in 1977.
    p.Put(player::Text139, BirthDate(random_.Between(1, 28), random_.Between(1, 12), 1997 - age));
    AddAttributes(p, role);
    return p;
  }

  void StoreNationality(PlayerRecord& p, const std::string& nationality) {
    // The second chance is drawn only when the first fails, so about one player in 132 gets a
    // leftover text.
    if (random_.OneIn(55)) {
      StoreRaw(p, player::Nationality, nationality, ' ');  // as early releases wrote it
    } else if (random_.OneIn(130)) {
      StoreWithLeftover(p, player::Nationality, nationality, random_.Pick(codes_.leftovers));
    } else {
      p.Put(player::Nationality, nationality);
    }
  }

  void StoreClub(PlayerRecord& p, const Club& club, int squadIndex) {
    if (club.renamedByPrepwell) {
      // The game spells the club one way in its team file and another in its
      // player file; Prepwell corrects the players'.
      if (squadIndex == 4) {
        StoreRaw(p, player::Club, "Ifk Norrkoping", ' ');
      } else if (squadIndex == 9) {
        p.Put(player::Club, "IFK Norrkoping");
      } else if (squadIndex == 12) {
        StoreWithLeftover(p, player::Club, "Ifk Norrkoping", "ping");
      } else {
        p.Put(player::Club, "Ifk Norrkoping");
      }
      return;
    }
    // A club text that ends in spaces must not go through Put, which would trim them. The text
    // must not be empty, since back() reads its last character.
    if (club.clubText.back() == ' ' || random_.OneIn(45)) {
      StoreRaw(p, player::Club, club.clubText, ' ');  // as early releases wrote it
    } else if (random_.OneIn(110)) {
      StoreWithLeftover(p, player::Club, club.clubText, random_.Pick(codes_.leftovers));
    } else {
      p.Put(player::Club, club.clubText);
    }
  }

  void AddCaps(PlayerRecord& p, Role role, int divisionRank) {
    const int chance = divisionRank == 0 ? 30 : divisionRank == 1 ? 12 : 4;
    int caps = 0;
    int goals = 0;
    if (random_.Percent(chance)) {
      // The smaller of two draws makes long careers rarer: both must exceed 45 for the caps to do
      // so, which is one chance in four.
      caps = std::min(random_.Between(1, 90), random_.Between(1, 90));
      const int share = role == Role::Forward      ? 2
                        : role == Role::Midfielder ? 5
                        : role == Role::Defender   ? 12
                                                   : 0;
      // Up to one goal per `share` caps: with 20 caps a forward has at most 10, a midfielder 4 and
      // a defender 1. Keepers have a share of 0 and must skip the division.
      goals = share == 0 ? 0 : random_.Between(0, caps / share);
    }
    // Comes after the goals are drawn, so a player raised to 255 caps keeps the goals of his
    // earlier count.
    if (random_.OneIn(1500)) caps = 255;
    p.SetByte(player::Caps, static_cast<std::uint8_t>(caps));
    p.SetByte(player::Goals, static_cast<std::uint8_t>(goals));
  }

  // A few long international careers, at fixed records so they are easy to
  // find: the caps and goals bytes at their largest.
  static void AddCareers(std::vector<PlayerRecord>& file, std::pair<std::size_t, std::size_t> at) {
    // Places beyond the end of the file are skipped instead of written.
    if (at.first < file.size()) {
      file[at.first].SetByte(player::Caps, 255);
      file[at.first].SetByte(player::Goals, 57);
    }
    if (at.second < file.size()) {
      file[at.second].SetByte(player::Caps, 255);
      file[at.second].SetByte(player::Goals, 255);
    }
  }

  // The position bytes (153 to 162) of one kind of player.
  struct Positions {
    // The chance of this kind relative to the others of its role, not a percentage.
    int weight;
    // Pairs of a byte's place in the record and its value. Bytes not named stay 0, as
    // AddAttributes clears them beforehand.
    std::vector<std::pair<std::size_t, std::uint8_t>> bytes;
  };

  static const std::vector<Positions>& PositionsOf(Role role) {
    static const std::vector<Positions> keepers = {
        {20, {{153, 1}}}, {3, {{153, 2}}}, {1, {{153, 1}, {155, 2}}}};
    static const std::vector<Positions> defenders = {
        {30, {{155, 2}}},
        {6, {{154, 2}, {155, 2}}},
        {3, {{154, 2}, {157, 2}}},
        {2, {{155, 5}, {157, 1}}},
        {1, {{155, 6}}},
        {2, {{155, 2}, {159, 2}, {160, 2}}},
        {1, {{155, 2}, {159, 2}, {161, 2}}},
        {1, {{155, 2}, {159, 2}, {162, 2}}},
        {8, {{155, 2}, {157, 2}}}};
    static const std::vector<Positions> midfielders = {{10, {{155, 2}, {157, 2}}},
                                                       {16, {{157, 2}, {159, 1}}},
                                                       {6, {{157, 2}, {159, 2}}},
                                                       {6, {{157, 1}, {159, 2}}},
                                                       {3, {{157, 2}}}};
    // The last kind names no bytes, so 1 forward in 36 has no position at all.
    static const std::vector<Positions> forwards = {{16, {{159, 2}}},
                                                    {8, {{159, 2}, {162, 2}, {160, 1}}},
                                                    {4, {{159, 2}, {162, 2}, {161, 1}}},
                                                    {3, {{159, 1}}},
                                                    {4, {{157, 1}, {159, 2}}},
                                                    {1, {}}};
    switch (role) {
      case Role::Keeper: return keepers;
      case Role::Defender: return defenders;
      case Role::Midfielder: return midfielders;
      case Role::Forward: break;
    }
    return forwards;
  }

  const Positions& PickPositions(Role role) {
    const std::vector<Positions>& kinds = PositionsOf(role);
    int total = 0;
    for (const Positions& kind : kinds) total += kind.weight;
    // The draw walks along the weights. For keepers they are 20, 3 and 1: a pick of 22 becomes 2,
    // then -1, and so takes the second kind.
    int pick = random_.Between(1, total);
    for (const Positions& kind : kinds) {
      pick -= kind.weight;
      if (pick <= 0) return kind;
    }
    // The weights add up to the largest pick, so the loop has returned by now; this line gives the
    // function a value on its last path.
    return kinds.back();
  }

  // A skill from 1 to 20 around the mean.
  std::uint8_t Skill(int mean) {
    // Two draws added together favour values near the mean and reach 8 to either side. A mean of
    // 13 spans 5 to 21, and the clamp brings 21 down to 20.
    const int value = mean + random_.Between(-5, 5) + random_.Between(-3, 3);
    return static_cast<std::uint8_t>(std::clamp(value, 1, 20));
  }

  void AddAttributes(PlayerRecord& p, Role role) {
    // Gives the whole range a value first; the lines below then write over particular bytes, so
    // this loop must stay ahead of them.
    for (std::size_t at = player::AttrFirst; at <= player::AttrLast; ++at) {
      p.SetByte(at, random_.ByteBetween(3, 18));
    }
    const int foot = random_.Between(1, 100);
    // 70% get 1, 25% get 2 and 5% get 3.
    p.SetByte(152, static_cast<std::uint8_t>(foot <= 70 ? 1 : foot <= 95 ? 2 : 3));
    // Clears the range because PickPositions names only the bytes that are not 0.
    for (std::size_t at = 153; at <= 162; ++at) p.SetByte(at, 0);
    // Bytes 156 and 158 appear in none of the position tables. They are set on their own, and the
    // 255 case below leaves them alone too.
    p.SetByte(156, random_.OneIn(8) ? 1 : 0);
    p.SetByte(158, random_.OneIn(8) ? 1 : 0);
    if (random_.OneIn(700)) {
      // A record a broken editor left with every position byte at its largest.
      for (std::size_t at : {153u, 154u, 155u, 157u, 159u, 160u, 161u, 162u}) p.SetByte(at, 255);
    } else {
      for (const auto& [at, value] : PickPositions(role).bytes) p.SetByte(at, value);
    }
    const bool keeper = role == Role::Keeper;
    const bool defender = role == Role::Defender;
    const bool midfielder = role == Role::Midfielder;
    const bool forward = role == Role::Forward;
    p.SetByte(173, Skill(midfielder ? 13 : 9));  // vision
    p.SetByte(175, Skill(defender ? 12 : 9));  // aggression
    p.SetByte(178, Skill(defender || forward ? 12 : 8));  // heading
    p.SetByte(184, Skill(forward ? 12 : keeper ? 6 : 10));  // pace
    p.SetByte(187, Skill(midfielder ? 13 : 9));  // passing
    p.SetByte(188, Skill(forward ? 13 : midfielder ? 10 : keeper ? 3 : 6));  // finishing
  }
};

// ---------------------------------------------------------------------------
// Files.

std::string Header(std::size_t size, char kind, int scale) {
  // Has its own generator, so making a header takes no numbers from the world's sequence. The seed
  // depends on the kind, and the two player files get the same filler.
  Random filler(0x68656164u + static_cast<std::uint64_t>(kind));
  std::string header(Signature);
  header += '\x1A';
  header += kind;
  header += '\x01';  // version 1.0
  header += '\x00';
  // The low 16 bits of the scale, low byte first. With the 16 letters of the signature the fixed
  // part is 22 bytes, and `size` must be at least that, or the records would start too late.
  header += static_cast<char>(scale & 0xFF);
  header += static_cast<char>((scale >> 8) & 0xFF);
  while (header.size() < size) header += static_cast<char>(filler.Between(0, 63));
  return header;
}

// A file that is there, not empty and not a demo world's is someone's game:
// the tool never overwrites it.
void RefuseForeignFile(const fs::path& path) {
  std::error_code error;
  // If the size cannot be read, file_size returns a huge value instead of 0, so the path goes on
  // to the signature test.
  if (!fs::exists(path, error) || fs::file_size(path, error) == 0) return;
  std::ifstream in(path, std::ios::binary);
  std::string start(Signature.size(), '\0');
  in.read(start.data(), static_cast<std::streamsize>(start.size()));
  // A file shorter than the signature makes the read fail and is refused like one with other
  // contents.
  if (!in || start != Signature) {
    throw std::runtime_error(path.string() +
                             " is not a demo world's file; it is left as it is. Make the demo "
                             "world in another folder, or move that file away first.");
  }
}

// Opening the file empties it at once, so RefuseForeignFile has to pass first. The records follow
// the header as raw bytes with nothing between them.
template <class Record>
void WriteFile(const fs::path& path, const std::string& header,
               const std::vector<Record>& records) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot create " + path.string());
  out.write(header.data(), static_cast<std::streamsize>(header.size()));
  for (const Record& record : records) {
    out.write(reinterpret_cast<const char*>(record.bytes.data()),
              static_cast<std::streamsize>(record.bytes.size()));
  }
  // Closing writes out what is still buffered, so testing the stream afterwards also catches a
  // disk that fills up at the end.
  out.close();
  if (!out) throw std::runtime_error("could not write " + path.string());
}

}  // namespace

// Uses a new maker for each call, so no towns, codes or random state carry over from an earlier
// world.
World MakeWorld(int scale) { return WorldMaker(scale).Make(); }

// The scale should be the one the world was made with. It is written into the headers and is not
// checked against the records.
void WriteWorld(const fs::path& folder, const World& world, int scale) {
  const fs::path teams = folder / gamedb::TeamFileName;
  const fs::path first = folder / gamedb::PlayerFile1;
  const fs::path second = folder / gamedb::PlayerFile2;
  std::error_code error;
  fs::create_directories(folder, error);
  // Tests the error instead of the return value, which is also false when the folder is already
  // there.
  if (error) throw std::runtime_error("cannot create " + folder.string() + ": " + error.message());
  // Checks the three files before writing the first, so a refusal leaves the whole folder's
  // contents as they were.
  for (const fs::path& path : {teams, first, second}) RefuseForeignFile(path);
  // The header is as long as the offset of the first record, which puts the records where gamedb's
  // positions expect them.
  const auto teamHeader = static_cast<std::size_t>(gamedb::ByteOffset(gamedb::TeamFirstPosition));
  const auto playerHeader =
      static_cast<std::size_t>(gamedb::ByteOffset(gamedb::PlayerFirstPosition));
  WriteFile(teams, Header(teamHeader, 'T', scale), world.teams);
  WriteFile(first, Header(playerHeader, 'P', scale), world.firstFile);
  WriteFile(second, Header(playerHeader, 'P', scale), world.secondFile);
}

}  // namespace demo_world
