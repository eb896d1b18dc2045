// SPDX-License-Identifier: GPL-3.0-or-later
// The history's place on POSIX systems: where the XDG base directory rules
// put application state.
#include <cstdlib>
#include <filesystem>

#include "history.h"
#include "history_place.h"

namespace gamedb {

std::string DefaultHistoryRoot() {
  namespace fs = std::filesystem;
  // A relative XDG_STATE_HOME is to be ignored, as the XDG rules say.
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && fs::path(state).is_absolute()) {
    return (fs::path(state) / "pelorin").string();
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return {};
  return (fs::path(home) / ".local" / "state" / "pelorin").string();
}

std::string FolderKeyOf(const std::string& folder) { return folder; }

int HistoryErrorOf(const std::error_code& error) { return error.value(); }

}  // namespace gamedb
