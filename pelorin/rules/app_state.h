// SPDX-License-Identifier: GPL-3.0-or-later
// The values that Pelorin's windows hand to each other. A window writes them,
// then shows or creates the next window, whose load reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelorin {

struct AppState {
  std::string fromCountry = std::string(35, '\0');       // SpacePadded, 35
  std::string toCountry = std::string(35, '\0');         // SpacePadded, 35
  std::int16_t prefixLength = 0;                          // by CountryPrefixRule
  std::string firstPlayerFile = std::string(20, '\0');   // SpacePadded, 20
  std::string secondPlayerFile = std::string(20, '\0');  // SpacePadded, 20
  // The folder the main menu's countries were listed from, absolute: the
  // trade and team windows opened on them read and write there, whatever
  // Set Path does meanwhile. Empty until a load.
  std::string folder;
};

// The folder a window opened now works in: the state's, or else the current
// directory, as an absolute path.
[[nodiscard]] std::string WorkingFolder(const AppState& state);

// The current directory as an absolute path; empty when the platform cannot
// tell it.
[[nodiscard]] std::string CurrentFolder();

// prefixLength as a count of characters: 0 while it is not positive.
[[nodiscard]] std::size_t PrefixLengthOf(const AppState& state);

// How many leading characters of a country and a club name the comparisons of
// the trade and team windows take part in: 4 for "Italy", 6 for "Spain", 5
// for every other country (the first five characters, exactly).
[[nodiscard]] std::int16_t CountryPrefixRule(std::string_view fromCountry);

}  // namespace pelorin
