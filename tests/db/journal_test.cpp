// SPDX-License-Identifier: GPL-3.0-or-later
// The rollback journal of writing actions, and the recovery that puts back
// what an interrupted action left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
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

// A whole journal, checksum and all, putting `oldBytes` back at offset 0 of
// each named file: what anyone can make by hand.
Bytes ForgedJournal(const std::vector<std::string>& names, const Bytes& oldBytes) {
  Bytes journal{'P', 'L', 'J', 'R', 'N', 'L', '0', '1'};
  const auto put = [&](std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) journal.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  put(names.size(), 4);
  for (const std::string& name : names) {
    put(name.size(), 1);
    journal.insert(journal.end(), name.begin(), name.end());
    put(0, 4);
    put(oldBytes.size(), 4);
    journal.insert(journal.end(), oldBytes.begin(), oldBytes.end());
  }
  std::uint64_t hash = 14695981039346656037ULL;
  for (const std::uint8_t b : journal) hash = (hash ^ b) * 1099511628211ULL;
  put(hash, 8);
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
    fixtures::WriteBytes("game/pelorin-journal", ForgedJournal(names, Bytes(16, 0)));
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
  fixtures::WriteBytes(gamedb::JournalFileName, ForgedJournal({"PLDATA1.DB1"}, Bytes(16, 0)));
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
    EXPECT_EQ(e.Kind(), gamedb::DbErrorKind::JournalPending);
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

TEST_F(JournalTest, RecoveryNeverExtendsAFileShortenedOrRemovedMeanwhile) {
  CrashAtTheFirstGameWrite();
  fs::resize_file(gamedb::PlayerFile1, 632 + 100);
  fs::remove(gamedb::PlayerFile2);
  const gamedb::RecoveryReport report = gamedb::RecoverInterruptedWrites();
  ASSERT_EQ(report.files.size(), 2u);
  EXPECT_EQ(report.files[0].writesPutBack, 0u);
  EXPECT_EQ(report.files[0].writesPastEnd, 1u);
  EXPECT_TRUE(report.files[1].missing);
  EXPECT_EQ(fs::file_size(gamedb::PlayerFile1), 632u + 100u);
  EXPECT_FALSE(fs::exists(gamedb::PlayerFile2));
  EXPECT_FALSE(fs::exists(gamedb::JournalFileName));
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
