// SPDX-License-Identifier: GPL-3.0-or-later
// What the history needs of the platform besides the file seam; one file per
// platform implements it (history_place_posix.cpp, history_place_windows.cpp).
#pragma once

#include <string>
#include <system_error>

namespace gamedb {

// The folder's path as the platform tells folders apart: as it is on POSIX;
// its ASCII letters in lower case on Windows, whose file systems ignore case.
[[nodiscard]] std::string FolderKeyOf(const std::string& folder);

// The seam's error value (PlatformFiles' CallResult::error) for a failure
// that std::filesystem reported.
[[nodiscard]] int HistoryErrorOf(const std::error_code& error);

}  // namespace gamedb
