// SPDX-License-Identifier: GPL-3.0-or-later
#include "app_state.h"

#include "gamedb.h"

namespace pelorin {

std::int16_t CountryPrefixRule(std::string_view fromCountry) {
  // Exact over five characters: a shorter name takes part with the padding
  // that follows it, so "Ital" + spaces is neither word.
  if (gamedb::PrefixEqual(fromCountry, "Italy", 5)) return 4;
  if (gamedb::PrefixEqual(fromCountry, "Spain", 5)) return 6;
  return 5;
}

std::string CurrentFolder() { return gamedb::CurrentDirectory(); }

std::string WorkingFolder(const AppState& state) {
  return state.folder.empty() ? CurrentFolder() : state.folder;
}

std::size_t PrefixLengthOf(const AppState& state) {
  return state.prefixLength > 0 ? static_cast<std::size_t>(state.prefixLength) : 0;
}

}  // namespace pelorin
