// SPDX-License-Identifier: GPL-3.0-or-later
// The history's place on Windows: the user's local application data.
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "history.h"
#include "history_place.h"
#include "utf8_path.h"

namespace gamedb {

std::string DefaultHistoryRoot() {
  namespace fs = std::filesystem;
  const wchar_t* local = ::_wgetenv(L"LOCALAPPDATA");
  if (local == nullptr || *local == L'\0') return {};
  try {
    return Utf8FromPath(fs::path(local) / "Pelorin");
  } catch (const std::system_error&) {
    return {};  // a folder name the conversion cannot carry: no history
  }
}

std::string FolderKeyOf(const std::string& folder) {
  std::string key = folder;
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

// The Windows backend carries a Windows error code negated, an errno value
// as it is.
int HistoryErrorOf(const std::error_code& error) {
  return error.category() == std::system_category() ? -error.value() : error.value();
}

}  // namespace gamedb
