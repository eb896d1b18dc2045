// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "byte_codec.h"
#include "file_io.h"
#include "player_file.h"
#include "team_file.h"

namespace gamedb {

// The journal: a magic naming its version; the files (count, then each one's
// name length, name and length); the ranges (count, then each one's file
// index, offset, size, old bytes and new bytes), in file order and by offset,
// none overlapping another; then a checksum of everything before it.
// Numbers are little-endian.
namespace {

constexpr std::string_view kMagic = "PLJRNL02";
constexpr std::size_t kChecksumSize = 8;
constexpr std::size_t kMaxFiles = 3;  // the game's
constexpr std::int64_t kRangeHeaderSize = 1 + 4 + 4;
// Everything but the ranges, at the longest.
constexpr std::int64_t kMaxFixedParts =
    static_cast<std::int64_t>(kMagic.size()) + 1 + kMaxFiles * (1 + 255 + 4) + 4 + kChecksumSize;

struct JournalFile {
  std::string name;
  std::int64_t length = 0;
};

struct JournalRange {
  std::size_t file = 0;  // index into the journal's files
  std::int64_t offset = 0;
  std::span<const std::uint8_t> oldBytes;
  std::span<const std::uint8_t> newBytes;
};

constexpr std::array<const char*, kMaxFiles> kGameFiles{TeamFileName, PlayerFile1, PlayerFile2};

// An action journals only the game's own files, by their bare names. A
// journal naming anything else (a path, another file) was not written by
// one, and following it would write wherever it points. The game file's
// index in kGameFiles, or none.
std::optional<std::size_t> GameFileIndex(std::string_view name) {
  for (std::size_t i = 0; i < kGameFiles.size(); ++i) {
    if (EqualIgnoringAsciiCase(name, kGameFiles[i])) return i;
  }
  return std::nullopt;
}

// Reads the body of a journal of this version (what follows the magic, up to
// the checksum), checking each part as it is read, and hands every range to
// `visit` in order; `visit` answers false to stop. False when the body is not
// one an action writes: more files than the game's, a name that is not one
// of them or is named twice, a range empty, past its file's recorded length,
// out of order or overlapping the one before, or bytes left over. Nothing is
// allocated from a count it holds: every part read takes bytes of it.
template <class Visit>
bool ReadJournalBody(std::span<const std::uint8_t> body, std::vector<JournalFile>& files,
                     Visit&& visit) {
  files.clear();
  ByteReader reader(body);
  std::uint64_t fileCount = 0;
  if (!reader.Number(1, fileCount) || fileCount == 0 || fileCount > kMaxFiles) return false;
  std::array<bool, kMaxFiles> named{};
  for (std::uint64_t i = 0; i < fileCount; ++i) {
    std::uint64_t nameLength = 0;
    std::uint64_t length = 0;
    std::span<const std::uint8_t> name;
    if (!reader.Number(1, nameLength) || !reader.Bytes(nameLength, name) ||
        !reader.Number(4, length) || static_cast<std::int64_t>(length) >= MaxFileLength) {
      return false;
    }
    std::string text(name.begin(), name.end());
    const std::optional<std::size_t> game = GameFileIndex(text);
    if (!game || named[*game]) return false;
    named[*game] = true;
    files.push_back({std::move(text), static_cast<std::int64_t>(length)});
  }
  std::uint64_t rangeCount = 0;
  if (!reader.Number(4, rangeCount)) return false;
  std::size_t lastFile = 0;
  std::int64_t lastEnd = 0;
  for (std::uint64_t i = 0; i < rangeCount; ++i) {
    std::uint64_t file = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    JournalRange range;
    if (!reader.Number(1, file) || !reader.Number(4, offset) || !reader.Number(4, size) ||
        file >= files.size() || size == 0 ||
        offset + size > static_cast<std::uint64_t>(files[file].length) ||
        !reader.Bytes(size, range.oldBytes) || !reader.Bytes(size, range.newBytes)) {
      return false;
    }
    range.file = static_cast<std::size_t>(file);
    range.offset = static_cast<std::int64_t>(offset);
    if (i > 0 && (range.file < lastFile || (range.file == lastFile && range.offset < lastEnd))) {
      return false;
    }
    lastFile = range.file;
    lastEnd = range.offset + static_cast<std::int64_t>(size);
    if (!visit(range)) return true;
  }
  return reader.AtEnd();
}

void RemoveJournal(PlatformFiles& platform) {
  const CallResult removed = Retrying([&] { return platform.Remove(JournalFileName); });
  if (removed.value < 0) throw DbError(JournalFileName, removed.error, platform.Folder());
}

void RemoveJournalIfYouCan(PlatformFiles& platform) {
  try {
    RemoveJournal(platform);
  } catch (const DbError&) {
  }
}

// Whether the journal that bears the name may soon be gone: a live program
// holds it (its action, or its recovery), or it is empty, as one is for a
// moment between its creation and its lock. Any other is an interrupted
// action's that its recovery left alone, which waiting will not take away.
bool JournalMayGoSoon(PlatformFiles& platform) {
  if (KindOf(JournalFileName, platform) != PathKind::Regular) return false;
  try {
    DbFile journal = OpenDbFile(JournalFileName, platform);
    return journal.Length() == 0 || LockExclusive(journal) == LockState::HeldByAnother;
  } catch (const DbError& error) {
    return error.Kind() == DbErrorKind::Missing;  // removed meanwhile: free again
  }
}

// The journal, created by this action and locked before anything is in it,
// so that a recovery started by another program leaves it alone from then
// until it is removed. Having written nothing: JournalPending when another
// program's journal bears the name, or when another program's recovery took
// the new file before the lock (the file is that recovery's to delete then,
// and the name may already be another's); JournalLeft when the journal there
// is no live program's.
DbFile CreateLockedJournal(PlatformFiles& platform) {
  const std::string folder = platform.Folder();
  const CallResult created = Retrying([&] { return platform.Create(JournalFileName); });
  if (created.value < 0) {
    if (created.error == EEXIST) {
      const DbErrorKind kind =
          JournalMayGoSoon(platform) ? DbErrorKind::JournalPending : DbErrorKind::JournalLeft;
      throw DbError(kind, JournalFileName, PathKind::Regular, folder);
    }
    // A folder the user may not write: refused before any file is touched.
    if (IsAccessRefusal(created.error)) {
      throw DbError(DbErrorKind::WriteRefused, JournalFileName, created.error, folder);
    }
    throw DbError(JournalFileName, created.error, folder);
  }
  DbFile journal(platform, JournalFileName, static_cast<int>(created.value), 0);
  LockState state = LockState::Locked;
  try {
    state = LockExclusive(journal);
  } catch (const DbError&) {
    RemoveJournalIfYouCan(platform);
    throw;
  }
  if (state != LockState::Locked) {
    throw DbError(DbErrorKind::JournalPending, JournalFileName, PathKind::Regular, folder);
  }
  return journal;
}

// The journal once no other action holds the folder: CreateLockedJournal
// tried again for about two seconds while it finds another's journal,
// `wait` called between tries (where a program yields). JournalPending when
// the other's stays, or when `wait` answers false.
DbFile CreateLockedJournalWaiting(PlatformFiles& platform, const LockWait& wait) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(2);
  for (;;) {
    try {
      return CreateLockedJournal(platform);
    } catch (const DbError& error) {
      if (error.Kind() != DbErrorKind::JournalPending || Clock::now() >= giveUp) throw;
      if (wait && !wait()) throw;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Writes a journal front to back through a buffer of bounded size, keeping
// the checksum of everything it was given: a journal is twice the bytes an
// action writes, and is never held whole in memory.
class JournalStream {
 public:
  explicit JournalStream(DbFile& journal) : journal_(journal) { buffer_.reserve(kBufferSize); }

  void Bytes(std::span<const std::uint8_t> bytes) {
    checksum_ = ChecksumFrom(checksum_, bytes);
    if (buffer_.size() + bytes.size() > kBufferSize) Drain();
    if (bytes.size() >= kBufferSize) {
      Write(bytes);
      return;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  }
  void Number(std::uint64_t value, std::size_t width) {
    std::array<std::uint8_t, 8> bytes{};
    for (std::size_t i = 0; i < width; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    Bytes(std::span(bytes).first(width));
  }
  // Ends the journal with the checksum of all before it, and writes the rest.
  void Finish() {
    Number(checksum_, kChecksumSize);
    Drain();
  }

 private:
  static constexpr std::size_t kBufferSize = 256 * 1024;

  void Drain() {
    Write(buffer_);
    buffer_.clear();
  }
  void Write(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    WriteWholeAt(journal_, at_, bytes);
    at_ += static_cast<std::int64_t>(bytes.size());
  }

  DbFile& journal_;
  std::vector<std::uint8_t> buffer_;
  std::int64_t at_ = 0;
  std::uint64_t checksum_ = ChecksumStart;
};

void FlushGameFolder(PlatformFiles& platform) {
  const CallResult flushed = Retrying([&] { return platform.FlushFolder("."); });
  if (flushed.value < 0) throw DbError(".", flushed.error, platform.Folder());
}

void FlushGameFolderIfYouCan(PlatformFiles& platform) {
  try {
    FlushGameFolder(platform);
  } catch (const DbError&) {
  }
}

}  // namespace

JournaledAction::JournaledAction(std::initializer_list<std::reference_wrapper<DbFile>> files,
                                 const LockWait& wait, const HistoryRequest* history)
    : JournaledAction(std::span(files.begin(), files.size()), wait, history) {}

JournaledAction::JournaledAction(std::span<const std::reference_wrapper<DbFile>> files,
                                 const LockWait& wait, const HistoryRequest* history)
    : platform_(files.front().get().files_),
      journal_(CreateLockedJournalWaiting(*platform_, wait)),
      history_(history) {
  for (DbFile& file : files) {
    file.action_ = this;
    ++file.actionsJoined_;
    files_.push_back(&file);
  }
}

JournaledAction::~JournaledAction() {
  Detach();
  // Still empty (no Commit), or complete over files already as after it.
  // The removal is flushed, so that a power cut cannot bring it back.
  if (journal_) {
    RemoveJournalIfYouCan(*platform_);
    FlushGameFolderIfYouCan(*platform_);
  }
}

void JournaledAction::Detach() {
  for (DbFile* file : files_) file->action_ = nullptr;
  files_.clear();
}

void JournaledAction::Hold(const DbFile& file, std::int64_t offset,
                           std::span<const std::uint8_t> bytes,
                           std::span<const std::uint8_t> oldBytes) {
  if (bytes.empty()) return;
  const auto found = std::ranges::find(files_, &file);
  const bool oldKnown = oldBytes.size() == bytes.size();
  held_.push_back({*found, offset, bytes.size(), bytes_.size(), oldKnown});
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  if (oldKnown) {
    oldBytes_.insert(oldBytes_.end(), oldBytes.begin(), oldBytes.end());
  } else {
    oldBytes_.resize(bytes_.size());
  }
}

void JournaledAction::MakeRoom(std::size_t bytes) {
  bytes_.reserve(bytes_.size() + bytes);
  oldBytes_.reserve(oldBytes_.size() + bytes);
}

void JournaledAction::Rebind(const DbFile& from, DbFile& to) noexcept {
  for (DbFile*& file : files_) {
    if (file == &from) file = &to;
  }
  for (HeldWrite& write : held_) {
    if (write.file == &from) write.file = &to;
  }
}

// The held writes in file order (each file where it was first written) and
// by offset, and writes that overlap in one file made one, the later one's
// bytes winning: every byte is then written once, so that recovery can tell
// from each range alone whether it was written.
void JournaledAction::OrderHeldWrites() {
  if (HeldInOrder()) return;  // as a scan holds them: nothing to move
  std::vector<const DbFile*> fileOrder;
  for (const HeldWrite& write : held_) {
    if (std::ranges::find(fileOrder, write.file) == fileOrder.end()) fileOrder.push_back(write.file);
  }
  const auto rank = [&](std::size_t i) {
    return std::pair(std::ranges::find(fileOrder, held_[i].file) - fileOrder.begin(),
                     held_[i].offset);
  };
  std::vector<std::size_t> order(held_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) { return rank(a) < rank(b); });

  std::vector<HeldWrite> ordered;
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint8_t> oldBytes;
  bytes.reserve(bytes_.size());
  oldBytes.reserve(bytes_.size());
  for (std::size_t first = 0; first < order.size();) {
    const HeldWrite& head = held_[order[first]];
    std::int64_t end = head.offset + static_cast<std::int64_t>(head.size);
    std::size_t last = first + 1;
    while (last < order.size() && held_[order[last]].file == head.file &&
           held_[order[last]].offset < end) {
      end = std::max(end, held_[order[last]].offset + static_cast<std::int64_t>(held_[order[last]].size));
      ++last;
    }
    // The writes of one range, laid down in the order they were held.
    std::vector<std::size_t> run(order.begin() + static_cast<std::ptrdiff_t>(first),
                                 order.begin() + static_cast<std::ptrdiff_t>(last));
    std::ranges::sort(run);
    // Its old bytes are known when every write's are: each holds the file's
    // bytes as they were, so where two overlap they agree.
    const std::size_t start = bytes.size();
    bytes.resize(start + static_cast<std::size_t>(end - head.offset));
    oldBytes.resize(bytes.size());
    bool oldKnown = true;
    for (const std::size_t i : run) {
      const HeldWrite& write = held_[i];
      const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(start) + (write.offset - head.offset);
      const auto from = static_cast<std::ptrdiff_t>(write.start);
      std::copy_n(bytes_.begin() + from, write.size, bytes.begin() + at);
      std::copy_n(oldBytes_.begin() + from, write.size, oldBytes.begin() + at);
      oldKnown = oldKnown && write.oldKnown;
    }
    ordered.push_back(
        {head.file, head.offset, static_cast<std::size_t>(end - head.offset), start, oldKnown});
    first = last;
  }
  held_ = std::move(ordered);
  bytes_ = std::move(bytes);
  oldBytes_ = std::move(oldBytes);
}

// Whether the held writes are in file order and by offset, none overlapping
// another, as OrderHeldWrites leaves them.
bool JournaledAction::HeldInOrder() const {
  std::vector<const DbFile*> filesDone;
  for (std::size_t i = 1; i < held_.size(); ++i) {
    const HeldWrite& before = held_[i - 1];
    const HeldWrite& write = held_[i];
    if (write.file == before.file) {
      if (write.offset < before.offset + static_cast<std::int64_t>(before.size)) return false;
      continue;
    }
    filesDone.push_back(before.file);
    if (std::ranges::find(filesDone, write.file) != filesDone.end()) return false;
  }
  return true;
}

// Past the last of the ordered ranges that follow the one at `first` in its
// file with no gap: a run, whose bytes lie together in bytes_ too.
std::size_t JournaledAction::RunEnd(std::size_t first) const {
  std::size_t last = first + 1;
  while (last < held_.size() && held_[last].file == held_[first].file &&
         held_[last].offset ==
             held_[last - 1].offset + static_cast<std::int64_t>(held_[last - 1].size)) {
    ++last;
  }
  return last;
}

// The bytes of the run [first, last), in the file and in bytes_ alike.
std::size_t JournaledAction::RunSize(std::size_t first, std::size_t last) const {
  return held_[last - 1].start + held_[last - 1].size - held_[first].start;
}

// The old bytes of every run some of whose were not read during the action:
// read now, in one call per run and under the lock, the bytes the file holds
// just before it is written.
void JournaledAction::ReadOldBytes() {
  for (std::size_t first = 0; first < held_.size();) {
    const std::size_t last = RunEnd(first);
    const auto begin = held_.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = held_.begin() + static_cast<std::ptrdiff_t>(last);
    if (!std::all_of(begin, end, [](const HeldWrite& write) { return write.oldKnown; })) {
      const HeldWrite& head = held_[first];
      ReadWholeAt(*head.file, head.offset,
                  std::span(oldBytes_).subspan(head.start, RunSize(first, last)));
    }
    first = last;
  }
}

void JournaledAction::WriteJournal() {
  std::vector<const DbFile*> files;
  for (const HeldWrite& write : held_) {
    if (files.empty() || files.back() != write.file) files.push_back(write.file);
  }
  JournalStream journal(*journal_);
  journal.Bytes(AsBytes(kMagic));
  journal.Number(files.size(), 1);
  for (const DbFile* file : files) {
    journal.Number(file->Name().size(), 1);
    journal.Bytes(AsBytes(file->Name()));
    journal.Number(static_cast<std::uint64_t>(file->Length()), 4);
  }
  journal.Number(held_.size(), 4);
  std::size_t fileIndex = 0;
  for (const HeldWrite& write : held_) {
    if (files[fileIndex] != write.file) ++fileIndex;
    journal.Number(fileIndex, 1);
    journal.Number(static_cast<std::uint64_t>(write.offset), 4);
    journal.Number(write.size, 4);
    journal.Bytes(std::span(oldBytes_).subspan(write.start, write.size));
    journal.Bytes(std::span(bytes_).subspan(write.start, write.size));
  }
  journal.Finish();
  FlushDbFile(*journal_);
  journal_->written_ = false;
  FlushGameFolder(*platform_);
}

// One write for each run of adjacent ranges. `begun` counts the held writes
// whose bytes may have reached the file, each perhaps in part.
void JournaledAction::MakeHeldWrites(std::size_t& begun) {
  for (std::size_t first = 0; first < held_.size();) {
    const std::size_t last = RunEnd(first);
    const HeldWrite& head = held_[first];
    begun = last;
    try {
      WriteWholeAt(*head.file, head.offset,
                   std::span(bytes_).subspan(head.start, RunSize(first, last)));
    } catch (const DbError& error) {
      // A refusal comes before any byte of the run is written.
      if (error.Kind() != DbErrorKind::Platform) begun = first;
      throw;
    }
    first = last;
  }
  for (DbFile* file : files_) {
    if (!file->written_) continue;
    FlushDbFile(*file);
    file->written_ = false;  // durable already: closing needs no second flush
  }
}

// Puts back the first `begun` held writes; false when any range or flush
// failed. Past a failure it goes on, so that as little as possible is left.
bool JournaledAction::PutBack(std::size_t begun) {
  bool whole = true;
  for (std::size_t i = 0; i < begun; ++i) {
    const HeldWrite& write = held_[i];
    try {
      WriteWholeAt(*write.file, write.offset,
                   std::span(oldBytes_).subspan(write.start, write.size));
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
  oldBytes_.clear();
  RemoveJournalAndClose();
  FlushGameFolder(*platform_);
}

void JournaledAction::Commit() {
  if (held_.empty()) {
    Abandon();
    return;
  }
  try {
    // Each file's name must still lead to the file opened, or the writes
    // would go to one no one will read.
    for (const DbFile* file : files_) CheckStillNamed(*file);
    OrderHeldWrites();
    ReadOldBytes();
    WriteJournal();
  } catch (const DbError&) {
    // No game file was touched; a journal left behind would fail its
    // checksum or put back the bytes the files still hold.
    Detach();
    RemoveJournalIfYouCan(*platform_);
    journal_.reset();
    throw;
  }
  const std::optional<PendingEntry> entry = AppendToHistory();
  std::size_t begun = 0;
  try {
    MakeHeldWrites(begun);
  } catch (const DbError& error) {
    if (PutBack(begun)) {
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
  oldBytes_.clear();
  RemoveJournalAndClose();
  FlushGameFolder(*platform_);
  ConfirmInHistory(entry);
}

// The history's part of the commit (history.h tells the order). A history
// that cannot be written never stops the action: the outcome says why.
std::optional<PendingEntry> JournaledAction::AppendToHistory() {
  if (history_ == nullptr) return std::nullopt;
  if (history_->root.empty()) {
    historyOutcome_ = {HistoryKept::NotKept, 0,
                       "no folder for the history is known (neither XDG_STATE_HOME nor HOME, "
                       "nor LOCALAPPDATA on Windows, names one)",
                       {}};
    return std::nullopt;
  }
  try {
    std::vector<ChangedRange> written;
    for (const HeldWrite& write : held_) {
      const auto oldBytes = std::span(oldBytes_).subspan(write.start, write.size);
      const auto newBytes = std::span(bytes_).subspan(write.start, write.size);
      written.push_back({write.file->Name(), write.offset, {oldBytes.begin(), oldBytes.end()},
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

// The game's files that open, in kGameFiles' order: whose they are and how
// long, for what a journal beside them may be.
using GameFiles = std::array<std::optional<DbFile>, kMaxFiles>;

GameFiles OpenGameFiles(PlatformFiles& platform) {
  GameFiles found;
  for (std::size_t i = 0; i < kGameFiles.size(); ++i) {
    try {
      found[i].emplace(OpenDbFile(kGameFiles[i], platform));
    } catch (const DbError&) {
      // Not there or not usable: told, if a journal names it, when it is
      // opened for that.
    }
  }
  return found;
}

// Whether a journal of this owner may be put back: no one else may write it,
// and it is the running user's or the owner's of the game's files there. A
// journal another user could have made would write what they chose into
// files they may not write themselves.
bool IsTrusted(const FileOwner& journal, GameFiles& files, PlatformFiles& platform) {
  if (journal.othersMayWrite) return false;
  if (journal.user == platform.RunningUser()) return true;
  bool ownsThem = false;
  for (std::optional<DbFile>& game : files) {
    if (!game) continue;
    if (OwnerOf(*game).user != journal.user) return false;
    ownsThem = true;
  }
  return ownsThem;
}

enum class JournalStart { CutShort, ThisVersion, OtherVersion };

// What a journal's first bytes say it is: this version's, another's, or one
// whose magic never reached the disk (nothing at all, part of the magic, or
// a block the platform never wrote, which reads as NUL).
JournalStart StartOf(DbFile& journal) {
  std::array<std::uint8_t, kMagic.size()> start{};
  const auto head = std::span(start).first(
      static_cast<std::size_t>(std::min<std::int64_t>(journal.Length(), kMagic.size())));
  ReadWholeAt(journal, 0, head);
  if (std::equal(head.begin(), head.end(), kMagic.begin())) {
    return head.size() == kMagic.size() ? JournalStart::ThisVersion : JournalStart::CutShort;
  }
  if (std::ranges::all_of(head, [](std::uint8_t b) { return b == 0; })) return JournalStart::CutShort;
  return JournalStart::OtherVersion;
}

// The longest journal an action can write over the game's files as they
// are: each of their bytes in one range at most, held twice (old and new)
// behind the range's header, and the parts around the ranges.
std::int64_t LongestJournal(const GameFiles& files) {
  std::int64_t total = 0;
  for (const std::optional<DbFile>& game : files) {
    if (game) total += game->Length();
  }
  return kMaxFixedParts + total * (2 + kRangeHeaderSize);
}

// Removes a journal done with, durably, so that a power cut cannot bring it
// back to undo what a later action wrote over it. A removal the platform
// refuses is told in the report, the journal staying.
void RemoveDoneJournal(RecoveryReport& report, PlatformFiles& platform) {
  try {
    RemoveJournal(platform);
  } catch (const DbError& error) {
    report.journalNotRemoved = error.PlatformText();
    return;
  }
  FlushGameFolder(platform);
}

// The files a journal of this version names, opened by the names it gives
// (as the action found them), each as long as when the action read it; none,
// with the first other one named in `changed`, when any is missing or of
// another length. Throws the refusal of a file that cannot be used.
std::vector<DbFile> FilesNamed(const std::vector<JournalFile>& named, PlatformFiles& platform,
                               Access access, std::string& changed) {
  std::vector<DbFile> files;
  files.reserve(named.size());
  for (const JournalFile& file : named) {
    std::optional<DbFile> opened;
    try {
      opened.emplace(OpenDbFile(file.name, platform, access));
    } catch (const DbError& error) {
      if (error.Kind() != DbErrorKind::Missing) throw;
    }
    if (!opened || opened->Length() != file.length) {
      changed = file.name;
      return {};
    }
    files.push_back(std::move(*opened));
  }
  return files;
}

// Whether every byte of each range holds its old or its new value: not yet
// written, written, or a write torn between the two. The first file where a
// range holds anything else is named in `changed`.
bool RangesAreCurrent(std::span<const std::uint8_t> body, std::vector<JournalFile>& named,
                      std::vector<DbFile>& files, std::string& changed) {
  std::vector<std::uint8_t> held;
  (void)ReadJournalBody(body, named, [&](const JournalRange& range) {
    held.resize(range.oldBytes.size());
    ReadWholeAt(files[range.file], range.offset, held);
    for (std::size_t i = 0; i < held.size(); ++i) {
      if (held[i] != range.oldBytes[i] && held[i] != range.newBytes[i]) {
        changed = named[range.file].name;
        return false;
      }
    }
    return true;
  });
  return changed.empty();
}

// Whether any range holds other than its old bytes: something to put back.
bool AnythingToPutBack(std::span<const std::uint8_t> body, std::vector<JournalFile>& named,
                       std::vector<DbFile>& files) {
  bool found = false;
  std::vector<std::uint8_t> held;
  (void)ReadJournalBody(body, named, [&](const JournalRange& range) {
    held.resize(range.oldBytes.size());
    ReadWholeAt(files[range.file], range.offset, held);
    found = !std::ranges::equal(held, range.oldBytes);
    return !found;
  });
  return found;
}

}  // namespace

RecoveryReport RecoverInterruptedWrites(PlatformFiles& platform) {
  RecoveryReport report;
  const PathKind kind = KindOf(JournalFileName, platform);
  if (kind == PathKind::Missing) return report;
  if (kind != PathKind::Regular) {
    // Never opened: a FIFO would block, a link lead anywhere.
    report.outcome = RecoveryOutcome::NotRegularJournal;
    report.found = kind;
    return report;
  }
  std::optional<DbFile> journalFile;
  try {
    journalFile.emplace(OpenDbFile(JournalFileName, platform));
  } catch (const DbError& error) {
    if (error.Kind() == DbErrorKind::Missing) return report;  // removed meanwhile by another
    if (error.Kind() == DbErrorKind::TooLarge) {
      report.outcome = RecoveryOutcome::NotOurJournal;  // far past what an action writes
      return report;
    }
    if (error.Kind() != DbErrorKind::NotRegular && error.Kind() != DbErrorKind::Link) throw;
    report.outcome = RecoveryOutcome::NotRegularJournal;  // replaced meanwhile
    report.found = error.Kind() == DbErrorKind::Link ? PathKind::SymbolicLink : error.FoundKind();
    return report;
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
  GameFiles games = OpenGameFiles(platform);
  report.owner = OwnerOf(*journalFile);
  if (!IsTrusted(report.owner, games, platform)) {
    report.outcome = RecoveryOutcome::ForeignJournal;
    return report;
  }
  switch (StartOf(*journalFile)) {
    case JournalStart::CutShort:
      report.outcome = RecoveryOutcome::IncompleteJournalDeleted;
      RemoveDoneJournal(report, platform);
      return report;
    case JournalStart::OtherVersion:
      report.outcome = RecoveryOutcome::OtherVersion;
      return report;
    case JournalStart::ThisVersion:
      break;
  }
  // Not read at all when no action could have written it: its length alone
  // bounds what is read and allocated.
  if (journalFile->Length() > LongestJournal(games)) {
    report.outcome = RecoveryOutcome::NotOurJournal;
    return report;
  }
  std::vector<std::uint8_t> journal(static_cast<std::size_t>(journalFile->Length()));
  ReadWholeAt(*journalFile, 0, journal);
  const auto whole = std::span<const std::uint8_t>(journal);
  std::uint64_t checksum = 0;
  if (whole.size() < kMagic.size() + kChecksumSize ||
      !ByteReader(whole.last(kChecksumSize)).Number(kChecksumSize, checksum) ||
      checksum != Checksum(whole.first(whole.size() - kChecksumSize))) {
    report.outcome = RecoveryOutcome::IncompleteJournalDeleted;
    RemoveDoneJournal(report, platform);
    return report;
  }
  const auto body = whole.subspan(kMagic.size(), whole.size() - kMagic.size() - kChecksumSize);
  std::vector<JournalFile> named;
  if (!ReadJournalBody(body, named, [](const JournalRange&) { return true; })) {
    report.outcome = RecoveryOutcome::NotOurJournal;
    return report;
  }
  std::vector<DbFile> files = FilesNamed(named, platform, Access::Read, report.changedFile);
  if (files.empty() || !RangesAreCurrent(body, named, files, report.changedFile)) {
    report.outcome = RecoveryOutcome::FilesChanged;
    return report;
  }
  // Write access only when there is something to write: an action cut short
  // before its writes is recovered in a folder that cannot be written too.
  if (AnythingToPutBack(body, named, files)) {
    for (DbFile& file : files) CloseDbFile(file);
    files = FilesNamed(named, platform, Access::ReadWrite, report.changedFile);
    if (files.empty()) {
      report.outcome = RecoveryOutcome::FilesChanged;
      return report;
    }
  }
  for (const JournalFile& file : named) report.files.push_back({file.name});
  std::vector<std::uint8_t> held;
  (void)ReadJournalBody(body, named, [&](const JournalRange& range) {
    held.resize(range.oldBytes.size());
    ReadWholeAt(files[range.file], range.offset, held);
    if (!std::ranges::equal(held, range.oldBytes)) {
      WriteWholeAt(files[range.file], range.offset, range.oldBytes);
    }
    ++report.files[range.file].writesPutBack;
    return true;
  });
  for (DbFile& file : files) CloseDbFile(file);
  report.outcome = RecoveryOutcome::PutBack;
  RemoveDoneJournal(report, platform);
  return report;
}

}  // namespace gamedb
