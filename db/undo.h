// SPDX-License-Identifier: GPL-3.0-or-later
// Taking back one change of a folder's history: its old bytes written back as
// one journaled action, itself kept in the history, so that undoing the undo
// makes the change again.
#pragma once

#include <cstdint>
#include <string>

#include "history.h"
#include "journal.h"

namespace gamedb {

enum class UndoOutcome {
  Undone,
  // A range no longer holds the bytes the change wrote: someone changed it
  // since. Nothing was written.
  ChangedSince,
  // Every range holds the bytes from before the change: it was undone
  // already. Nothing was written.
  AlreadyUndone
};

struct UndoResult {
  UndoOutcome outcome = UndoOutcome::ChangedSince;
  // For ChangedSince: the first byte that is no longer as the change left
  // it, so that the caller can name its record.
  std::string file;
  std::int64_t offset = 0;
  HistoryOutcome history;  // for Undone: whether the undo was kept
};

// Writes the entry's old bytes back into the files of the folder `gameFiles`
// opens, all or nothing, when every range still holds the entry's new
// bytes; otherwise writes nothing. `request` is kept as the undo's own
// entry, its note marked as undoing `entry`. Throws DbError as any action
// does (a file refused, a journal pending); `wait` is called while another
// program's action holds the folder.
[[nodiscard]] UndoResult UndoChange(const HistoryEntry& entry, HistoryRequest request,
                                    PlatformFiles& gameFiles, const LockWait& wait = {});

}  // namespace gamedb
