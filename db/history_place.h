// SPDX-License-Identifier: GPL-3.0-or-later
// What the history needs of the platform besides the file seam; one file per
// platform implements it (history_place_posix.cpp, history_place_windows.cpp).
#pragma once

#include <system_error>

namespace gamedb {

// The seam's error value (PlatformFiles' CallResult::error) for a failure
// that std::filesystem reported.
[[nodiscard]] int HistoryErrorOf(const std::error_code& error);

}  // namespace gamedb
