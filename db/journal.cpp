// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>

#include "file_io.h"
#include "player_file.h"
#include "team_file.h"

namespace gamedb {

// The journal: a magic, the number of entries, each entry (name length, name,
// offset, size, the old bytes), then a checksum of everything before it.
// Numbers are little-endian.
namespace {

constexpr std::string_view kMagic = "PLJRNL01";
constexpr std::size_t kChecksumSize = 8;

void PutNumber(std::vector<std::uint8_t>& out, std::uint64_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// FNV-1a: enough to tell a journal cut short or torn from a whole one.
std::uint64_t Checksum(std::span<const std::uint8_t> bytes) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (const std::uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ULL;
  return hash;
}

class JournalReader {
 public:
  explicit JournalReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool Number(std::size_t width, std::uint64_t& value) {
    if (bytes_.size() - at_ < width) return false;
    value = 0;
    for (std::size_t i = 0; i < width; ++i) value |= std::uint64_t{bytes_[at_ + i]} << (8 * i);
    at_ += width;
    return true;
  }
  bool Bytes(std::size_t n, std::span<const std::uint8_t>& out) {
    if (bytes_.size() - at_ < n) return false;
    out = bytes_.subspan(at_, n);
    at_ += n;
    return true;
  }
  [[nodiscard]] bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

struct JournalEntry {
  std::string file;
  std::int64_t offset;
  std::span<const std::uint8_t> oldBytes;
};

// The entries of a whole journal; none for one cut short or torn.
std::optional<std::vector<JournalEntry>> ParseJournal(std::span<const std::uint8_t> journal) {
  if (journal.size() < kMagic.size() + 4 + kChecksumSize) return std::nullopt;
  const auto body = journal.first(journal.size() - kChecksumSize);
  JournalReader trailer(journal.last(kChecksumSize));
  std::uint64_t checksum = 0;
  if (!trailer.Number(kChecksumSize, checksum) || checksum != Checksum(body)) return std::nullopt;
  if (!std::equal(kMagic.begin(), kMagic.end(), body.begin())) return std::nullopt;
  JournalReader reader(body.subspan(kMagic.size()));
  std::uint64_t count = 0;
  if (!reader.Number(4, count)) return std::nullopt;
  std::vector<JournalEntry> entries;
  for (std::uint64_t i = 0; i < count; ++i) {
    std::uint64_t nameLength = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::span<const std::uint8_t> name;
    std::span<const std::uint8_t> old;
    if (!reader.Number(1, nameLength) || !reader.Bytes(nameLength, name) ||
        !reader.Number(4, offset) || !reader.Number(4, size) || !reader.Bytes(size, old)) {
      return std::nullopt;
    }
    entries.push_back({std::string(name.begin(), name.end()), static_cast<std::int64_t>(offset),
                       old});
  }
  if (!reader.AtEnd()) return std::nullopt;
  return entries;
}

// An action journals only the game's own files, by their bare names. A
// journal naming anything else (a path, another file) was not written by
// one, and following it would write wherever it points.
bool IsDatabaseFileName(std::string_view name) {
  return std::ranges::any_of(std::array{TeamFileName, PlayerFile1, PlayerFile2},
                             [&](const char* file) { return EqualIgnoringAsciiCase(name, file); });
}

void RemoveJournal(PlatformFiles& platform) {
  const CallResult removed = Retrying([&] { return platform.Remove(JournalFileName); });
  if (removed.value < 0) throw DbError(JournalFileName, removed.error);
}

void RemoveJournalIfYouCan(PlatformFiles& platform) {
  try {
    RemoveJournal(platform);
  } catch (const DbError&) {
  }
}

// The journal, created by this action and locked before anything is in it,
// so that a recovery started by another program leaves it alone from then
// until it is removed. JournalPending, having written nothing, when another
// action's journal bears the name, or when another program's recovery took
// the new file before the lock (the file is that recovery's to delete then,
// and the name may already be another's).
DbFile CreateLockedJournal(PlatformFiles& platform) {
  const CallResult created = Retrying([&] { return platform.Create(JournalFileName); });
  if (created.value < 0) {
    if (created.error == EEXIST) throw DbError(DbErrorKind::JournalPending, JournalFileName);
    throw DbError(JournalFileName, created.error);
  }
  DbFile journal(platform, JournalFileName, static_cast<int>(created.value), 0);
  LockState state = LockState::Locked;
  try {
    state = LockExclusive(journal);
  } catch (const DbError&) {
    RemoveJournalIfYouCan(platform);
    throw;
  }
  if (state != LockState::Locked) throw DbError(DbErrorKind::JournalPending, JournalFileName);
  return journal;
}

void FlushGameFolder(PlatformFiles& platform) {
  const CallResult flushed = Retrying([&] { return platform.FlushFolder("."); });
  if (flushed.value < 0) throw DbError(".", flushed.error);
}

// The removal is made durable too, so that a power cut cannot bring the
// journal back to undo what a later action wrote over it.
void RemoveJournalDurably(PlatformFiles& platform) {
  RemoveJournal(platform);
  FlushGameFolder(platform);
}

}  // namespace

JournaledAction::JournaledAction(std::initializer_list<std::reference_wrapper<DbFile>> files,
                                 const HistoryRequest* history)
    : JournaledAction(std::span(files.begin(), files.size()), history) {}

JournaledAction::JournaledAction(std::span<const std::reference_wrapper<DbFile>> files,
                                 const HistoryRequest* history)
    : platform_(files.front().get().files_),
      journal_(CreateLockedJournal(*platform_)),
      history_(history) {
  for (DbFile& file : files) {
    file.action_ = this;
    files_.push_back(&file);
  }
}

JournaledAction::~JournaledAction() {
  Detach();
  // Still empty (no Commit), or complete over files already as after it.
  if (journal_) RemoveJournalIfYouCan(*platform_);
}

void JournaledAction::Detach() {
  for (DbFile* file : files_) file->action_ = nullptr;
  files_.clear();
}

void JournaledAction::Hold(const DbFile& file, std::int64_t offset,
                           std::span<const std::uint8_t> bytes) {
  const auto found = std::ranges::find(files_, &file);
  held_.push_back({*found, offset, bytes.size(), bytes_.size()});
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void JournaledAction::Rebind(const DbFile& from, DbFile& to) noexcept {
  for (DbFile*& file : files_) {
    if (file == &from) file = &to;
  }
  for (HeldWrite& write : held_) {
    if (write.file == &from) write.file = &to;
  }
}

std::vector<std::uint8_t> JournaledAction::JournalOfOldBytes() {
  std::vector<std::uint8_t> journal(kMagic.begin(), kMagic.end());
  PutNumber(journal, held_.size(), 4);
  for (const HeldWrite& write : held_) {
    const std::string& name = write.file->Name();
    journal.push_back(static_cast<std::uint8_t>(name.size()));
    journal.insert(journal.end(), name.begin(), name.end());
    PutNumber(journal, static_cast<std::uint64_t>(write.offset), 4);
    PutNumber(journal, write.size, 4);
    const std::size_t start = journal.size();
    journal.resize(start + write.size);
    // Read now, under the lock, not when the write was held: these are the
    // bytes the file holds just before it is written.
    ReadWholeAt(*write.file, write.offset, std::span(journal).subspan(start, write.size));
  }
  PutNumber(journal, Checksum(journal), kChecksumSize);
  return journal;
}

void JournaledAction::WriteJournal(const std::vector<std::uint8_t>& journal) {
  WriteWholeAt(*journal_, 0, journal);
  FlushDbFile(*journal_);
  journal_->written_ = false;
  FlushGameFolder(*platform_);
}

// `begun` counts the held writes started, each perhaps in part.
void JournaledAction::MakeHeldWrites(std::size_t& begun) {
  for (const HeldWrite& write : held_) {
    ++begun;
    WriteWholeAt(*write.file, write.offset, std::span(bytes_).subspan(write.start, write.size));
  }
  for (DbFile* file : files_) {
    if (!file->written_) continue;
    FlushDbFile(*file);
    file->written_ = false;  // durable already: closing needs no second flush
  }
}

// Puts back the first `begun` held writes; false when any range or flush
// failed. Past a failure it goes on, so that as little as possible is left.
bool JournaledAction::PutBack(const std::vector<std::uint8_t>& journal, std::size_t begun) {
  const std::optional<std::vector<JournalEntry>> entries = ParseJournal(journal);
  bool whole = true;
  // Backwards, so that of two writes to one byte the older bytes win.
  for (std::size_t i = begun; i-- > 0;) {
    const HeldWrite& write = held_[i];
    try {
      WriteWholeAt(*write.file, write.offset, (*entries)[i].oldBytes);
    } catch (const DbError&) {
      whole = false;
    }
  }
  for (DbFile* file : files_) {
    if (!file->written_) continue;
    try {
      FlushDbFile(*file);
      file->written_ = false;
    } catch (const DbError&) {
      whole = false;
    }
  }
  return whole;
}

// Its name first, then the handle and so the lock: never another's journal.
void JournaledAction::RemoveJournalAndClose() {
  RemoveJournal(*platform_);
  DbFile journal = std::move(*journal_);
  journal_.reset();
  CloseDbFile(journal);
}

void JournaledAction::Abandon() {
  Detach();
  held_.clear();
  bytes_.clear();
  RemoveJournalAndClose();
}

void JournaledAction::Commit() {
  if (held_.empty()) {
    Abandon();
    return;
  }
  std::vector<std::uint8_t> journal;
  try {
    journal = JournalOfOldBytes();
    WriteJournal(journal);
  } catch (const DbError&) {
    // No game file was touched; a journal left behind would fail its
    // checksum or put back the bytes the files still hold.
    Detach();
    RemoveJournalIfYouCan(*platform_);
    journal_.reset();
    throw;
  }
  const std::optional<PendingEntry> entry = AppendToHistory(journal);
  std::size_t begun = 0;
  try {
    MakeHeldWrites(begun);
  } catch (const DbError& error) {
    // Only WriteWholeAt refuses, and it does so before writing anything.
    if (error.Kind() != DbErrorKind::Platform) --begun;
    if (PutBack(journal, begun)) {
      try {
        RemoveJournalAndClose();
        FlushGameFolder(*platform_);
      } catch (const DbError&) {
      }
    } else {
      journal_.reset();  // what it holds waits for the next start's recovery
    }
    Detach();
    // A refusal tells that nothing was written; once a write had begun, that
    // is no longer sure.
    if (begun == 0 || error.Kind() == DbErrorKind::Platform) throw;
    throw DbError(error.FileName(), EIO, error.Folder());
  }
  Detach();
  held_.clear();
  bytes_.clear();
  RemoveJournalAndClose();
  FlushGameFolder(*platform_);
  ConfirmInHistory(entry);
}

// The history's part of the commit (history.h tells the order). A history
// that cannot be written never stops the action: the outcome says why.
std::optional<PendingEntry> JournaledAction::AppendToHistory(
    const std::vector<std::uint8_t>& journal) {
  if (history_ == nullptr || history_->root.empty()) return std::nullopt;
  try {
    const std::optional<std::vector<JournalEntry>> entries = ParseJournal(journal);
    std::vector<ChangedRange> written;
    for (std::size_t i = 0; i < held_.size(); ++i) {
      const HeldWrite& write = held_[i];
      const auto newBytes = std::span(bytes_).subspan(write.start, write.size);
      written.push_back({write.file->Name(),
                         write.offset,
                         {(*entries)[i].oldBytes.begin(), (*entries)[i].oldBytes.end()},
                         {newBytes.begin(), newBytes.end()}});
    }
    const HistoryPlace place = HistoryPlaceOf(history_->root, *platform_);
    PendingEntry entry =
        AppendPendingEntry(place, history_->note, history_->when, written, *platform_);
    historyOutcome_ = {HistoryKept::Kept, entry.number, {}, entry.setAside};
    return entry;
  } catch (const std::exception& error) {
    historyOutcome_ = {HistoryKept::NotKept, 0, error.what(), {}};
    return std::nullopt;
  }
}

void JournaledAction::ConfirmInHistory(const std::optional<PendingEntry>& entry) noexcept {
  if (!entry) return;
  try {
    ConfirmEntry(*entry, *platform_);
  } catch (const std::exception&) {
    // Left pending, it is settled as landed: the files hold its new bytes.
  }
}

namespace {

// Puts back one file's entries, newest first.
RestoredFile PutBackInto(const std::string& name, const std::vector<JournalEntry>& entries,
                         PlatformFiles& platform) {
  RestoredFile restored{name};
  std::optional<DbFile> file;
  try {
    file.emplace(OpenDbFile(name, platform));
  } catch (const DbError& error) {
    if (error.Kind() != DbErrorKind::Missing) throw;
    restored.missing = true;
    return restored;
  }
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    if (entry->file != name) continue;
    const auto size = static_cast<std::int64_t>(entry->oldBytes.size());
    if (entry->offset + size > file->Length()) {
      ++restored.writesPastEnd;
      continue;
    }
    WriteWholeAt(*file, entry->offset, entry->oldBytes);
    ++restored.writesPutBack;
  }
  CloseDbFile(*file);
  return restored;
}

}  // namespace

RecoveryReport RecoverInterruptedWrites(PlatformFiles& platform) {
  RecoveryReport report;
  if (KindOf(JournalFileName, platform) == PathKind::Missing) return report;
  std::optional<DbFile> journalFile;
  try {
    journalFile.emplace(OpenDbFile(JournalFileName, platform));
  } catch (const DbError& error) {
    if (error.Kind() != DbErrorKind::Missing) throw;
    return report;  // another program's action or recovery removed it meanwhile
  }
  // Held until the journal's name is gone, as an action holds it.
  switch (LockExclusive(*journalFile)) {
    case LockState::Locked:
      break;
    case LockState::HeldByAnother:
      report.outcome = RecoveryOutcome::JournalInUse;
      return report;
    case LockState::Unlinked:
      return report;  // recovered or committed by another since it was opened
  }
  std::vector<std::uint8_t> journal(static_cast<std::size_t>(journalFile->Length()));
  ReadWholeAt(*journalFile, 0, journal);
  const std::optional<std::vector<JournalEntry>> entries = ParseJournal(journal);
  if (!entries) {
    RemoveJournalDurably(platform);
    report.outcome = RecoveryOutcome::IncompleteJournalDeleted;
    return report;
  }
  if (!std::ranges::all_of(*entries, [](const JournalEntry& entry) {
        return IsDatabaseFileName(entry.file);
      })) {
    report.outcome = RecoveryOutcome::NotOurJournal;
    return report;
  }
  std::vector<std::string> names;
  for (const JournalEntry& entry : *entries) {
    if (std::ranges::find(names, entry.file) == names.end()) names.push_back(entry.file);
  }
  for (const std::string& name : names) report.files.push_back(PutBackInto(name, *entries, platform));
  RemoveJournalDurably(platform);
  report.outcome = RecoveryOutcome::PutBack;
  return report;
}

}  // namespace gamedb
