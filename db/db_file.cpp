// SPDX-License-Identifier: GPL-3.0-or-later
#include "db_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <utility>

#include "file_io.h"
#include "journal.h"
#include "utf8_path.h"

namespace gamedb {

namespace fs = std::filesystem;

namespace {

// The folder an error names: the one given, or else the current directory.
std::string FolderNamed(const std::string& folder) {
  if (!folder.empty()) return folder;
  return CurrentDirectory();
}

}  // namespace

// Falls out of the switch for Other, and also for a number outside the enum, which KindOf could
// bring in by casting what the platform layer returned; both get the general wording.
const char* PathKindText(PathKind kind) {
  switch (kind) {
    case PathKind::Missing:
      return "nothing";
    case PathKind::Regular:
      return "a regular file";
    case PathKind::Directory:
      return "a folder";
    case PathKind::SymbolicLink:
      return "a symbolic link";
    case PathKind::Fifo:
      return "a FIFO (named pipe)";
    case PathKind::Socket:
      return "a socket";
    case PathKind::Device:
      return "a device";
    case PathKind::Other:
      break;
  }
  return "not a regular file";
}

namespace {

// Text for the kinds the layer decides itself. ReadRefused, WriteRefused and Platform give an
// empty text here, because they come with an errno value and belong to the constructors that take
// one.
std::string RefusalText(DbErrorKind kind, PathKind found) {
  switch (kind) {
    case DbErrorKind::Missing:
      return PlatformErrorText(ENOENT);
    case DbErrorKind::Link:
      return "a symbolic link that leads nowhere or out of the folder";
    case DbErrorKind::NotRegular:
      // The platform's own text where it has one that says what was found.
      if (found == PathKind::Directory) return PlatformErrorText(EISDIR);
      return std::string("not a regular file but ") + PathKindText(found);
    case DbErrorKind::TooLarge:
      return "2 GiB or more, past what 32-bit positions reach";
    case DbErrorKind::Shortened:
      return "shorter than when it was opened";
    case DbErrorKind::JournalPending:
      return "the journal of another program's change in progress";
    case DbErrorKind::JournalLeft:
      return "the journal of an interrupted action, not put back";
    case DbErrorKind::Replaced:
      return "replaced by another file since it was opened";
    case DbErrorKind::ReadRefused:
    case DbErrorKind::WriteRefused:
    case DbErrorKind::Platform:
      break;
  }
  return {};
}

// Link, Shortened and Replaced have no errno value that fits and give 0, so a caller has to tell
// refusals apart by Kind() and not by the code.
int NearestErrorCode(DbErrorKind kind, PathKind found) {
  switch (kind) {
    case DbErrorKind::NotRegular:
      return found == PathKind::Directory ? EISDIR : 0;
    case DbErrorKind::Missing:
      return ENOENT;
    case DbErrorKind::TooLarge:
      return EFBIG;
    case DbErrorKind::JournalPending:
    case DbErrorKind::JournalLeft:
      return EEXIST;
    default:
      return 0;
  }
}

}  // namespace

// The base class is initialized before the members, so the message is built from fileName while it
// still holds its text; only then is it moved into fileName_.
DbError::DbError(std::string fileName, int error, const std::string& folder)
    : std::runtime_error(fileName + ": " + PlatformErrorText(error)),
      kind_(DbErrorKind::Platform),
      fileName_(std::move(fileName)),
      folder_(FolderNamed(folder)),
      platformText_(PlatformErrorText(error)),
      error_(error),
      found_(PathKind::Regular) {}

DbError::DbError(DbErrorKind kind, std::string fileName, PathKind found,
                 const std::string& folder)
    : std::runtime_error(fileName + ": " + RefusalText(kind, found)),
      kind_(kind),
      fileName_(std::move(fileName)),
      folder_(FolderNamed(folder)),
      platformText_(RefusalText(kind, found)),
      error_(NearestErrorCode(kind, found)),
      found_(found) {}

// Keeps the refusal's kind while the text and code come from the errno value, so a caller can see
// both that access was refused and the platform's reason.
DbError::DbError(DbErrorKind kind, std::string fileName, int error, const std::string& folder)
    : std::runtime_error(fileName + ": " + PlatformErrorText(error)),
      kind_(kind),
      fileName_(std::move(fileName)),
      folder_(FolderNamed(folder)),
      platformText_(PlatformErrorText(error)),
      error_(error),
      found_(PathKind::Regular) {}

// Takes over the handle, which the destructor will close. Only the address of `files` is kept, so
// that object must outlive this one.
DbFile::DbFile(PlatformFiles& files, std::string name, int handle, std::int64_t length)
    : files_(&files),
      name_(std::move(name)),
      folder_(files.Folder()),
      handle_(handle),
      length_(length) {}

// Leaves the other object with handle -1 and no action, so its destructor closes nothing and the
// handle has one owner at a time.
DbFile::DbFile(DbFile&& other) noexcept
    : files_(other.files_),
      name_(std::move(other.name_)),
      folder_(std::move(other.folder_)),
      handle_(std::exchange(other.handle_, -1)),
      length_(other.length_),
      openedPath_(std::move(other.openedPath_)),
      written_(other.written_),
      grown_(other.grown_),
      action_(std::exchange(other.action_, nullptr)),
      actionsJoined_(other.actionsJoined_) {
  // The action knows its files by address, and this file now lives at a new one. The constructor
  // is noexcept, so an exception from Rebind would end the program.
  if (action_ != nullptr) action_->Rebind(other, *this);
}

DbFile::~DbFile() {
  // A negative handle means closed already or moved away. The result of the close is dropped
  // because a destructor may run while another exception is unwinding.
  if (handle_ >= 0) (void)files_->Close(handle_);
}

// A call's value is either negative, with the errno value beside it, or the number of a PathKind.
PathKind KindOf(const std::string& name, PlatformFiles& files) {
  const CallResult kind = Retrying([&] { return files.KindOf(name); });
  if (kind.value < 0) throw DbError(name, kind.error, files.Folder());
  return static_cast<PathKind>(kind.value);
}

// Folds only A to Z, by adding 32: 'A' is 65 and becomes 97, 'a'. The bytes of non-ASCII UTF-8
// letters fall outside that range and must match exactly, and names of different lengths are never
// equal.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(x) == lower(y);
  });
}

namespace {

// The folder of `files` as a path to list and resolve.
fs::path FolderPath(const PlatformFiles& files) {
  const std::string folder = files.Folder();
  // An empty path can be neither listed nor resolved, so the current directory is spelled as a
  // dot.
  return folder.empty() ? fs::path(".") : PathFromUtf8(folder);
}

// The name of the file of the folder to open for a bare name, and what bears
// it: the name itself when something does, else the first (in name order)
// whose name differs only in case; Missing when neither exists.
std::string ResolveName(std::string_view bareName, PlatformFiles& files, PathKind& kind) {
  const std::string exact{bareName};
  kind = KindOf(exact, files);
  // Whatever bears the exact name ends the search, even a folder: CheckedPath then refuses it,
  // rather than a file whose name differs in case being opened in its place.
  if (kind != PathKind::Missing) return exact;
  std::error_code error;
  std::string found;
  // With the error argument, a folder that cannot be opened gives an empty listing instead of an
  // exception, and the search ends as Missing below.
  for (const auto& entry : fs::directory_iterator(FolderPath(files), error)) {
    const std::string name = Utf8FromPath(entry.path().filename());
    // Listing order is unspecified, so the smallest name is kept to make the choice repeatable.
    // For data.db, with both Data.db and DATA.DB present, DATA.DB wins, since 'A' (65) sorts
    // before 'a' (97).
    if (EqualIgnoringAsciiCase(name, bareName) && (found.empty() || name < found)) found = name;
  }
  if (found.empty()) throw DbError(DbErrorKind::Missing, exact, PathKind::Regular, files.Folder());
  kind = KindOf(found, files);
  return found;
}

// The path to open for a name of the folder: the name of a regular file, or
// the target of a symbolic link to one in the same folder. Anything else is
// refused, so that nothing is read or written where the user cannot see.
std::string CheckedPath(const std::string& name, PathKind kind, PlatformFiles& files) {
  if (kind == PathKind::Regular) return name;
  if (kind != PathKind::SymbolicLink) {
    // Missing can still arrive here: ResolveName asks for the kind again after the listing, and
    // the entry may have gone in between.
    throw DbError(kind == PathKind::Missing ? DbErrorKind::Missing : DbErrorKind::NotRegular,
                  name, kind, files.Folder());
  }
  std::error_code targetError;
  std::error_code folderError;
  // Both paths are made absolute and free of links, so that their folders can be compared as plain
  // paths. A link that dangles or runs in a circle fails here and is refused as Link.
  const fs::path target = fs::canonical(FolderPath(files) / PathFromUtf8(name), targetError);
  const fs::path folder = fs::canonical(FolderPath(files), folderError);
  // The target must lie directly in the folder. For the folder /games/a, both /games/b/x and
  // /games/a/sub/x are refused, their parents being /games/b and /games/a/sub.
  if (targetError || folderError || target.parent_path() != folder) {
    throw DbError(DbErrorKind::Link, name, kind, files.Folder());
  }
  // The link may lead to a folder or a device in the same place, so the target's own kind is
  // checked and is the one the error carries.
  const PathKind targetKind = KindOf(Utf8FromPath(target), files);
  if (targetKind != PathKind::Regular) {
    throw DbError(DbErrorKind::NotRegular, name, targetKind, files.Folder());
  }
  return Utf8FromPath(target);
}

// Whether `size` bytes at the position lie wholly inside a file of `length`.
bool InsideFile(Position position, std::size_t size, std::int64_t length) {
  const std::int64_t offset = ByteOffset(position);
  // Compares with the room left after the offset. In a file of 100 bytes, 20 bytes fit at 80 (20
  // <= 20) but not at 81 (20 <= 19). An offset past the end leaves negative room and fails too.
  return offset >= 0 && static_cast<std::int64_t>(size) <= length - offset;
}

}  // namespace

// Finds the name, checks what stands under it, and only then opens it. Errors carry the name found
// in the folder, not the path of a link's target.
DbFile OpenDbFile(std::string_view bareName, PlatformFiles& files, Access access) {
  PathKind kind = PathKind::Missing;
  const std::string name = ResolveName(bareName, files, kind);
  const std::string path = CheckedPath(name, kind, files);
  const CallResult opened = Retrying([&] { return files.Open(path, access); });
  if (opened.value < 0) {
    if (!IsAccessRefusal(opened.error)) throw DbError(name, opened.error, files.Folder());
    const DbErrorKind refused =
        access == Access::ReadWrite ? DbErrorKind::WriteRefused : DbErrorKind::ReadRefused;
    throw DbError(refused, name, opened.error, files.Folder());
  }
  // From here the handle has an owner, so each throw below closes it. The length stays 0 until the
  // size is known.
  DbFile file(files, name, static_cast<int>(opened.value), 0);
  file.openedPath_ = path;
  const CallResult size = Retrying([&] { return files.Size(file.handle_); });
  if (size.value < 0) throw DbError(name, size.error, file.folder_);  // the destructor closes it
  // The limit is 2147483648 itself, so the longest file accepted has 2147483647 bytes.
  if (size.value >= MaxFileLength) {
    throw DbError(DbErrorKind::TooLarge, name, PathKind::Regular, file.folder_);
  }
  file.length_ = size.value;
  return file;
}

namespace {

// Asks by handle, so the answer is about the open file itself, whatever its name leads to by now.
FileIdentity IdentityOf(PlatformFiles& files, int handle, const std::string& name,
                        const std::string& folder) {
  FileIdentity identity;
  const CallResult known = Retrying([&] { return files.IdentityOf(handle, identity); });
  if (known.value < 0) throw DbError(name, known.error, folder);
  return identity;
}

}  // namespace

FileIdentity IdentityOfFolder(PlatformFiles& files) {
  FileIdentity identity;
  const CallResult known = Retrying([&] { return files.FolderIdentity(".", identity); });
  if (known.value < 0) throw DbError(".", known.error, files.Folder());
  return identity;
}

void CheckSameFolder(PlatformFiles& files, const FileIdentity& listed, const std::string& file) {
  FileIdentity now;
  const CallResult known = Retrying([&] { return files.FolderIdentity(".", now); });
  // A folder that cannot be identified any more counts as replaced; the platform's error is not
  // passed on.
  if (known.value < 0 || now != listed) {
    throw DbError(DbErrorKind::Replaced, file, PathKind::Regular, files.Folder());
  }
}

void CheckStillNamed(const DbFile& file) {
  const FileIdentity opened = IdentityOf(*file.files_, file.handle_, file.name_, file.folder_);
  // The name opened afresh, read-only: it asks nothing the action's own open
  // did not. A name that leads nowhere now, or to anything but a regular
  // file, is as replaced.
  const CallResult again =
      Retrying([&] { return file.files_->Open(file.openedPath_, Access::Read); });
  if (again.value < 0) {
    // The open may have failed for a reason that has nothing to do with the name. If a regular
    // file still stands there, the platform's error is reported; otherwise the name has lost its
    // file.
    if (KindOf(file.openedPath_, *file.files_) == PathKind::Regular) {
      throw DbError(file.name_, again.error, file.folder_);
    }
    throw DbError(DbErrorKind::Replaced, file.name_, PathKind::Regular, file.folder_);
  }
  // Held in a DbFile so that the second handle is closed even if IdentityOf throws. Nothing is
  // written through it, so closing it flushes nothing.
  DbFile named(*file.files_, file.name_, static_cast<int>(again.value), 0);
  const FileIdentity now = IdentityOf(*file.files_, named.handle_, file.name_, file.folder_);
  CloseDbFile(named);
  if (now != opened) {
    throw DbError(DbErrorKind::Replaced, file.name_, PathKind::Regular, file.folder_);
  }
}

// Takes the handle as an argument because CloseDbFile has already set handle_ to -1 when it calls
// this.
CallResult DbFile::FlushWrites(int handle) {
  // A game file's writes never change its length: its data is all there is
  // to make durable. The journal grows from nothing, and needs its length too.
  return Retrying([&] { return grown_ ? files_->Flush(handle) : files_->FlushData(handle); });
}

// Flushes whether or not anything was written, and leaves written_ set, so CloseDbFile will flush
// once more.
void FlushDbFile(DbFile& file) {
  const CallResult flushed = file.FlushWrites(file.handle_);
  if (flushed.value < 0) throw DbError(file.name_, flushed.error, file.folder_);
}

// A value that is not negative is a LockState for the caller to examine; only a failed call
// throws.
LockState LockExclusive(DbFile& file) {
  const CallResult locked = Retrying([&] { return file.files_->LockExclusive(file.handle_); });
  if (locked.value < 0) throw DbError(file.name_, locked.error);
  return static_cast<LockState>(locked.value);
}

FileOwner OwnerOf(DbFile& file) {
  FileOwner owner;
  const CallResult asked = Retrying([&] { return file.files_->OwnerOf(file.handle_, owner); });
  if (asked.value < 0) throw DbError(file.name_, asked.error, file.folder_);
  return owner;
}

void CloseDbFile(DbFile& file) {
  if (file.handle_ < 0) return;
  // Given up before anything can throw, so neither the destructor nor a second call closes the
  // handle again.
  const int handle = std::exchange(file.handle_, -1);
  CallResult flushed{0, 0};
  if (file.written_) flushed = file.FlushWrites(handle);
  // A close interrupted on this platform has still closed the handle: never
  // retry it, and, the writes being flushed already, nothing was lost.
  const CallResult closed = file.files_->Close(handle);
  // Thrown only now, after the close, so that a failed flush does not leave the handle open. When
  // both fail, the flush error is the one reported.
  if (flushed.value < 0) throw DbError(file.name_, flushed.error, file.folder_);
  if (closed.value < 0 && closed.error != EINTR) {
    throw DbError(file.name_, closed.error, file.folder_);
  }
}

namespace {

DbError Shortened(const DbFile& file) {
  return DbError(DbErrorKind::Shortened, file.Name(), PathKind::Regular, file.Folder());
}

}  // namespace

// Repeats until the span is full, since one call may bring fewer bytes: if 60 of 100 arrive, the
// next call asks for 40 at offset + 60. It does not compare with length_; reaching the end of the
// file early is reported as Shortened.
void ReadWholeAt(DbFile& file, std::int64_t offset, std::span<std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const CallResult read = Retrying([&] {
      return file.files_->ReadAt(file.handle_, bytes.data() + done, bytes.size() - done,
                                 offset + static_cast<std::int64_t>(done));
    });
    if (read.value < 0) throw DbError(file.name_, read.error, file.folder_);
    if (read.value == 0) throw Shortened(file);
    done += static_cast<std::size_t>(read.value);
  }
}

// Reads the file itself and does not consult the action, so a write still held there does not show
// in the record.
bool ReadRecordAt(DbFile& file, Position position, std::span<std::uint8_t> record) {
  if (!InsideFile(position, record.size(), file.length_)) return false;
  ReadWholeAt(file, ByteOffset(position), record);
  return true;
}

// Rounds down to whole records: at 100 bytes each, 65536 / 100 gives 655 records, or 65500 bytes.
// A record larger than the target gives 0, raised to 1. The record size must not be 0, as it is
// the divisor.
RecordBlock::RecordBlock(std::size_t recordSize)
    : bytes_(std::max<std::size_t>(1, TargetBytes / recordSize) * recordSize) {}

bool RecordBlock::Read(DbFile& file, Position position, std::span<std::uint8_t> record) {
  if (!InsideFile(position, record.size(), file.length_)) return false;
  const std::int64_t offset = ByteOffset(position);
  const auto size = static_cast<std::int64_t>(record.size());
  // The record must lie wholly in the block. With 500 bytes held from offset 1000, a 100-byte
  // record at 1400 is served from memory and one at 1401 causes a new read. After Forget nothing
  // is held, so the file is read again.
  if (offset < offset_ || offset + size > offset_ + static_cast<std::int64_t>(held_)) {
    // From this record on, as many whole records as the block takes, never
    // past the last whole one the file had when it was opened (its tail is
    // never read); a file ending sooner ends the read.
    const std::int64_t wholeRecords = (file.length_ - offset) / size * size;
    const auto wanted = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(bytes_.size()), wholeRecords));
    offset_ = offset;
    // Cleared before reading, and raised only as bytes arrive, so that after an exception offset_
    // and held_ still describe what the block really contains.
    held_ = 0;
    // Marks the block with the action it was read under, for ReadDuringAction to compare later.
    readInAction_ = file.action_ != nullptr;
    readInActionNumber_ = file.actionsJoined_;
    while (held_ < wanted) {
      const CallResult read = Retrying([&] {
        return file.files_->ReadAt(file.handle_, bytes_.data() + held_, wanted - held_,
                                   offset + static_cast<std::int64_t>(held_));
      });
      if (read.value < 0) throw DbError(file.name_, read.error, file.folder_);
      if (read.value == 0) break;
      held_ += static_cast<std::size_t>(read.value);
    }
    // Only the record asked for must be complete. If the file ended later in the block, the
    // records before that point are still handed out, and the first one missing is refused at its
    // own Read.
    if (static_cast<std::int64_t>(held_) < size) throw Shortened(file);
  }
  std::memcpy(record.data(), bytes_.data() + (offset - offset_), record.size());
  return true;
}

void WriteWholeAt(DbFile& file, std::int64_t offset, std::span<const std::uint8_t> bytes) {
  // The size is asked of the platform before each write, because another program may have cut the
  // file since it was opened.
  const CallResult size = Retrying([&] { return file.files_->Size(file.handle_); });
  if (size.value < 0) throw DbError(file.name_, size.error, file.folder_);
  if (size.value < file.length_) throw Shortened(file);
  // Set before the first byte goes out, so that a write that fails halfway is still flushed at
  // close.
  file.written_ = true;
  if (offset + static_cast<std::int64_t>(bytes.size()) > file.length_) file.grown_ = true;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const CallResult written = Retrying([&] {
      return file.files_->WriteAt(file.handle_, bytes.data() + done, bytes.size() - done,
                                  offset + static_cast<std::int64_t>(done));
    });
    if (written.value < 0) throw DbError(file.name_, written.error, file.folder_);
    if (written.value == 0) throw DbError(file.name_, EIO, file.folder_);  // no progress: never spin
    done += static_cast<std::size_t>(written.value);
  }
}

std::span<const std::uint8_t> RecordBlock::ReadDuringAction(const DbFile& file, Position position,
                                                            std::size_t size) const {
  const std::int64_t offset = ByteOffset(position);
  // Having an action both then and now is not enough: the file may have left one and joined
  // another in between, and the number tells them apart.
  const bool sameAction = readInAction_ && file.action_ != nullptr &&
                          file.actionsJoined_ == readInActionNumber_;
  if (!sameAction || offset < offset_ ||
      offset + static_cast<std::int64_t>(size) > offset_ + static_cast<std::int64_t>(held_)) {
    return {};
  }
  return std::span(bytes_).subspan(static_cast<std::size_t>(offset - offset_), size);
}

void ExpectWrites(DbFile& file, std::int64_t bytes) {
  // Without an action there is nothing to make room in, and a count of zero or less asks for none.
  if (file.action_ != nullptr && bytes > 0) file.action_->MakeRoom(static_cast<std::size_t>(bytes));
}

WriteResult WriteBytesAt(DbFile& file, Position position, std::span<const std::uint8_t> bytes) {
  return WriteRecordOver(file, position, bytes, {});
}

WriteResult WriteRecordOver(DbFile& file, Position position, std::span<const std::uint8_t> record,
                            std::span<const std::uint8_t> asRead) {
  // Checked before the write is handed to the action, so the caller learns of BeyondEnd at once
  // and not at commit.
  if (!InsideFile(position, record.size(), file.length_)) return WriteResult::BeyondEnd;
  if (file.action_ != nullptr) {
    file.action_->Hold(file, ByteOffset(position), record, asRead);
  } else {
    WriteWholeAt(file, ByteOffset(position), record);
  }
  return WriteResult::Written;
}

bool NextRecordPosition(Position p, std::size_t size, Position& next) {
  // Added in 64 bits, where the sum cannot overflow: 2147483600 + 100 is 2147483700, past the
  // limit of 2147483647, so the answer is false and `next` is left alone. As p is a copy, `next`
  // may be the caller's same variable, as it is in ScanRecordsInto.
  const std::int64_t value = std::int64_t{p.value} + static_cast<std::int64_t>(size);
  if (value > std::numeric_limits<std::int32_t>::max()) return false;
  next = Position{static_cast<std::int32_t>(value)};
  return true;
}

}  // namespace gamedb
