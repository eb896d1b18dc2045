// SPDX-License-Identifier: GPL-3.0-or-later
// The player edits of the team view: the rules of the three text edits and
// of the caps and goals boxes, the edits waiting for Confirm Edit, and the
// write-back. Plain C++, no window; every text is file text (Windows-1252).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gamedb.h"

namespace pelorin {

enum class NameField { FirstName, LastName, Nationality };

// What a text edit changes and how its input box asks for it.
struct NameEditRule {
  gamedb::TextField field;
  std::string_view prompt;
  std::string_view title;
};

[[nodiscard]] const NameEditRule& EditRuleOf(NameField which);

// The input box's answer fitted to the field: cut to its width or filled
// with spaces up to it. None when the fitted text begins with a space (an
// empty or cancelled answer included): the edit is dropped.
[[nodiscard]] std::optional<std::string> FitNameEdit(std::string_view answer, std::size_t width);

// The number a caps or goals box holds: decimal digits only, 0 to 255; an
// empty box holds 0. None for any other text, which the box refuses.
[[nodiscard]] std::optional<std::uint8_t> BoxValue(std::string_view text);

// The changes waiting for Confirm Edit, each with its own flag; a value whose
// flag is false is never written.
struct PendingEdits {
  std::string firstName;  // SpacePadded, 30
  bool firstNameChanged = false;
  std::string lastName;  // SpacePadded, 35
  bool lastNameChanged = false;
  std::string nationality;  // SpacePadded, 35
  bool nationalityChanged = false;
  std::uint8_t caps = 0;
  bool capsChanged = false;
  std::uint8_t goals = 0;
  bool goalsChanged = false;

  // Every flag false: nothing waits any more.
  void Drop();
  [[nodiscard]] bool Any() const;
  void SetName(NameField which, std::string fitted);
  void SetCaps(std::uint8_t value);
  void SetGoals(std::uint8_t value);
};

// Puts the flagged values into the record: caps and goals as numbers, the
// texts through PutText. Every other byte stays as it is.
void ApplyEdits(const PendingEdits& edits, gamedb::PlayerRecord& record);

enum class EditOutcome {
  Written,
  // The record there no longer holds the player at the club shown
  // (SamePlayerAtSameClub): nothing was written.
  RecordChanged,
  // No complete record lies there any more: nothing was written.
  RecordGone
};

struct EditResult {
  EditOutcome outcome = EditOutcome::RecordGone;
  gamedb::PlayerRecord written;  // for Written: the record as written
  gamedb::HistoryOutcome history;  // for Written: whether the history kept it
};

// Reads the record at the player's folder, file and position afresh and,
// while it still holds the player at the club shown, applies the flagged
// edits and writes it back whole, so that whatever else changed in the
// record since the lookup survives. `wait` is called while another
// program's action holds the folder (gamedb::JournaledAction). The history
// keeps it under `history` when given.
[[nodiscard]] EditResult WriteEdits(const gamedb::PlayerRef& player, const PendingEdits& edits,
                                    gamedb::PlatformFiles& platform = gamedb::RealPlatformFiles(),
                                    const gamedb::LockWait& wait = {},
                                    const gamedb::HistoryRequest* history = nullptr);

}  // namespace pelorin
