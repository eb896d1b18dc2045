// SPDX-License-Identifier: GPL-3.0-or-later
#include "undo.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace gamedb {

namespace {

// Takes back a recorded change by comparing first and writing second, both inside one journaled
// action, so that nothing is written unless every range still matches. The files are opened before
// the action begins, and the comparison chooses between committing the old bytes and abandoning
// the action. Stored offsets count from 0 and a Position from 1, so offset 0 becomes Position 1.
Position PositionOf(std::int64_t offset) { return Position{static_cast<std::int32_t>(offset + 1)}; }

// The offset of the first byte of the range that does not hold `bytes`, if
// any; a range past the file's end counts from its start.
std::optional<std::int64_t> FirstByteNotHolding(DbFile& file, std::int64_t offset,
                                                const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> now(bytes.size());
  if (!ReadRecordAt(file, PositionOf(offset), now)) return offset;
  const auto differs = std::ranges::mismatch(now, bytes);
  // Both vectors have the same size, so reaching the end means equal. With offset 100, bytes 1 2 3
  // wanted and 1 9 3 found, the answer is 101.
  if (differs.in1 == now.end()) return std::nullopt;
  return offset + (differs.in1 - now.begin());
}

}  // namespace

UndoResult UndoChange(const HistoryEntry& entry, HistoryRequest request, PlatformFiles& gameFiles,
                      const LockWait& wait) {
  request.note.undoes = entry.number;
  std::vector<DbFile> files;
  files.reserve(entry.ranges.size());  // the action keeps their addresses
  const auto fileOf = [&](const std::string& name) -> DbFile& {
    // Dereferenced without a check: the loop below opens a file for every range before the first
    // call.
    return *std::ranges::find(files, name, &DbFile::Name);
  };
  for (const ChangedRange& range : entry.ranges) {
    if (std::ranges::find(files, range.file, &DbFile::Name) == files.end()) {
      files.push_back(OpenDbFile(range.file, gameFiles, Access::ReadWrite));
    }
  }
  const std::vector<std::reference_wrapper<DbFile>> inAction(files.begin(), files.end());
  // Declared after the files, so an exception destroys the action while they still exist.
  JournaledAction action(inAction, wait, &request);
  UndoResult result;
  for (const ChangedRange& range : entry.ranges) {
    if (const std::optional<std::int64_t> changed =
            FirstByteNotHolding(fileOf(range.file), range.offset, range.newBytes)) {
      result.file = range.file;
      result.offset = *changed;
      break;
    }
  }
  if (!result.file.empty()) {
    // Tests every range again from the start, this time against the old bytes; one range that
    // differs leaves the outcome at its initial ChangedSince.
    const bool undone = std::ranges::all_of(entry.ranges, [&](const ChangedRange& range) {
      return !FirstByteNotHolding(fileOf(range.file), range.offset, range.oldBytes);
    });
    if (undone) result.outcome = UndoOutcome::AlreadyUndone;
    action.Abandon();
    for (DbFile& file : files) CloseDbFile(file);
    return result;
  }
  // Back to front, so that where ranges share a byte the earliest range's old value is the one
  // that stays.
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
