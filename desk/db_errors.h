// SPDX-License-Identifier: GPL-3.0-or-later
// What a user is told when a database file cannot be used.
#pragma once

#include <QString>

#include "db_file.h"

namespace desk {

// Whether the action that met the error wrote nothing and the user can be
// told why in a box: a file the layer refuses (missing, a link that leads out
// of the folder, not a regular file, 2 GiB or more, cut short or replaced
// while open), one the platform will not let it read or write (write access
// is asked before anything is written), or a journal another live program
// holds. Anything else is a platform failure, the guard's to show.
[[nodiscard]] bool IsFileRefusal(const gamedb::DbError& error);

// A refusal of the layer in plain sentences that name the file and the
// folder; a platform failure as the file's name and the platform's own text.
[[nodiscard]] QString DbErrorText(const gamedb::DbError& error);

}  // namespace desk
