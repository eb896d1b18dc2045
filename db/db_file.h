// SPDX-License-Identifier: GPL-3.0-or-later
// One open database file, and the record reads, writes and scans over it.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform_files.h"
#include "record.h"

namespace gamedb {

class JournaledAction;

// Why a database file could not be used. Platform: the platform reported a
// failure. The others are the layer's own refusals, each told apart so that a
// window can say what it found.
enum class DbErrorKind {
  Platform,
  Missing,         // no file of that name in the folder; nothing is created
  Link,            // a symbolic link that leads nowhere or out of the folder
  NotRegular,      // a folder, FIFO, socket or device: FoundKind() says which
  TooLarge,        // 2 GiB or more: past what a 32-bit position reaches
  Shortened,       // shorter than when it was opened: cut or replaced meanwhile
  JournalPending,  // another program's action holds the folder's journal: it is changing the files
  JournalLeft,     // a journal no program holds: an interrupted action's, not put back
  Replaced,        // its name leads to another file than the one the action opened
  ReadRefused,     // the platform refused to open it for reading: PlatformText() says why
  WriteRefused     // the platform refused write access to it (or to make the journal
                   // beside it), before anything was written: PlatformText() says why
};

// A database file that could not be used: its name, the folder it was looked
// for in, and why. The layer never shows it; the program does.
class DbError : public std::runtime_error {
 public:
  // A failure the platform reported, with its errno value. An empty folder
  // is the current directory.
  DbError(std::string fileName, int error, const std::string& folder = {});
  // One of the layer's refusals (any kind but Platform).
  DbError(DbErrorKind kind, std::string fileName, PathKind found = PathKind::Regular,
          const std::string& folder = {});
  // A refusal the platform gave (ReadRefused, WriteRefused), with its errno
  // value, whose text it carries.
  DbError(DbErrorKind kind, std::string fileName, int error, const std::string& folder);

  [[nodiscard]] DbErrorKind Kind() const { return kind_; }
  [[nodiscard]] const std::string& FileName() const { return fileName_; }
  // The folder the file was looked for in, as an absolute path.
  [[nodiscard]] const std::string& Folder() const { return folder_; }
  // The platform's own text; for a refusal, a plain description of it.
  [[nodiscard]] const std::string& PlatformText() const { return platformText_; }
  // The errno value; for a refusal, the nearest one (ENOENT for Missing).
  [[nodiscard]] int ErrorCode() const { return error_; }
  // What stands under the name, for NotRegular.
  [[nodiscard]] PathKind FoundKind() const { return found_; }

 private:
  DbErrorKind kind_;
  std::string fileName_;
  std::string folder_;
  std::string platformText_;
  int error_;
  PathKind found_;
};

// What stands under a name, in a few words: "a folder", "a FIFO (named pipe)".
[[nodiscard]] const char* PathKindText(PathKind kind);

// The largest length a database file may have: every byte's position fits
// in 32 bits.
inline constexpr std::int64_t MaxFileLength = std::int64_t{1} << 31;

enum class WriteResult { Written, BeyondEnd };

// Owns one open file. Closing it through CloseDbFile flushes it to disk and
// reports a failure; the destructor only closes, for the paths where an
// exception is already on its way.
class DbFile {
 public:
  DbFile(PlatformFiles& files, std::string name, int handle, std::int64_t length);
  DbFile(DbFile&& other) noexcept;
  DbFile& operator=(DbFile&&) = delete;
  DbFile(const DbFile&) = delete;
  DbFile& operator=(const DbFile&) = delete;
  ~DbFile();

  [[nodiscard]] const std::string& Name() const { return name_; }
  // The folder it was opened in, absolute; empty for the current directory.
  [[nodiscard]] const std::string& Folder() const { return folder_; }
  [[nodiscard]] std::int64_t Length() const { return length_; }
  [[nodiscard]] bool IsOpen() const { return handle_ >= 0; }

 private:
  friend DbFile OpenDbFile(std::string_view, PlatformFiles&, Access);
  friend void CheckStillNamed(const DbFile&);
  friend bool ReadRecordAt(DbFile&, Position, std::span<std::uint8_t>);
  friend WriteResult WriteRecordOver(DbFile&, Position, std::span<const std::uint8_t>,
                                     std::span<const std::uint8_t>);
  friend void ExpectWrites(DbFile&, std::int64_t);
  friend void CloseDbFile(DbFile&);
  friend class JournaledAction;
  friend void WriteWholeAt(DbFile&, std::int64_t, std::span<const std::uint8_t>);
  friend void ReadWholeAt(DbFile&, std::int64_t, std::span<std::uint8_t>);
  friend class RecordBlock;
  friend void FlushDbFile(DbFile&);
  friend LockState LockExclusive(DbFile&);
  friend FileOwner OwnerOf(DbFile&);

  // fsync for a file written past its opened length, fdatasync otherwise.
  CallResult FlushWrites(int handle);

  PlatformFiles* files_;
  std::string name_;
  std::string folder_;
  int handle_;
  std::int64_t length_;
  std::string openedPath_;  // the path it was opened by: its name, or a link's target
  bool written_ = false;  // only a file written through needs a flush to disk
  bool grown_ = false;    // written past its length when opened (the journal)
  JournaledAction* action_ = nullptr;  // holds the writes until it commits
  std::uint64_t actionsJoined_ = 0;    // tells one action's reads from another's
};

// Opens a file of the folder of `files` (the current directory unless they
// are FolderFiles) by its bare name, for `access`: only an action that writes
// the file asks for ReadWrite. A file whose
// name differs only in case is opened when there is no exact match (a game
// folder copied from a platform that ignores case). Never creates and never
// truncates. Throws DbError: Missing when neither exists; Link for a symbolic
// link that dangles or leads out of the folder (one to a file of the folder
// is followed); NotRegular for anything but a regular file; TooLarge from
// MaxFileLength on; ReadRefused or WriteRefused when the platform refuses
// the access asked (IsAccessRefusal); Platform for the rest.
[[nodiscard]] DbFile OpenDbFile(std::string_view bareName,
                                PlatformFiles& files = RealPlatformFiles(),
                                Access access = Access::Read);

// The folder of `files` (the current directory unless they are FolderFiles)
// as the platform identifies it; DbError when it cannot tell.
[[nodiscard]] FileIdentity IdentityOfFolder(PlatformFiles& files);

// Throws DbError Replaced, naming the file, when the folder of `files` is no
// longer the one identified as `listed`: replaced by another (or by a link to
// another) since a listing was read from it.
void CheckSameFolder(PlatformFiles& files, const FileIdentity& listed, const std::string& file);

// Throws DbError Replaced when the file's name in its folder no longer leads
// to the file it opened (renamed over, or its folder replaced, since): a
// write through it would go where no one looks.
void CheckStillNamed(const DbFile& file);

// Flushes every write to disk and closes. Throws DbError on failure; the file
// is closed either way.
void CloseDbFile(DbFile& file);

// Reads record.size() bytes at the position. False, nothing read, when they
// do not all lie inside the file as it was opened; DbError Shortened when
// the file has since become shorter.
[[nodiscard]] bool ReadRecordAt(DbFile& file, Position position, std::span<std::uint8_t> record);

// Writes the bytes at the position, whole; BeyondEnd, nothing written, when
// they do not all lie inside the file. A file never grows or shrinks: its
// length is checked before every write (DbError Shortened). A file in a
// JournaledAction only has the write held until the action commits.
[[nodiscard]] WriteResult WriteBytesAt(DbFile& file, Position position,
                                       std::span<const std::uint8_t> bytes);
// WriteBytesAt over bytes the caller read from the same place during the
// file's action (`asRead`; empty when it did not): the action's journal
// takes them for the old bytes instead of reading them again at commit.
[[nodiscard]] WriteResult WriteRecordOver(DbFile& file, Position position,
                                          std::span<const std::uint8_t> record,
                                          std::span<const std::uint8_t> asRead);
[[nodiscard]] inline WriteResult WriteRecordAt(DbFile& file, Position position,
                                               std::span<const std::uint8_t> record) {
  return WriteBytesAt(file, position, record);
}

// A visitor's answer. NextAfresh goes on like Next, and tells that the
// visit let other operations run (a yield), any of which may have written to
// the file: the next record is read from the file itself.
enum class ScanStep { Next, Stop, WriteNext, WriteStop, NextAfresh };
enum class ScanOutcome { StoppedAt, ReachedEnd };

struct ScanResult {
  ScanOutcome outcome = ScanOutcome::ReachedEnd;
  Position position{};  // the record stopped on, for StoppedAt
  friend bool operator==(const ScanResult&, const ScanResult&) = default;
};

// A hint that up to `bytes` more may be written to the file during its
// action: the action makes room for them once instead of as they come.
void ExpectWrites(DbFile& file, std::int64_t bytes);

// The position after a record of `size` at p, or none past the 32-bit range.
[[nodiscard]] bool NextRecordPosition(Position p, std::size_t size, Position& next);

// The records of a scan, read a block at a time: one read call brings in
// many records, which are handed out one by one exactly as reading each at
// its position would: the same bytes, the same end (the file's length when it
// was opened), the same refusal of a file found shorter (DbError Shortened,
// at the first record the file no longer holds). What another operation
// writes meanwhile is seen from the next read of the file: a scan makes one
// after every visit that let other operations run (NextAfresh).
class RecordBlock {
 public:
  // About this many bytes are read at a time: whole records, at least one.
  static constexpr std::size_t TargetBytes = 64 * 1024;

  explicit RecordBlock(std::size_t recordSize);
  // Reads the record at the position into `record` (of the record size);
  // false, nothing read, when it does not lie inside the file as opened.
  [[nodiscard]] bool Read(DbFile& file, Position position, std::span<std::uint8_t> record);
  // The next Read reads from the file itself.
  void Forget() { held_ = 0; }
  // The bytes of the record at the position, of `size`, as the file held
  // them when the block was read, if that was during the file's current
  // action; empty otherwise. Valid until the next Read.
  [[nodiscard]] std::span<const std::uint8_t> ReadDuringAction(const DbFile& file,
                                                               Position position,
                                                               std::size_t size) const;

 private:
  std::vector<std::uint8_t> bytes_;
  std::int64_t offset_ = 0;  // where in the file bytes_ was read from
  std::size_t held_ = 0;     // how many bytes of it the read brought
  bool readInAction_ = false;
  std::uint64_t readInActionNumber_ = 0;  // the file's actionsJoined_ then
};

// Visits every complete record from `start` in file order, reading each into
// `record` (whose size is the record size) and calling visit(position). The
// visitor may change `record`; WriteNext and WriteStop write it back at its
// own position (behind the block: the records ahead are not touched).
template <class Visitor>
ScanResult ScanRecordsInto(DbFile& file, Position start, std::span<std::uint8_t> record,
                           Visitor&& visit) {
  RecordBlock block(record.size());
  bool writing = false;
  for (Position p = start;;) {
    if (!block.Read(file, p, record)) return {ScanOutcome::ReachedEnd, {}};
    const ScanStep step = visit(p);
    if (step == ScanStep::WriteNext && !writing) {
      writing = true;  // a scan that writes one record goes on writing the next, as a rule
      ExpectWrites(file, file.Length() - ByteOffset(p));
    }
    if (step == ScanStep::WriteNext || step == ScanStep::WriteStop) {
      // The record was read whole from this position, so it fits there.
      (void)WriteRecordOver(file, p, record, block.ReadDuringAction(file, p, record.size()));
    }
    if (step == ScanStep::Stop || step == ScanStep::WriteStop) {
      return {ScanOutcome::StoppedAt, p};
    }
    if (step == ScanStep::NextAfresh) block.Forget();
    if (!NextRecordPosition(p, record.size(), p)) return {ScanOutcome::ReachedEnd, {}};
  }
}

// The scan with a buffer of its own; the visitor is given the record's bytes
// and its position.
template <class Visitor>
ScanResult ScanRecords(DbFile& file, Position start, std::size_t recordSize, Visitor&& visit) {
  std::vector<std::uint8_t> record(recordSize);
  return ScanRecordsInto(file, start, record,
                         [&](Position p) { return visit(std::span<std::uint8_t>(record), p); });
}

}  // namespace gamedb
