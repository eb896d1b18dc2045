// SPDX-License-Identifier: GPL-3.0-or-later
// The byte layout of the game's files as the tests know it. Written out here
// on its own, never taken from gamedb: a wrong constant in the database layer
// then fails the tests instead of moving them along with it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace layout {

// tmdata.db1: a header, then fixed-size team records.
inline constexpr std::size_t TeamHeader = 719;
inline constexpr std::size_t TeamSize = 346;
inline constexpr std::int32_t TeamFirstPosition = 720;  // 1-based

// pldata1.db1 and pldata2.db1: a header, then fixed-size player records.
inline constexpr std::size_t PlayerHeader = 632;
inline constexpr std::size_t PlayerSize = 193;
inline constexpr std::int32_t PlayerFirstPosition = 633;  // 1-based

// A player's club name, the field a move rewrites.
inline constexpr std::size_t PlayerClubOffset = 102;
inline constexpr std::size_t PlayerClubWidth = 35;

static_assert(TeamFirstPosition == static_cast<std::int32_t>(TeamHeader) + 1);
static_assert(PlayerFirstPosition == static_cast<std::int32_t>(PlayerHeader) + 1);

}  // namespace layout
