// SPDX-License-Identifier: GPL-3.0-or-later
// The words the history keeps for Pelorin's changes, as the user reads them.
#pragma once

#include <QString>

#include "gamedb.h"
#include "player_edit.h"

namespace pelorin {

// "Moved Björklund from Fortuna Mühlburg to Väststad": the player's last
// name and the clubs as the window shows them.
[[nodiscard]] QString MoveWords(const gamedb::PlayerRecord& player, const QString& fromClub,
                                const QString& toClub);

// "Edited Bok: last name Bok → Book, caps 3 → 4": each edit that changes
// what the record shows, from the player as shown.
[[nodiscard]] QString EditWords(const gamedb::PlayerRecord& shown, const PendingEdits& edits);

}  // namespace pelorin
