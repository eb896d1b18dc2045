// What a user is told when a database file cannot be used.
#pragma once

#include <QString>

#include "db_file.h"

namespace desk {

// A refusal of the layer in plain sentences that name the file and the
// folder; a platform failure as the file's name and the platform's own text.
[[nodiscard]] QString DbErrorText(const gamedb::DbError& error);

}  // namespace desk
