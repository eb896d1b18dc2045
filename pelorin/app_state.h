// The values that Pelorin's windows hand to each other. A window writes them,
// then shows or creates the next window, whose load reads them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pelorin {

struct AppState {
  std::string FromCountry = std::string(35, '\0');      // SpacePadded, 35
  std::string ToCountry = std::string(35, '\0');        // SpacePadded, 35
  std::int16_t PrefixLength = 0;                         // by CountryPrefixRule
  std::string FirstPlayerFile = std::string(20, '\0');   // SpacePadded, 20
  std::string SecondPlayerFile = std::string(20, '\0');  // SpacePadded, 20
};

// How many leading characters of a country and a club name the comparisons of
// the trade and team windows take part in: 4 for "Italy", 6 for "Spain", 5
// for every other country (the first five characters, exactly).
[[nodiscard]] std::int16_t CountryPrefixRule(std::string_view fromCountry);

}  // namespace pelorin
