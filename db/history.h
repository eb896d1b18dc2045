// SPDX-License-Identifier: GPL-3.0-or-later
// The history of every change made to a game folder, kept per user outside
// it, so that any change can be taken back later (see undo.h).
//
// One file per game folder, in the user's history folder (DefaultHistoryRoot),
// named after the folder's absolute path and its identity, and holding both:
// a history is never read for another folder that later bears the same path.
// The file is a header, then one frame per change, oldest first. Each frame
// holds the change's words and, for every range it wrote, the file, the
// offset, the old bytes and the new bytes, under a checksum; a status byte
// outside the checksum says whether the change landed.
//
// Written as part of a JournaledAction's commit, in this order:
//   1. the game folder's journal is on disk;
//   2. AppendPendingEntry: an entry left pending by an interrupted action is
//      settled against the game's files, then this one is appended pending
//      and flushed;
//   3. the game's files are written and flushed;
//   4. the journal is removed (the change has landed: nothing puts it back);
//   5. ConfirmEntry marks the entry landed, one byte written in place.
// A crash before 4 leaves the journal, which recovery applies: the files hold
// the old bytes, and a pending entry is settled as not landed. A crash between
// 4 and 5 leaves a pending entry whose new bytes the files hold: it is settled
// as landed. So the history never shows a change that did not land, and a
// crash loses at most the entry of the change it interrupted. An entry is
// settled by whoever meets it first, under the journal's lock (the next
// action) or, read-only, by ReadHistory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform_files.h"

namespace gamedb {

// A folder's history keeps at most this many bytes; the oldest changes go
// first.
inline constexpr std::int64_t HistoryBound = std::int64_t{64} * 1024 * 1024;

// Bytes one change wrote in one piece. Ranges of one change never overlap.
struct ChangedRange {
  std::string file;         // a game file's bare name
  std::int64_t offset = 0;  // 0-based
  std::vector<std::uint8_t> oldBytes;
  std::vector<std::uint8_t> newBytes;  // as many as oldBytes
  friend bool operator==(const ChangedRange&, const ChangedRange&) = default;
};

// Who made a change and how the user reads it.
struct HistoryNote {
  std::string program;       // "Pelorin", "Repairer", "Prepwell"
  std::string words;         // UTF-8: "Moved Björklund from Fortuna Mühlburg to Väststad"
  std::uint64_t undoes = 0;  // the number of the entry this change undoes; 0 for none
};

struct HistoryEntry {
  std::uint64_t number = 0;  // from 1, in the order of the changes
  std::int64_t when = 0;     // seconds since 1970-01-01 UTC
  HistoryNote note;
  std::vector<ChangedRange> ranges;
};

// Where one game folder's history lies.
struct HistoryPlace {
  std::string root;        // the user's history folder
  std::string gameFolder;  // absolute
  std::string identity;    // the folder's identity, opaque bytes
  // The history file's path: in `root`, named after the folder and its
  // identity.
  [[nodiscard]] std::string FilePath() const;
};

// The place of the history of the folder whose files `gameFiles` opens (the
// current directory unless they are FolderFiles): its absolute path, with
// every link resolved, so that every program finds the same one, and its
// identity as the platform tells it (IdentityOfFolder). Throws DbError when
// the platform cannot tell it.
[[nodiscard]] HistoryPlace HistoryPlaceOf(const std::string& root, PlatformFiles& gameFiles);

// The platform's place for a user's application state: $XDG_STATE_HOME/pelorin,
// else ~/.local/state/pelorin; on Windows %LOCALAPPDATA%\Pelorin. Empty when
// the environment names none.
[[nodiscard]] std::string DefaultHistoryRoot();

// A history as ReadHistory finds it.
struct FolderHistory {
  std::vector<HistoryEntry> entries;  // the changes that landed, oldest first
  bool olderLetGo = false;            // older changes went to keep within the bound
  std::string setAside;               // a damaged history moved to this path; empty: none
};

// The changes of the folder that landed. A pending entry is settled against
// the game's files (through `gameFiles`, the folder's own calls) without
// writing: while the folder's journal is there, it has not landed. A damaged
// history is moved aside (FolderHistory::setAside) and reads as empty.
// Throws DbError when the platform fails.
[[nodiscard]] FolderHistory ReadHistory(const HistoryPlace& place, PlatformFiles& gameFiles);

// An entry appended pending, to be confirmed once its change landed.
struct PendingEntry {
  std::string path;           // the history file
  std::int64_t statusAt = 0;  // the offset of its status byte
  std::uint64_t number = 0;
  std::string setAside;  // a damaged history was moved here first; empty: none
};

// Step 2 of the commit (see above), with the action's journal on disk and
// locked and no game file yet written. `ranges` in the order written; they
// are merged into ranges that do not overlap. Throws DbError when the
// history cannot be written (the action goes on without it), EFBIG when
// the change alone exceeds `bound`.
[[nodiscard]] PendingEntry AppendPendingEntry(const HistoryPlace& place, const HistoryNote& note,
                                              std::int64_t when,
                                              const std::vector<ChangedRange>& ranges,
                                              PlatformFiles& gameFiles,
                                              std::int64_t bound = HistoryBound);

// Step 5: marks the entry landed. Throws DbError; an entry left pending is
// settled later, as landed while the files hold its new bytes.
void ConfirmEntry(const PendingEntry& entry, PlatformFiles& files);

// Ranges of one change in the order written (a range may overwrite bytes of
// an earlier one), as ranges that neither overlap nor touch, by file and
// offset: each holds the bytes before the change and after it.
[[nodiscard]] std::vector<ChangedRange> MergeRanges(const std::vector<ChangedRange>& written);

}  // namespace gamedb
