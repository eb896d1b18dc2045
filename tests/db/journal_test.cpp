// SPDX-License-Identifier: GPL-3.0-or-later
// The rollback journal of writing actions, and the recovery that puts back
// what an interrupted action left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "faulty_files.h"
#include "fixtures.h"
#include "gamedb.h"
#include "platform_facts.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::FaultPlan;
using fixtures::FaultyFiles;
using fixtures::PlatformCall;
using gamedb::RecoveryOutcome;

gamedb::Position At(std::int32_t index) {
  return gamedb::RecordPosition(gamedb::PlayerFirstPosition, gamedb::PlayerRecordSize, index);
}

void Put(Bytes& out, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutChecksum(Bytes& journal) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (const std::uint8_t b : journal) hash = (hash ^ b) * 1099511628211ULL;
  Put(journal, hash, 8);
}

// A whole journal, checksum and all, putting `oldBytes` back at offset 0 of
// each named file (recorded as `length` long) over `newBytes`: what anyone
// can make by hand.
Bytes ForgedJournal(const std::vector<std::string>& names, const Bytes& oldBytes,
                    const Bytes& newBytes, std::uint32_t length) {
  Bytes journal{'P', 'L', 'J', 'R', 'N', 'L', '0', '2'};
  Put(journal, names.size(), 1);
  for (const std::string& name : names) {
    Put(journal, name.size(), 1);
    journal.insert(journal.end(), name.begin(), name.end());
    Put(journal, length, 4);
  }
  Put(journal, names.size(), 4);
  for (std::size_t file = 0; file < names.size(); ++file) {
    Put(journal, file, 1);
    Put(journal, 0, 4);
    Put(journal, oldBytes.size(), 4);
    journal.insert(journal.end(), oldBytes.begin(), oldBytes.end());
    journal.insert(journal.end(), newBytes.begin(), newBytes.end());
  }
  PutChecksum(journal);
  return journal;
}

// Three players in each file; the action renames record 0 of pldata1.db1
// and record 2 of pldata2.db1 and moves them to another club.
class JournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {gamedb::PlayerFile1, gamedb::PlayerFile2}) {
      fixtures::WritePlayerFile(name, {fixtures::Player("Ann", "Ek", "Bury"),
                                       fixtures::Player("Bo", "Alm", "Leeds"),
                                       fixtures::Player("Cid", "Ros", "Bury")},
                                20);
    }
    before1 = fixtures::ReadBytes(gamedb::PlayerFile1);
    before2 = fixtures::ReadBytes(gamedb::PlayerFile2);
  }

  // `beforeCommit` runs once the writes are held, just before the commit.
  void RunAction(gamedb::PlatformFiles& platform, const gamedb::LockWait& wait = {},
                 const std::function<void()>& beforeCommit = {}) {
    gamedb::DbFile first =
        gamedb::OpenDbFile(gamedb::PlayerFile1, platform, gamedb::Access::ReadWrite);
    gamedb::DbFile second =
        gamedb::OpenDbFile(gamedb::PlayerFile2, platform, gamedb::Access::ReadWrite);
    gamedb::JournaledAction action({first, second}, wait);
    for (auto [file, index] : {std::pair{&first, 0}, std::pair{&second, 2}}) {
      gamedb::PlayerRecord record = *gamedb::ReadPlayerAt(*file, At(index));
      record.Put(gamedb::player_field::FirstName, "Zed");  // in a write's first half
      record.Put(gamedb::player_field::Club, "Moved FC");
      ASSERT_EQ(gamedb::WritePlayerAt(*file, At(index), record), gamedb::WriteResult::Written);
    }
    if (beforeCommit) beforeCommit();
    action.Commit();
    gamedb::CloseDbFile(second);
    gamedb::CloseDbFile(first);
  }

  // Runs the action until it stops for good at its first write to a game
  // file, after half of it: the journal is complete, pldata1.db1 torn.
  void CrashAtTheFirstGameWrite() {
    FaultyFiles crashing(
        FaultPlan::Crash(1, true).OnFile(gamedb::PlayerFile1).OnCall(PlatformCall::WriteAt));
    EXPECT_THROW(RunAction(crashing), gamedb::DbError);
    ASSERT_TRUE(fs::exists(gamedb::JournalFileName));
    ASSERT_NE(fixtures::ReadBytes(gamedb::PlayerFile1), before1);
  }

  fixtures::TempFolder folder;
  Bytes before1;
  Bytes before2;
};

TEST_F(JournalTest, ACommittedActionWritesEverythingAndLeavesNoJournal) {
  RunAction(gamedb::RealPlatformFiles());
  EXPECT_EQ(gamedb::VisibleText(fixtures::PlayerAt(fixtures::ReadBytes(gamedb::PlayerFile1), 0).Club()),
            "Moved FC");
  EXPECT_EQ(gamedb::VisibleText(fixtures::PlayerAt(fixtures::ReadBytes(gamedb::PlayerFile2), 2).Club()),
            "Moved FC");
  EXPECT_FALSE(fs::exists(gamedb::JournalFileName));
  EXPECT_EQ(gamedb::RecoverInterruptedWrites().outcome, RecoveryOutcome::NothingToRecover);
}

TEST_F(JournalTest, AnActionLeftWithoutCommitWritesNothing) {
  {
    gamedb::DbFile file = gamedb::OpenDbFile(gamedb::PlayerFile1, gamedb::RealPlatformFiles(),
                                             gamedb::Access::ReadWrite);
    gamedb::JournaledAction action({file});
    ASSERT_EQ(gamedb::WritePlayerAt(file, At(1), fixtures::Player("X", "Y", "Z")),
              gamedb::WriteResult::Written);
    gamedb::CloseDbFile(file);
  }
  EXPECT_EQ(fixtures::ReadBytes(gamedb::PlayerFile1), before1);
  EXPECT_FALSE(fs::exists(gamedb::JournalFileName));
}

TEST_F(JournalTest, RecoveryPutsBackWhatAnInterruptedActionWroteAndTellsWhere) {
  CrashAtTheFirstGameWrite();
  const gamedb::RecoveryReport report = gamedb::RecoverInterruptedWrites();
  EXPECT_EQ(report.outcome, RecoveryOutcome::PutBack);
  ASSERT_EQ(report.files.size(), 2u);
  EXPECT_EQ(report.files[0].name, gamedb::PlayerFile1);
  EXPECT_EQ(report.files[0].writesPutBack, 1u);
  EXPECT_EQ(report.files[1].name, gamedb::PlayerFile2);
  EXPECT_EQ(report.files[1].writesPutBack, 1u);
  EXPECT_EQ(fixtures::ReadBytes(gamedb::PlayerFile1), before1);
  EXPECT_EQ(fixtures::ReadBytes(gamedb::PlayerFile2), before2);
  EXPECT_FALSE(fs::exists(gamedb::JournalFileName));
  EXPECT_EQ(gamedb::RecoverInterruptedWrites().outcome, RecoveryOutcome::NothingToRecover);
}

TEST_F(JournalTest, AJournalCutShortOrTornIsDeletedAndNoFileIsTouched) {
  CrashAtTheFirstGameWrite();
  const Bytes journal = fixtures::ReadBytes(gamedb::JournalFileName);
  Bytes flipped = journal;
  flipped[journal.size() / 2] ^= 0x01;
  for (const Bytes& broken : {Bytes(journal.begin(), journal.end() - 1), flipped, Bytes{}}) {
    fixtures::WriteBytes(gamedb::PlayerFile1, before1);
    fixtures::WriteBytes(gamedb::JournalFileName, broken);
    EXPECT_EQ(gamedb::RecoverInterruptedWrites().outcome,
              RecoveryOutcome::IncompleteJournalDeleted);
    EXPECT_EQ(fixtures::ReadBytes(gamedb::PlayerFile1), before1);
    EXPECT_FALSE(fs::exists(gamedb::JournalFileName));
  }
}

// A journal that came with a game folder, naming a file elsewhere or one
// that is not the game's: recovery writes nothing anywhere and says so.
TEST_F(JournalTest, AJournalNamingAnythingButTheGameFilesIsNeverFollowed) {
  fs::create_directory("outside");
  fixtures::WriteBytes("outside/victim", Bytes(16, 'v'));
  fixtures::WriteBytes("notes.txt", Bytes(16, 'n'));
  const std::string absolute = fs::absolute("outside/victim").string();
  const std::vector<std::vector<std::string>> journals = {
      {"../outside/victim"}, {absolute}, {"./pldata1.db1"}, {"outside/../pldata1.db1"},
      {"notes.txt"},         {"."},      {gamedb::PlayerFile1, "../outside/victim"}};
  fs::create_directory("game");
  fs::rename(gamedb::PlayerFile1, fs::path("game") / gamedb::PlayerFile1);
  fs::rename("notes.txt", "game/notes.txt");
  // A way out through a link too, where the platform makes links.
  (void)fixtures::MakeSymbolicLink("../outside", "game/outside");
  for (const std::vector<std::string>& names : journals) {
    SCOPED_TRACE(names.back());
    fixtures::WriteBytes("game/pelorin-journal",
                         ForgedJournal(names, Bytes(16, 0), Bytes(16, 0), 16));
    gamedb::FolderFiles game("game");
    EXPECT_EQ(gamedb::RecoverInterruptedWrites(game).outcome, RecoveryOutcome::NotOurJournal);
    EXPECT_EQ(fixtures::ReadBytes("outside/victim"), Bytes(16, 'v'));
    EXPECT_EQ(fixtures::ReadBytes("game/notes.txt"), Bytes(16, 'n'));
    EXPECT_EQ(fixtures::ReadBytes(fs::path("game") / gamedb::PlayerFile1), before1);
    EXPECT_TRUE(fs::exists("game/pelorin-journal"));
  }
}

// The names are the game's, in the case the folder has them: recovered.
TEST_F(JournalTest, AJournalNamingAGameFileInAnotherCaseIsRecovered) {
  fs::rename(gamedb::PlayerFile1, "PLDATA1.DB1");
  const Bytes header(before1.begin(), before1.begin() + 16);
  fixtures::WriteBytes(gamedb::JournalFileName,
                       ForgedJournal({"PLDATA1.DB1"}, Bytes(16, 0), header,
                                     static_cast<std::uint32_t>(before1.size())));
  EXPECT_EQ(gamedb::RecoverInterruptedWrites().outcome, RecoveryOutcome::PutBack);
  const Bytes after = fixtures::ReadBytes("PLDATA1.DB1");
  EXPECT_EQ(Bytes(after.begin(), after.begin() + 16), Bytes(16, 0));
}

TEST_F(JournalTest, AJournalWaitingForRecoveryStopsTheNextActionBeforeItWrites) {
  CrashAtTheFirstGameWrite();
  const Bytes torn = fixtures::ReadBytes(gamedb::PlayerFile1);
  try {
    RunAction(gamedb::RealPlatformFiles());
    ADD_FAILURE() << "an action ran over a journal";
  } catch (const gamedb::DbError& e) {
    EXPECT_EQ(e.Kind(), gamedb::DbErrorKind::JournalLeft);
  }
  EXPECT_EQ(fixtures::ReadBytes(gamedb::PlayerFile1), torn);
  EXPECT_EQ(fixtures::ReadBytes(gamedb::PlayerFile2), before2);
  (void)gamedb::RecoverInterruptedWrites();
  EXPECT_EQ(fixtures::ReadBytes(gamedb::PlayerFile1), before1);
}

// Two actions at once: the second waits, its wait called meanwhile (where a
// window answers), and goes through once the first has ended; while the
// first holds on, it gives up after about two seconds, or at once when the
// wait says so, having written nothing.
TEST_F(JournalTest, AnActionWaitsBrieflyForAnotherProgramsAction) {
  const Bytes empty;
  for (const int endsAfter : {0, -1, 3}) {
    SCOPED_TRACE(endsAfter);
    fixtures::WriteBytes(gamedb::JournalFileName, empty);
    fixtures::HeldLock otherAction(gamedb::JournalFileName);
    ASSERT_TRUE(otherAction.Held());
    int waits = 0;
    const auto wait = [&] {
      ++waits;
      if (waits == endsAfter) {
        fs::remove(gamedb::JournalFileName);
        otherAction.Release();
      }
      return endsAfter != 0;
    };
    const auto started = std::chrono::steady_clock::now();
    if (endsAfter > 0) {
      RunAction(gamedb::RealPlatformFiles(), wait);
      EXPECT_EQ(waits, endsAfter);
      EXPECT_NE(fixtures::ReadBytes(gamedb::PlayerFile1), before1);
      EXPECT_FALSE(fs::exists(gamedb::JournalFileName));
      continue;
    }
    try {
      RunAction(gamedb::RealPlatformFiles(), wait);
      ADD_FAILURE() << "an action ran while another held the folder";
    } catch (const gamedb::DbError& e) {
      EXPECT_EQ(e.Kind(), gamedb::DbErrorKind::JournalPending);
    }
    const auto waited = std::chrono::steady_clock::now() - started;
    if (endsAfter < 0) {
      EXPECT_GE(waited, std::chrono::milliseconds(1900));
      EXPECT_GT(waits, 10) << "the window was not let answer while it waited";
    } else {
      EXPECT_EQ(waits, 1);
    }
    EXPECT_EQ(fixtures::ReadBytes(gamedb::PlayerFile1), before1);
    EXPECT_EQ(fixtures::ReadBytes(gamedb::PlayerFile2), before2);
    EXPECT_EQ(fixtures::ReadBytes(gamedb::JournalFileName), empty);
    otherAction.Release();
    fs::remove(gamedb::JournalFileName);
  }
}

// A file renamed over while the action holds its writes (a copy put in its
// place): neither the file opened nor the one now named is written, and no
// journal stays.
TEST_F(JournalTest, AFileReplacedBeforeTheCommitIsNotWritten) {
  fs::copy_file(gamedb::PlayerFile1, "copy");
  try {
    RunAction(gamedb::RealPlatformFiles(), {}, [] {
      fs::rename(gamedb::PlayerFile1, "opened");
      fs::rename("copy", gamedb::PlayerFile1);
    });
    ADD_FAILURE() << "the action wrote into a file no longer named";
  } catch (const gamedb::DbError& e) {
    EXPECT_EQ(e.Kind(), gamedb::DbErrorKind::Replaced);
    EXPECT_EQ(e.FileName(), gamedb::PlayerFile1);
  }
  EXPECT_EQ(fixtures::ReadBytes("opened"), before1);
  EXPECT_EQ(fixtures::ReadBytes(gamedb::PlayerFile1), before1);
  EXPECT_EQ(fixtures::ReadBytes(gamedb::PlayerFile2), before2);
  EXPECT_FALSE(fs::exists(gamedb::JournalFileName));
}

// Files that moved on since the crash (restored from a backup, rewritten
// by the game, cut, removed): nothing at all is put back, in any file, and
// the journal stays for the user to remove.
TEST_F(JournalTest, NothingIsPutBackIntoFilesThatChangedSinceTheCrash) {
  struct Case {
    const char* what;
    std::function<void()> afterTheCrash;
    const char* changed;
  };
  const Case cases[] = {
      {"pldata2.db1 restored from an older backup",
       [] {
         Bytes older = fixtures::ReadBytes(gamedb::PlayerFile2);
         older[632 + 2 * 193 + 1] ^= 0x20;  // another first name in record 2
         fixtures::WriteBytes(gamedb::PlayerFile2, older);
       },
       gamedb::PlayerFile2},
      {"pldata1.db1 shortened", [] { fs::resize_file(gamedb::PlayerFile1, 632 + 100); },
       gamedb::PlayerFile1},
      {"pldata1.db1 lengthened", [] { fs::resize_file(gamedb::PlayerFile1, 632 + 4 * 193); },
       gamedb::PlayerFile1},
      {"pldata2.db1 removed", [] { fs::remove(gamedb::PlayerFile2); }, gamedb::PlayerFile2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixtures::WriteBytes(gamedb::PlayerFile1, before1);
    fixtures::WriteBytes(gamedb::PlayerFile2, before2);
    fs::remove(gamedb::JournalFileName);
    CrashAtTheFirstGameWrite();
    c.afterTheCrash();
    const auto folderBefore = fixtures::FolderContents(".");
    const gamedb::RecoveryReport report = gamedb::RecoverInterruptedWrites();
    EXPECT_EQ(report.outcome, RecoveryOutcome::FilesChanged);
    EXPECT_EQ(report.changedFile, c.changed);
    EXPECT_TRUE(fixtures::FolderContents(".") == folderBefore) << "a file changed";
  }
}

// A journal left alone: not the running user's nor the files' owner's, or
// writable by others, of another version, not made as ours, too large to be
// one, or no regular file at all. Nothing is written anywhere, it stays,
// and the outcome says which.
TEST_F(JournalTest, AJournalNotOursOrNotCurrentIsLeftAlone) {
  CrashAtTheFirstGameWrite();
  const Bytes journal = fixtures::ReadBytes(gamedb::JournalFileName);
  Bytes otherVersion = journal;
  otherVersion[7] = '9';
  otherVersion.resize(otherVersion.size() - 8);
  PutChecksum(otherVersion);
  // Our magic and checksum over a body no action writes: a range count far
  // beyond the bytes that follow.
  Bytes malformed{'P', 'L', 'J', 'R', 'N', 'L', '0', '2', 1, 11};
  malformed.insert(malformed.end(), gamedb::PlayerFile1, gamedb::PlayerFile1 + 11);
  Put(malformed, before1.size(), 4);
  Put(malformed, 0xFFFFFFFF, 4);
  PutChecksum(malformed);
  struct Case {
    const char* what;
    std::function<bool()> plant;  // false: the platform cannot make it
    RecoveryOutcome outcome;
  };
  const auto writeJournal = [](const Bytes& bytes) {
    return [bytes] {
      fixtures::WriteBytes(gamedb::JournalFileName, bytes);
      return true;
    };
  };
  const auto withPermissions = [&](fs::perms perms) {
    return [&journal, perms] {
      fixtures::WriteBytes(gamedb::JournalFileName, journal);
      fs::permissions(gamedb::JournalFileName, perms);
      return fixtures::OwnerModeBits();
    };
  };
  const Case cases[] = {
      {"another user's", [&] {
         fixtures::WriteBytes(gamedb::JournalFileName, journal);
         return fixtures::GiveToAnotherUser(gamedb::JournalFileName);
       }, RecoveryOutcome::ForeignJournal},
      {"writable by its group",
       withPermissions(fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_write),
       RecoveryOutcome::ForeignJournal},
      {"writable by anyone",
       withPermissions(fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_write),
       RecoveryOutcome::ForeignJournal},
      {"another version's", writeJournal(otherVersion), RecoveryOutcome::OtherVersion},
      {"a file of another program", writeJournal(Bytes{'{', '}', '\n'}),
       RecoveryOutcome::OtherVersion},
      {"malformed", writeJournal(malformed), RecoveryOutcome::NotOurJournal},
      {"a folder", [] { return fs::create_directory(gamedb::JournalFileName); },
       RecoveryOutcome::NotRegularJournal},
      {"a FIFO", [] { return fixtures::MakeFifo(gamedb::JournalFileName); },
       RecoveryOutcome::NotRegularJournal},
      {"a link to a whole journal", [&] {
         fixtures::WriteBytes("kept-journal", journal);
         return fixtures::MakeSymbolicLink("kept-journal", gamedb::JournalFileName);
       }, RecoveryOutcome::NotRegularJournal},
  };
  const Bytes torn = fixtures::ReadBytes(gamedb::PlayerFile1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(gamedb::JournalFileName);
    if (!c.plant()) {
      std::cout << "not tried here: " << c.what << '\n';
      continue;
    }
    const auto folderBefore = fixtures::FolderContents(".");
    EXPECT_EQ(gamedb::RecoverInterruptedWrites().outcome, c.outcome);
    EXPECT_TRUE(fixtures::FolderContents(".") == folderBefore) << "a file changed";
    EXPECT_EQ(fixtures::ReadBytes(gamedb::PlayerFile1), torn);
  }
}

// A crafted journal far larger than any the game's files call for is
// refused from its length: no more than its magic is read, nothing of its
// size allocated.
TEST_F(JournalTest, AHugeCraftedJournalIsRefusedWithoutReadingIt) {
  const Bytes start{'P', 'L', 'J', 'R', 'N', 'L', '0', '2'};
  for (const std::uintmax_t size : {std::uintmax_t{1} << 30, std::uintmax_t{3} << 30}) {
    SCOPED_TRACE(size);
    fixtures::WriteBytes(gamedb::JournalFileName, start);
    fs::resize_file(gamedb::JournalFileName, size);  // sparse where it can be
    FaultyFiles logged;
    EXPECT_EQ(gamedb::RecoverInterruptedWrites(logged).outcome, RecoveryOutcome::NotOurJournal);
    std::size_t read = 0;
    for (const fixtures::CallEvent& event : logged.Log()) {
      if (event.call == PlatformCall::ReadAt && event.file == gamedb::JournalFileName) {
        read += event.requested;
      }
    }
    EXPECT_LE(read, start.size());
    EXPECT_EQ(fs::file_size(gamedb::JournalFileName), size);
  }
}

// A recovery that put the files back but cannot remove the journal says
// both; the next one finds the files as before and puts back nothing new.
TEST_F(JournalTest, ARecoveryThatCannotRemoveItsJournalTellsWhyWithWhatItPutBack) {
  CrashAtTheFirstGameWrite();
  FaultyFiles refusing(FaultPlan::FailOnce(1, EACCES).OnCall(PlatformCall::Remove));
  const gamedb::RecoveryReport report = gamedb::RecoverInterruptedWrites(refusing);
  EXPECT_EQ(report.outcome, RecoveryOutcome::PutBack);
  EXPECT_EQ(report.journalNotRemoved, gamedb::PlatformErrorText(EACCES));
  EXPECT_EQ(fixtures::ReadBytes(gamedb::PlayerFile1), before1);
  EXPECT_EQ(fixtures::ReadBytes(gamedb::PlayerFile2), before2);
  EXPECT_TRUE(fs::exists(gamedb::JournalFileName));
  const gamedb::RecoveryReport again = gamedb::RecoverInterruptedWrites();
  EXPECT_EQ(again.outcome, RecoveryOutcome::PutBack);
  EXPECT_TRUE(again.journalNotRemoved.empty());
  EXPECT_EQ(fixtures::ReadBytes(gamedb::PlayerFile1), before1);
  EXPECT_FALSE(fs::exists(gamedb::JournalFileName));
}

// Writes to overlapping bytes: the later one wins, and an interruption at
// any write still brings back the files as before.
TEST_F(JournalTest, OverlappingWritesOfOneActionAreWrittenAndPutBackAsOne) {
  const auto act = [&](gamedb::PlatformFiles& platform) {
    gamedb::DbFile file =
        gamedb::OpenDbFile(gamedb::PlayerFile1, platform, gamedb::Access::ReadWrite);
    gamedb::JournaledAction action({file});
    ASSERT_EQ(gamedb::WriteBytesAt(file, gamedb::Position{700}, Bytes(40, 'a')),
              gamedb::WriteResult::Written);
    ASSERT_EQ(gamedb::WriteBytesAt(file, gamedb::Position{720}, Bytes(40, 'b')),
              gamedb::WriteResult::Written);
    ASSERT_EQ(gamedb::WriteBytesAt(file, gamedb::Position{650}, Bytes(60, 'c')),
              gamedb::WriteResult::Written);
    action.Commit();
    gamedb::CloseDbFile(file);
  };
  act(gamedb::RealPlatformFiles());
  Bytes expected = before1;
  std::fill_n(expected.begin() + 699, 40, 'a');
  std::fill_n(expected.begin() + 719, 40, 'b');
  std::fill_n(expected.begin() + 649, 60, 'c');
  EXPECT_EQ(fixtures::ReadBytes(gamedb::PlayerFile1), expected);

  fixtures::WriteBytes(gamedb::PlayerFile1, before1);
  FaultyFiles crashing(
      FaultPlan::Crash(1, true).OnFile(gamedb::PlayerFile1).OnCall(PlatformCall::WriteAt));
  EXPECT_THROW(act(crashing), gamedb::DbError);
  EXPECT_EQ(gamedb::RecoverInterruptedWrites().outcome, RecoveryOutcome::PutBack);
  EXPECT_EQ(fixtures::ReadBytes(gamedb::PlayerFile1), before1);
}

// A journal is the owner's alone: no one else can read what was written nor
// write into it.
TEST_F(JournalTest, AJournalIsReadableAndWritableByItsOwnerOnly) {
  if (!fixtures::OwnerModeBits()) GTEST_SKIP() << "the platform has no owner mode bits";
  gamedb::DbFile file = gamedb::OpenDbFile(gamedb::PlayerFile1);
  gamedb::JournaledAction action({file});
  EXPECT_EQ(fs::status(gamedb::JournalFileName).permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  action.Abandon();
  gamedb::CloseDbFile(file);
}

// An error in the middle of the writes: what was written is put back before
// the error reaches the caller, and no journal stays.
TEST_F(JournalTest, AFailingWritePutsBackTheEarlierOnesBeforeTheErrorIsTold) {
  FaultyFiles failing(
      FaultPlan::FailOnce(1, ENOSPC).OnFile(gamedb::PlayerFile2).OnCall(PlatformCall::WriteAt));
  try {
    RunAction(failing);
    ADD_FAILURE() << "the failure did not reach the caller";
  } catch (const gamedb::DbError& e) {
    EXPECT_EQ(e.ErrorCode(), ENOSPC);
    EXPECT_EQ(e.FileName(), gamedb::PlayerFile2);
  }
  EXPECT_EQ(fixtures::ReadBytes(gamedb::PlayerFile1), before1);
  EXPECT_EQ(fixtures::ReadBytes(gamedb::PlayerFile2), before2);
  EXPECT_FALSE(fs::exists(gamedb::JournalFileName));
}

// Another program started in the folder while this one commits (two handles
// of one process lock each other out as two processes do): its recovery
// must not undo the commit in progress, and its own action must not write.
TEST_F(JournalTest, ASecondProgramDuringACommitNeitherUndoesItNorWrites) {
  gamedb::RecoveryReport seen;
  bool secondActionRefused = false;
  Bytes duringTheCommit;
  FaultyFiles committing(FaultPlan::RunBefore(1, [&] {
                           seen = gamedb::RecoverInterruptedWrites();
                           try {
                             RunAction(gamedb::RealPlatformFiles());
                           } catch (const gamedb::DbError& e) {
                             secondActionRefused = e.Kind() == gamedb::DbErrorKind::JournalPending;
                           }
                           duringTheCommit = fixtures::ReadBytes(gamedb::PlayerFile2);
                         }).OnFile(gamedb::PlayerFile2).OnCall(PlatformCall::WriteAt));
  RunAction(committing);
  EXPECT_EQ(seen.outcome, RecoveryOutcome::JournalInUse);
  EXPECT_TRUE(secondActionRefused);
  // pldata1.db1 was written already, pldata2.db1 not yet: both stayed so.
  EXPECT_EQ(gamedb::VisibleText(fixtures::PlayerAt(fixtures::ReadBytes(gamedb::PlayerFile1), 0).Club()),
            "Moved FC");
  EXPECT_EQ(duringTheCommit, before2);
  EXPECT_EQ(gamedb::VisibleText(fixtures::PlayerAt(fixtures::ReadBytes(gamedb::PlayerFile2), 2).Club()),
            "Moved FC");
  EXPECT_FALSE(fs::exists(gamedb::JournalFileName));
}

constexpr const char* RemovalNotTold =
    "the platform does not tell a file removed while open (Wine keeps its name)";

// Two programs started together after a crash: the one that locks second
// finds the journal recovered and gone, and puts nothing back over what was
// written since.
TEST_F(JournalTest, ARecoveryThatLocksAJournalAnotherRecoveredPutsNothingBack) {
  if (!fixtures::RemovalWhileOpenIsTold()) GTEST_SKIP() << RemovalNotTold;
  CrashAtTheFirstGameWrite();
  const Bytes writtenSince(before1.size(), 0x5A);
  FaultyFiles second(FaultPlan::RunBefore(1, [&] {
                       EXPECT_EQ(gamedb::RecoverInterruptedWrites().outcome,
                                 RecoveryOutcome::PutBack);
                       fixtures::WriteBytes(gamedb::PlayerFile1, writtenSince);
                     }).OnCall(PlatformCall::LockExclusive));
  EXPECT_EQ(gamedb::RecoverInterruptedWrites(second).outcome, RecoveryOutcome::NothingToRecover);
  EXPECT_EQ(fixtures::ReadBytes(gamedb::PlayerFile1), writtenSince);
  EXPECT_FALSE(fs::exists(gamedb::JournalFileName));
}

// Another program's recovery between the journal's creation and its lock
// deletes the new, empty journal: the action never writes under it, but
// makes a journal of its own again and writes under that one.
TEST_F(JournalTest, AnActionWhoseNewJournalAnotherRecoveryTookMakesItsOwnAgain) {
  if (!fixtures::RemovalWhileOpenIsTold()) GTEST_SKIP() << RemovalNotTold;
  FaultyFiles acting(FaultPlan::RunBefore(1, [] {
                       EXPECT_EQ(gamedb::RecoverInterruptedWrites().outcome,
                                 RecoveryOutcome::IncompleteJournalDeleted);
                     }).OnCall(PlatformCall::LockExclusive));
  RunAction(acting);
  const auto creations = std::ranges::count_if(acting.Log(), [](const fixtures::CallEvent& e) {
    return e.call == PlatformCall::Create && e.result.value >= 0;
  });
  EXPECT_EQ(creations, 2);
  EXPECT_EQ(
      gamedb::VisibleText(fixtures::PlayerAt(fixtures::ReadBytes(gamedb::PlayerFile1), 0).Club()),
      "Moved FC");
  EXPECT_FALSE(fs::exists(gamedb::JournalFileName));
}

// A commit failing part way puts back every range it can, not only those
// before the first it cannot; once a write has begun the error is the
// platform's, never a refusal that would tell nothing was changed; and the
// journal stays exactly when something could not be put back.
TEST_F(JournalTest, AFailedCommitPutsBackAllItCanAndToldAsAPlatformError) {
  struct Case {
    const char* name;
    FaultPlan plan;
    int error;
    bool journalStays;
  };
  const Case cases[] = {
      {"pldata2.db1 cannot be written, nor put back",
       FaultPlan::FailFromThenOn(1, ENOSPC).OnFile(gamedb::PlayerFile2).OnCall(PlatformCall::WriteAt),
       ENOSPC, true},
      {"pldata2.db1 shortened after pldata1.db1 was written",
       FaultPlan::RunBefore(2, [] { fs::resize_file(gamedb::PlayerFile2, 632 + 100); })
           .OnFile(gamedb::PlayerFile2)
           .OnCall(PlatformCall::Size),
       EIO, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::WriteBytes(gamedb::PlayerFile2, before2);
    FaultyFiles failing(c.plan);
    try {
      RunAction(failing);
      ADD_FAILURE() << "the failure did not reach the caller";
    } catch (const gamedb::DbError& e) {
      EXPECT_EQ(e.Kind(), gamedb::DbErrorKind::Platform);
      EXPECT_EQ(e.ErrorCode(), c.error);
      EXPECT_EQ(e.FileName(), gamedb::PlayerFile2);
    }
    EXPECT_EQ(fixtures::ReadBytes(gamedb::PlayerFile1), before1);
    EXPECT_EQ(fs::exists(gamedb::JournalFileName), c.journalStays);
    (void)gamedb::RecoverInterruptedWrites();
    EXPECT_EQ(fixtures::ReadBytes(gamedb::PlayerFile1), before1);
  }
}

// The journal is locked from the action's start: another program's action
// while this one reads what it will write, or while its commit reads the old
// bytes, is refused; else its commit would be overwritten, or put back stale.
TEST_F(JournalTest, AnotherProgramsActionDuringThisOnesReadsIsRefused) {
  for (const std::size_t read : {1u, 2u}) {  // the action's read, then the commit's
    SCOPED_TRACE(read);
    bool refused = false;
    FaultyFiles acting(FaultPlan::RunBefore(read, [&] {
                         try {
                           RunAction(gamedb::RealPlatformFiles());
                         } catch (const gamedb::DbError& e) {
                           refused = e.Kind() == gamedb::DbErrorKind::JournalPending;
                         }
                       }).OnFile(gamedb::PlayerFile1).OnCall(PlatformCall::ReadAt));
    RunAction(acting);
    EXPECT_TRUE(refused);
    EXPECT_FALSE(fs::exists(gamedb::JournalFileName));
  }
}

// An action cut short before its commit leaves only its empty journal, which
// the next start deletes without touching a file.
TEST_F(JournalTest, AnActionCutShortBeforeItsCommitLeavesAJournalThatTouchesNothing) {
  FaultyFiles crashing(
      FaultPlan::Crash(1).OnFile(gamedb::PlayerFile2).OnCall(PlatformCall::ReadAt));
  EXPECT_THROW(RunAction(crashing), gamedb::DbError);
  ASSERT_TRUE(fs::exists(gamedb::JournalFileName));
  EXPECT_EQ(gamedb::RecoverInterruptedWrites().outcome, RecoveryOutcome::IncompleteJournalDeleted);
  EXPECT_EQ(fixtures::ReadBytes(gamedb::PlayerFile1), before1);
  EXPECT_EQ(fixtures::ReadBytes(gamedb::PlayerFile2), before2);
}

// The journal's removal is made durable: a power cut cannot bring it back to
// undo the commit and whatever is written after it.
TEST_F(JournalTest, ACommitFlushesTheFolderAfterRemovingItsJournal) {
  FaultyFiles logged;
  RunAction(logged);
  const std::vector<fixtures::CallEvent>& log = logged.Log();
  const auto removed = std::ranges::find_if(log, [](const fixtures::CallEvent& e) {
    return e.call == PlatformCall::Remove && e.file == gamedb::JournalFileName;
  });
  ASSERT_NE(removed, log.end());
  EXPECT_TRUE(std::any_of(removed, log.end(), [](const fixtures::CallEvent& e) {
    return e.call == PlatformCall::FlushFolder;
  }));
}

// A file moved while in an action keeps its writes held by it.
TEST_F(JournalTest, AFileMovedDuringAnActionStaysInIt) {
  for (const bool commit : {false, true}) {
    SCOPED_TRACE(commit);
    gamedb::DbFile opened = gamedb::OpenDbFile(gamedb::PlayerFile1, gamedb::RealPlatformFiles(),
                                               gamedb::Access::ReadWrite);
    gamedb::JournaledAction action({opened});
    gamedb::DbFile file = std::move(opened);
    ASSERT_EQ(gamedb::WritePlayerAt(file, At(1), fixtures::Player("X", "Y", "Z")),
              gamedb::WriteResult::Written);
    EXPECT_EQ(fixtures::ReadBytes(gamedb::PlayerFile1), before1);
    if (commit) {
      action.Commit();
      EXPECT_NE(fixtures::ReadBytes(gamedb::PlayerFile1), before1);
    } else {
      action.Abandon();
    }
    gamedb::CloseDbFile(file);
  }
}

}  // namespace

namespace {

// How an action over pldata1.db1 changes its records: by a scan that writes
// them back, or by position. Each changed record gets another club.
struct WriteCase {
  const char* name;
  bool byScan;
  std::vector<std::int32_t> records;  // by position: the records written
  std::size_t reads;                  // calls on the file, the commit's included
  std::size_t writes;
};

void ChangeRecords(const WriteCase& c, gamedb::PlatformFiles& platform) {
  gamedb::DbFile file = gamedb::OpenDbFile(gamedb::PlayerFile1, platform, gamedb::Access::ReadWrite);
  gamedb::JournaledAction action({file});
  if (c.byScan) {
    (void)gamedb::ScanPlayers(file, gamedb::PlayerFirstPosition,
                              [](gamedb::PlayerRecord& record, gamedb::Position) {
                                record.Put(gamedb::player_field::Club, "Moved FC");
                                return gamedb::ScanStep::WriteNext;
                              });
  } else {
    for (const std::int32_t index : c.records) {
      gamedb::PlayerRecord record = *gamedb::ReadPlayerAt(file, At(index));
      record.Put(gamedb::player_field::Club, "Moved FC");
      ASSERT_EQ(gamedb::WritePlayerAt(file, At(index), record), gamedb::WriteResult::Written);
    }
  }
  action.Commit();
  gamedb::CloseDbFile(file);
}

std::size_t CallsOn(const FaultyFiles& files, PlatformCall call) {
  return static_cast<std::size_t>(std::ranges::count_if(files.Log(), [&](const fixtures::CallEvent& e) {
    return e.call == call && e.file == gamedb::PlayerFile1;
  }));
}

// Adjacent records are written in one call, and a scan's records are read
// once: the journal's old bytes come from the scan's own read. The journal
// still holds each record apart, so that a crash inside the one write is put
// back record by record, and told so.
TEST_F(JournalTest, AdjacentWritesAreMadeInOneCallAndEachRecordIsReadOnce) {
  const WriteCase cases[] = {
      {"a scan writing back every record", true, {0, 1, 2}, 1, 1},
      {"two adjacent records by position", false, {0, 1}, 2 + 1, 1},
      {"two records apart by position", false, {0, 2}, 2 + 2, 2},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::WriteBytes(gamedb::PlayerFile1, before1);
    FaultyFiles logged;
    ChangeRecords(c, logged);
    EXPECT_EQ(CallsOn(logged, PlatformCall::ReadAt), c.reads);
    EXPECT_EQ(CallsOn(logged, PlatformCall::WriteAt), c.writes);
    const Bytes after = fixtures::ReadBytes(gamedb::PlayerFile1);
    for (std::size_t index = 0; index < 3; ++index) {
      const bool changed =
          std::ranges::find(c.records, static_cast<std::int32_t>(index)) != c.records.end();
      EXPECT_EQ(gamedb::VisibleText(fixtures::PlayerAt(after, index).Club()),
                changed ? "Moved FC" : gamedb::VisibleText(fixtures::PlayerAt(before1, index).Club()));
    }

    fixtures::WriteBytes(gamedb::PlayerFile1, before1);
    FaultyFiles crashing(
        FaultPlan::Crash(1, true).OnFile(gamedb::PlayerFile1).OnCall(PlatformCall::WriteAt));
    EXPECT_THROW(ChangeRecords(c, crashing), gamedb::DbError);
    const gamedb::RecoveryReport report = gamedb::RecoverInterruptedWrites();
    EXPECT_EQ(report.outcome, RecoveryOutcome::PutBack);
    ASSERT_EQ(report.files.size(), 1u);
    EXPECT_EQ(report.files[0].writesPutBack, c.records.size());
    EXPECT_EQ(fixtures::ReadBytes(gamedb::PlayerFile1), before1);
  }
}

}  // namespace

namespace {

// An action larger than the journal's buffer: its journal goes to disk in
// parts. Stopped at any of them, nothing is touched; stopped in the game
// file's write, all is put back.
TEST(LargeJournal, AnActionStoppedAtAnyPartOfItsJournalOrItsWriteLeavesTheFileAsBefore) {
  fixtures::TempFolder folder;
  std::vector<gamedb::PlayerRecord> players;
  for (int i = 0; i < 1500; ++i) {
    players.push_back(fixtures::Player("Ann", "Ek" + std::to_string(i), "Bury"));
  }
  fixtures::WritePlayerFile(gamedb::PlayerFile1, players);
  const Bytes before = fixtures::ReadBytes(gamedb::PlayerFile1);
  const auto act = [](gamedb::PlatformFiles& platform) {
    gamedb::DbFile file =
        gamedb::OpenDbFile(gamedb::PlayerFile1, platform, gamedb::Access::ReadWrite);
    gamedb::JournaledAction action({file});
    (void)gamedb::ScanPlayers(file, gamedb::PlayerFirstPosition,
                              [](gamedb::PlayerRecord& record, gamedb::Position) {
                                record.Put(gamedb::player_field::Club, "Moved FC");
                                return gamedb::ScanStep::WriteNext;
                              });
    action.Commit();
    gamedb::CloseDbFile(file);
  };
  FaultyFiles logged(FaultPlan().OnFile(gamedb::JournalFileName).OnCall(PlatformCall::WriteAt));
  act(logged);
  const std::size_t journalParts = logged.Counted();
  ASSERT_GE(journalParts, 2u);
  const Bytes after = fixtures::ReadBytes(gamedb::PlayerFile1);
  EXPECT_EQ(gamedb::VisibleText(fixtures::PlayerAt(after, 1499).Club()), "Moved FC");

  struct Stop {
    const char* file;
    std::size_t at;
    RecoveryOutcome outcome;
  };
  std::vector<Stop> stops{{gamedb::PlayerFile1, 1, RecoveryOutcome::PutBack}};
  for (std::size_t at = 1; at <= journalParts; ++at) {
    stops.push_back({gamedb::JournalFileName, at, RecoveryOutcome::IncompleteJournalDeleted});
  }
  for (const Stop& stop : stops) {
    SCOPED_TRACE(std::string(stop.file) + " at write " + std::to_string(stop.at));
    fixtures::WriteBytes(gamedb::PlayerFile1, before);
    FaultyFiles crashing(FaultPlan::Crash(stop.at, true).OnFile(stop.file).OnCall(PlatformCall::WriteAt));
    EXPECT_THROW(act(crashing), gamedb::DbError);
    EXPECT_EQ(gamedb::RecoverInterruptedWrites().outcome, stop.outcome);
    EXPECT_EQ(fixtures::ReadBytes(gamedb::PlayerFile1), before);
  }
}

}  // namespace
