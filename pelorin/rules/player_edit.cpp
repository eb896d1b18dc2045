// SPDX-License-Identifier: GPL-3.0-or-later
#include "player_edit.h"

namespace pelorin {

namespace {

constexpr NameEditRule kFirstName{gamedb::player_field::FirstName,
                                  "Enter player's NEW first name:", "Change First Name"};
constexpr NameEditRule kLastName{gamedb::player_field::LastName, "Enter player's NEW last name:",
                                 "Change Last Name"};
constexpr NameEditRule kNationality{gamedb::player_field::Nationality,
                                    "Enter player's NEW nationality here:", "Change Nationality"};

}  // namespace

// The reference is to a constant of this file, so callers may keep it.
const NameEditRule& EditRuleOf(NameField which) {
  switch (which) {
    case NameField::FirstName:
      return kFirstName;
    case NameField::LastName:
      return kLastName;
    case NameField::Nationality:
      break;
  }
  return kNationality;
}

// An empty answer is padded to all spaces and so fails the test on the first character, as does an
// answer typed with a leading space. The empty() test guards front() when the width is 0.
std::optional<std::string> FitNameEdit(std::string_view answer, std::size_t width) {
  std::string fitted = gamedb::SpacePadded(answer, width);
  if (fitted.empty() || fitted.front() == ' ') return std::nullopt;
  return fitted;
}

// The limit is tested after each digit, so the value can't pass 255 * 10 + 9 = 2559 and no length
// of text overflows it. "256" runs 2, 25, 256 and is refused; "007" gives 7.
std::optional<std::uint8_t> BoxValue(std::string_view text) {
  unsigned value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > 255) return std::nullopt;
  }
  return static_cast<std::uint8_t>(value);
}

// The values themselves stay behind; ApplyEdits goes by the flags alone.
void PendingEdits::Drop() {
  firstNameChanged = false;
  lastNameChanged = false;
  nationalityChanged = false;
  capsChanged = false;
  goalsChanged = false;
}

bool PendingEdits::Any() const {
  return firstNameChanged || lastNameChanged || nationalityChanged || capsChanged ||
         goalsChanged;
}

// Stores the text as given, so the caller passes it through FitNameEdit first. A second edit of
// the same field replaces the first.
void PendingEdits::SetName(NameField which, std::string fitted) {
  switch (which) {
    case NameField::FirstName:
      firstName = std::move(fitted);
      firstNameChanged = true;
      return;
    case NameField::LastName:
      lastName = std::move(fitted);
      lastNameChanged = true;
      return;
    case NameField::Nationality:
      nationality = std::move(fitted);
      nationalityChanged = true;
      return;
  }
}

// 0 is a valid count, so only the flag can tell an edit to 0 from no edit.
void PendingEdits::SetCaps(std::uint8_t value) {
  caps = value;
  capsChanged = true;
}

void PendingEdits::SetGoals(std::uint8_t value) {
  goals = value;
  goalsChanged = true;
}

void ApplyEdits(const PendingEdits& edits, gamedb::PlayerRecord& record) {
  namespace field = gamedb::player_field;
  if (edits.capsChanged) record.SetByte(field::Caps, edits.caps);
  if (edits.goalsChanged) record.SetByte(field::Goals, edits.goals);
  if (edits.nationalityChanged) record.Put(field::Nationality, edits.nationality);
  if (edits.firstNameChanged) record.Put(field::FirstName, edits.firstName);
  if (edits.lastNameChanged) record.Put(field::LastName, edits.lastName);
}

EditResult WriteEdits(const gamedb::PlayerRef& player, const PendingEdits& edits,
                      gamedb::PlatformFiles& platform, const gamedb::LockWait& wait,
                      const gamedb::HistoryRequest* history) {
  gamedb::FolderFiles inFolder(player.folder, platform);
  if (player.folderIdentity) gamedb::CheckSameFolder(inFolder, *player.folderIdentity, player.file);
  gamedb::DbFile file = gamedb::OpenDbFile(player.file, inFolder, gamedb::Access::ReadWrite);
  // The action begins before the record is read, so that the read, the comparison and the write
  // all fall within it.
  gamedb::JournaledAction action({file}, wait, history);
  EditResult result;
  if (std::optional<gamedb::PlayerRecord> record = gamedb::ReadPlayerAt(file, player.position)) {
    // The outcome moves on step by step: RecordGone from the start, RecordChanged once a record
    // was read, Written only after the write reports success.
    result.outcome = EditOutcome::RecordChanged;
    if (gamedb::SamePlayerAtSameClub(*record, player.record)) {
      ApplyEdits(edits, *record);
      if (gamedb::WritePlayerAt(file, player.position, *record) == gamedb::WriteResult::Written) {
        result = {EditOutcome::Written, *record, {}};
      }
    }
  }
  // Reached on every outcome, also when nothing was written. The history is taken after the
  // commit, and after `result` was assigned whole above, which would have cleared it.
  action.Commit();
  result.history = action.History();
  gamedb::CloseDbFile(file);
  return result;
}

}  // namespace pelorin
