// SPDX-License-Identifier: GPL-3.0-or-later
// The name tables of the demo world: the peoples (names of players,
// managers and towns), the nations and how their clubs are named, and the
// codes a team record holds. Every text is Windows-1252, the files' code page.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace demo_world {

using Words = std::vector<std::string>;

struct Stock {
  Words firstNames;
  Words heads;  // last names are a head and a tail
  Words tails;
  Words rareSurnames;  // whole last names, a few only two letters long
  std::string surnamePrefix;
  int prefixOneIn = 0;
  Words townHeads;
  Words townTails;
};

// By people: "England", "Germany", ...
[[nodiscard]] std::map<std::string, Stock> Stocks();

struct ClubForm {
  std::string team;     // "%T" the town, "%C" a three-letter code
  std::string shorter;  // a shorter name the club goes by; "%I" its initials; "" none
};

struct Division {
  std::string code;
  int clubs;  // at scale 1
  bool grows = true;  // with the scale
};

struct Nation {
  std::string name;
  std::string people;  // whose names its people and towns have
  std::uint8_t countryFlag = 0;  // 1: a country that Pelorin lists
  int playerFile = 0;  // where its clubs' players are: 1, 2, or 0 for none
  // Pelorin compares the club's nation over up to 6 characters; the two
  // five-letter names carry the space it compares as their sixth.
  bool nationSpacePadded = false;
  std::vector<ClubForm> clubForms;
  Words stadiums;  // "%T" the town, "%P" a person's last name
  std::vector<Division> divisions;
  Words foreigners;  // nationalities of its clubs' players from abroad
  int leadingSpaceClub = -1;  // the club whose short name begins with a space
  int paddedClub = -1;  // the club whose short name is padded with spaces
};

// In the order of the team file.
[[nodiscard]] std::vector<Nation> Nations();

// Codes that Pelorin's team view decodes, and some that it does not.
struct Codes {
  Words styles;
  Words otherStyles;
  Words colours;
  Words otherColours;
  Words sponsors;
  Words sponsorKinds;
  Words leftovers;  // what an earlier, longer text left behind a NUL
};

[[nodiscard]] const Words& Formations();
[[nodiscard]] Codes TeamCodes();

}  // namespace demo_world
