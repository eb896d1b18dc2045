// SPDX-License-Identifier: GPL-3.0-or-later
// What Pelorin says of an undo: the words the undo is kept under, and which
// record stood in its way. Plain C++ over the database layer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gamedb.h"

namespace pelorin {

// The words an undo is kept under, from the words of the change it undoes:
// "Undid: Moved ...", and undoing that, "Redid: Moved ...", and so on.
[[nodiscard]] std::string UndoWords(std::string_view words);

// The record that holds a byte of a game file, as it now is.
struct ChangedRecord {
  std::string file;
  // The record's first byte; none for a byte of the file's header.
  std::optional<gamedb::Position> position;
  // File text: the player's first and last name, or the team's name; empty
  // when the record cannot be read.
  std::string name;
};

// The record of `file` that holds the byte at `offset`, read afresh from the
// folder `gameFiles` opens.
[[nodiscard]] ChangedRecord ChangedRecordAt(const std::string& file, std::int64_t offset,
                                            gamedb::PlatformFiles& gameFiles);

}  // namespace pelorin
