// SPDX-License-Identifier: GPL-3.0-or-later
// What the trade and team windows share about a roster they listed: the
// words for a line that no longer matches its record, and following a write
// into the lines.
#pragma once

#include <QString>
#include <cstddef>
#include <vector>

#include "gamedb.h"
#include "list_box.h"

namespace pelorin {

// "This player's record has changed since the roster was listed.", then
// `then` (what follows from it) on a line of its own.
[[nodiscard]] QString RecordChangedText(const QString& then);

// Every line of the roster that lists the written record's place takes its
// new bytes, in the roster and in the list's text (`lineOf` of the player).
template <class LineOf>
void FollowWrittenPlayer(std::vector<gamedb::PlayerRef>& roster, desk::ListBox& list,
                         const gamedb::PlayerRef& written, LineOf&& lineOf) {
  for (std::size_t k = 0; k < roster.size(); ++k) {
    if (!gamedb::SameRecordPlace(roster[k], written)) continue;
    roster[k].record = written.record;
    list.SetEntryText(static_cast<int>(k), lineOf(roster[k]));
  }
}

}  // namespace pelorin
