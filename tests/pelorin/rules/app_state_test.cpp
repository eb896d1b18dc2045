// SPDX-License-Identifier: GPL-3.0-or-later
#include "app_state.h"

#include <gtest/gtest.h>

#include "gamedb.h"

namespace {

TEST(CountryPrefixRule, TheFirstFiveCharactersExactlyDecide) {
  using gamedb::SpacePadded;
  struct Case {
    std::string fromCountry;
    std::int16_t expected;
  };
  const Case cases[] = {
      {SpacePadded("Spain", 35), 6},
      {SpacePadded("Italy", 35), 4},
      {SpacePadded("England", 35), 5},
      {SpacePadded("Italyland", 35), 4},  // the first five characters only
      {SpacePadded("Spai", 35), 5},       // its padding takes part
      {SpacePadded("italy", 35), 5},      // case-sensitive
      {SpacePadded("SPAIN", 35), 5},
      {SpacePadded(" Spain", 35), 5},
      {"Ital", 5},                 // shorter than five, unpadded
      {std::string(35, '\0'), 5},  // never assigned
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pelorin::CountryPrefixRule(c.fromCountry), c.expected) << '"' << c.fromCountry << '"';
  }
}

}  // namespace
