// SPDX-License-Identifier: GPL-3.0-or-later
// What the player view shows of a player record: the roster line, the
// positions text, the two comment lines and the caps and goals. Plain C++,
// no window; every text is file text (Windows-1252 bytes).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gamedb.h"

namespace pelorin {

// LastName up to its first NUL without trailing spaces, ", ", then FirstName
// up to its first NUL.
[[nodiscard]] std::string RosterLine(const gamedb::PlayerRecord& record);

// The positions worked out from the attribute bytes 153 to 162.
[[nodiscard]] std::string PositionsText(const gamedb::PlayerRecord& record);

// The first comment line (lblComment), or an empty text.
[[nodiscard]] std::string FirstComment(const gamedb::PlayerRecord& record);
// The second comment line (lblComment2), or an empty text.
[[nodiscard]] std::string SecondComment(const gamedb::PlayerRecord& record);

// The player of a roster line read afresh at the folder, file and position it
// was listed from: none when no complete record lies there any more, or when it
// no longer holds that player (LastName and FirstName in all their
// characters), as after the file was replaced or reordered.
[[nodiscard]] std::optional<gamedb::PlayerRef> RereadListedPlayer(
    const gamedb::PlayerRef& listed, gamedb::PlatformFiles& platform = gamedb::RealPlatformFiles());

// A byte as the caps and goals boxes show it: decimal digits, 0 to 255.
[[nodiscard]] std::string ByteText(std::uint8_t value);

}  // namespace pelorin
