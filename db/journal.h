// SPDX-License-Identifier: GPL-3.0-or-later
// All-or-nothing writing actions, in the manner of SQLite's rollback journal.
//
// An action creates its journal, a file beside the game's files readable and
// writable by its owner only, and locks it (an advisory lock, held until the
// journal's name is gone) when it starts; its writes are held in memory until
// it commits. Commit then puts into the journal each file's length and, for
// every range it will write, the old bytes and the new ones, with a checksum
// over the whole, and flushes it and the folder; then it makes the writes
// (one call for each run of adjacent ranges) and flushes each file; then it
// deletes the journal and flushes the folder again. The lock keeps another program's action from running meanwhile and
// its recovery from undoing a commit in progress. A crash at any point leaves
// either no journal (files as before, or as after) or a complete journal (put
// back by RecoverInterruptedWrites, files as before), or one empty or failing
// its checksum (never complete, so no game file was touched yet: it is
// deleted).
//
// A journal is put back only when it is ours and current: owned by the user
// running the program or the owner of the game's files and writable by no
// one else, of this version, naming only the game's files, and each of its
// ranges holding the old bytes, the new ones or a mix of the two (a write
// torn by a power cut). Anything else is left alone and told.
//
//   gamedb::DbFile file = gamedb::OpenDbFile(gamedb::PlayerFile1);
//   gamedb::JournaledAction action({file});
//   ... WritePlayerAt(file, ...), or a scan answering WriteNext ...
//   action.Commit();            // or leave without it: nothing was written
//   gamedb::CloseDbFile(file);
//
// Reads made during the action see the file as it was before it: a held
// write is not read back. The files must outlive the action.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "db_file.h"
#include "history.h"

namespace gamedb {

// The journal's name in the game folder; it exists only while an action
// runs, or after one was interrupted.
inline constexpr const char* JournalFileName = "pelorin-journal";

// Called between the tries of an action that finds the folder's journal
// held by another: where a program lets its windows answer meanwhile. False
// gives up at once.
using LockWait = std::function<bool()>;

// What an action's commit keeps in the user's history (history.h).
struct HistoryRequest {
  std::string root;  // the user's history folder (DefaultHistoryRoot); empty: not kept, told
  HistoryNote note;
  std::int64_t when = 0;  // seconds since 1970-01-01 UTC
};

enum class HistoryKept { NotAsked, Kept, NotKept };

// What became of it. The action lands whether it was kept or not.
struct HistoryOutcome {
  HistoryKept kept = HistoryKept::NotAsked;
  std::uint64_t number = 0;  // for Kept: the entry's number
  std::string reason;        // for NotKept: the file and the platform's text
  std::string setAside;      // a damaged history was moved here first; empty: none
};

class JournaledAction {
 public:
  // Holds every write made to these open files (all of one folder) from now
  // on. Creates and locks the journal first, as SQLite holds its lock for a
  // whole write transaction, so that no other program's action commits
  // between the reads this one's writes are made from and its commit: the
  // other finds JournalPending. Another journal in the folder (a live
  // program's action, or an interrupted one's) is waited for about two
  // seconds, `wait` called between tries; then DbError JournalPending,
  // having written nothing. WriteRefused when the journal cannot be made.
  // A `history` given (it must outlive the action) is kept at Commit.
  explicit JournaledAction(std::initializer_list<std::reference_wrapper<DbFile>> files,
                           const LockWait& wait = {}, const HistoryRequest* history = nullptr);
  explicit JournaledAction(std::span<const std::reference_wrapper<DbFile>> files,
                           const LockWait& wait = {}, const HistoryRequest* history = nullptr);
  JournaledAction(const JournaledAction&) = delete;
  JournaledAction& operator=(const JournaledAction&) = delete;
  // Without a Commit, as Abandon, any failure unseen.
  ~JournaledAction();

  // Makes every held write, all or nothing (see above). First each file's
  // name must still lead to the file opened (CheckStillNamed): DbError
  // Replaced otherwise, nothing written. A failure after the
  // journal is on disk puts back every old byte it can before the DbError
  // reaches the caller, a Platform one once any write had begun; what
  // cannot be put back then, recovery puts back.
  void Commit();
  // Ends the action writing nothing: the held writes are dropped and the
  // journal removed. Throws DbError when it cannot be, which the destructor,
  // doing the same, cannot tell.
  void Abandon();

  // After Commit: whether the change went into the history.
  [[nodiscard]] const HistoryOutcome& History() const { return historyOutcome_; }

  // For WriteBytesAt: keeps the bytes to write at the offset. `oldBytes`,
  // when given, are those the file holds there, read during this action:
  // the journal takes them instead of reading them again at commit.
  void Hold(const DbFile& file, std::int64_t offset, std::span<const std::uint8_t> bytes,
            std::span<const std::uint8_t> oldBytes = {});
  // For ExpectWrites: room for this many more bytes held.
  void MakeRoom(std::size_t bytes);
  // For DbFile's move: the held writes follow the file to its new place.
  void Rebind(const DbFile& from, DbFile& to) noexcept;

 private:
  struct HeldWrite {
    DbFile* file;
    std::int64_t offset;
    std::size_t size;
    std::size_t start;       // of its bytes in bytes_, and of its old ones in oldBytes_
    bool oldKnown = false;   // its old bytes are in oldBytes_ (all are, from ReadOldBytes on)
  };

  void OrderHeldWrites();
  [[nodiscard]] bool HeldInOrder() const;
  [[nodiscard]] std::size_t RunEnd(std::size_t first) const;
  [[nodiscard]] std::size_t RunSize(std::size_t first, std::size_t last) const;
  void ReadOldBytes();
  void WriteJournal();
  void MakeHeldWrites(std::size_t& begun);
  [[nodiscard]] bool PutBack(std::size_t begun);
  void RemoveJournalAndClose();
  void Detach();
  [[nodiscard]] std::optional<PendingEntry> AppendToHistory();
  void ConfirmInHistory(const std::optional<PendingEntry>& entry) noexcept;

  PlatformFiles* platform_;
  // Open, and so locked, from the start until its name is gone; closed
  // without removal when what it holds is left for recovery.
  std::optional<DbFile> journal_;
  std::vector<DbFile*> files_;
  std::vector<HeldWrite> held_;
  std::vector<std::uint8_t> bytes_;
  std::vector<std::uint8_t> oldBytes_;  // as long as bytes_, where each write's old bytes go
  const HistoryRequest* history_;
  HistoryOutcome historyOutcome_;
};

// What a recovery put back into one file.
struct RestoredFile {
  std::string name;
  std::size_t writesPutBack = 0;  // ranges of old bytes: records, or short runs of bytes
};

enum class RecoveryOutcome {
  NothingToRecover,          // no journal in the folder
  IncompleteJournalDeleted,  // a journal cut short: no file had been touched
  PutBack,                   // an interrupted action undone: `files` says where
  JournalInUse,              // locked by a live program's action or recovery: left alone
  // Left alone, nothing put back, each for what the report says:
  NotOurJournal,      // names files other than the game's, is malformed, or too large to be one
  ForeignJournal,     // owned by someone else, or writable by others: `owner`
  FilesChanged,       // a file no longer holds what the action read or wrote: `changedFile`
  OtherVersion,       // written by another version of the programs
  NotRegularJournal   // a folder, FIFO, link... bears the journal's name: `found`
};

struct RecoveryReport {
  RecoveryOutcome outcome = RecoveryOutcome::NothingToRecover;
  std::vector<RestoredFile> files;  // PutBack: in the order the action wrote them first
  FileOwner owner;                  // ForeignJournal: the journal's owner
  std::string changedFile;          // FilesChanged: the first file found changed
  PathKind found = PathKind::Regular;  // NotRegularJournal: what bears the name
  // The platform's text when a journal done with (PutBack,
  // IncompleteJournalDeleted) could not be removed; empty when it was.
  std::string journalNotRemoved;
};

// Puts back what the journal of an interrupted action in the current folder
// holds, flushes each file, and deletes the journal. No file changes length.
// Only a journal that is ours and current is put back (see above): any other
// is left in place, nothing written, and the outcome says why. A journal
// that another program holds locked is left alone, without waiting: that
// program's action is committing, or its recovery is at work. The journal is
// read with bounded memory and time: one larger than the game's files call
// for is not read. Throws DbError when a file cannot be written; the journal
// then stays for the next try.
[[nodiscard]] RecoveryReport RecoverInterruptedWrites(PlatformFiles& files = RealPlatformFiles());

}  // namespace gamedb
