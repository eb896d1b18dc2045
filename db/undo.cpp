// SPDX-License-Identifier: GPL-3.0-or-later
#include "undo.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace gamedb {

namespace {

Position PositionOf(std::int64_t offset) { return Position{static_cast<std::int32_t>(offset + 1)}; }

// The offset of the first byte of the range that no longer holds the
// change's new bytes, if any; a range past the file's end counts from its
// start.
std::optional<std::int64_t> FirstChangedByte(DbFile& file, const ChangedRange& range) {
  std::vector<std::uint8_t> now(range.newBytes.size());
  if (!ReadRecordAt(file, PositionOf(range.offset), now)) return range.offset;
  const auto differs = std::ranges::mismatch(now, range.newBytes);
  if (differs.in1 == now.end()) return std::nullopt;
  return range.offset + (differs.in1 - now.begin());
}

}  // namespace

UndoResult UndoChange(const HistoryEntry& entry, HistoryRequest request, PlatformFiles& gameFiles) {
  request.note.undoes = entry.number;
  std::vector<DbFile> files;
  files.reserve(entry.ranges.size());  // the action keeps their addresses
  const auto fileOf = [&](const std::string& name) -> DbFile& {
    return *std::ranges::find(files, name, &DbFile::Name);
  };
  for (const ChangedRange& range : entry.ranges) {
    if (std::ranges::find(files, range.file, &DbFile::Name) == files.end()) {
      files.push_back(OpenDbFile(range.file, gameFiles));
    }
  }
  const std::vector<std::reference_wrapper<DbFile>> inAction(files.begin(), files.end());
  JournaledAction action(inAction, &request);
  UndoResult result;
  for (const ChangedRange& range : entry.ranges) {
    if (const std::optional<std::int64_t> changed = FirstChangedByte(fileOf(range.file), range)) {
      result.file = range.file;
      result.offset = *changed;
      action.Abandon();
      for (DbFile& file : files) CloseDbFile(file);
      return result;
    }
  }
  for (auto range = entry.ranges.rbegin(); range != entry.ranges.rend(); ++range) {
    (void)WriteBytesAt(fileOf(range->file), PositionOf(range->offset), range->oldBytes);
  }
  action.Commit();
  result.outcome = UndoOutcome::Undone;
  result.history = action.History();
  for (DbFile& file : files) CloseDbFile(file);
  return result;
}

}  // namespace gamedb
