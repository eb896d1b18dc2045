// SPDX-License-Identifier: GPL-3.0-or-later
// What the team view shows of a team: the list entry of a team record and
// the decoding of its style, colour and division codes. Plain C++, no window.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "gamedb.h"

namespace pelorin {

// The text cmbTeams shows for a team record: TeamName when the first
// `prefixLength` characters of ShortName are NUL, else ShortName (a leading
// space does not count), up to the first NUL.
[[nodiscard]] std::string TeamListEntry(const gamedb::TeamRecord& record,
                                        std::size_t prefixLength);

// The team frame's values for one record, as file text (Windows-1252 bytes).
// A code outside its table shows the field's own text.
struct TeamDetails {
  std::string nation;
  std::string stadium;
  std::string formation;
  std::string style;
  std::string home1;
  std::string home2;
  std::string away1;
  std::string away2;
  std::string division;
};

[[nodiscard]] TeamDetails DecodeTeamDetails(const gamedb::TeamRecord& record);

// The team record at a position of tmdata.db1, read afresh in the folder of
// `platform`; none when no complete record lies there.
[[nodiscard]] std::optional<gamedb::TeamRecord> ReadTeamRecordAt(
    gamedb::Position position, gamedb::PlatformFiles& platform = gamedb::RealPlatformFiles());

}  // namespace pelorin
