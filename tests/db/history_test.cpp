// SPDX-License-Identifier: GPL-3.0-or-later
// The history of a game folder's changes: kept at each action's commit,
// bounded, mended after a crash or damage, and undone byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "faulty_files.h"
#include "fixtures.h"
#include "gamedb.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::FaultPlan;
using fixtures::FaultyFiles;
using gamedb::ChangedRange;

// Records count from 0, so the fixture's three players sit at indexes 0 to 2.
gamedb::Position At(std::int32_t index) {
  return gamedb::RecordPosition(gamedb::PlayerFirstPosition, gamedb::PlayerRecordSize, index);
}

// The plain byte offset in the file, which the tests also use to index the bytes they read from
// it.
std::int64_t OffsetOf(std::int32_t index) { return gamedb::ByteOffset(At(index)); }

// A game folder of two player files, three players each, and a history root
// beside it (never the user's own).
class HistoryTest : public ::testing::Test {
 protected:
  // The fixture's members exist before this runs, so `inGame` already names the "game" folder that
  // is only made here. The relative path works because the temp folder is the current directory.
  void SetUp() override {
    fs::create_directory("game");
    for (const char* name : {gamedb::PlayerFile1, gamedb::PlayerFile2}) {
      fixtures::WritePlayerFile(
          fs::path("game") / name,
          {fixtures::Player("Ann", "Ek", "Bury"), fixtures::Player("Bo", "Alm", "Leeds"),
           fixtures::Player("Cid", "Ros", "Bury")},
          20);
    }
    // Nothing is made at this root here, so the first change kept under it has to create the
    // folders itself.
    request.root = (folder.Path() / "state" / "pelorin").string();
    request.note = {"Pelorin", "Moved Alm from Leeds to Bury"};
    // A fixed time, so that a test can compare the time stored in an entry exactly.
    request.when = 1'800'000'000;
  }

  [[nodiscard]] fs::path Game(const char* name) const { return folder.Path() / "game" / name; }
  // Worked out anew on each call from `request.root`, so a test that changes the root is answered
  // for the new one.
  [[nodiscard]] gamedb::HistoryPlace Place() {
    return gamedb::HistoryPlaceOf(request.root, inGame);
  }
  [[nodiscard]] gamedb::FolderHistory Read() { return gamedb::ReadHistory(Place(), inGame); }

  // Sets the club of record `index` of pldata1.db1 in one action.
  gamedb::HistoryOutcome SetClub(std::int32_t index, std::string_view club,
                                 gamedb::PlatformFiles& platform) {
    // The files are reached through `platform`, so a FaultyFiles passed in sees the calls of this
    // action and can fail them.
    gamedb::FolderFiles files(Game("").string(), platform);
    gamedb::DbFile file =
        gamedb::OpenDbFile(gamedb::PlayerFile1, files, gamedb::Access::ReadWrite);
    // The action must begin before the write it is to cover. It takes the request by pointer, so
    // the note and root in force are those set when SetClub is called.
    gamedb::JournaledAction action({file}, {}, &request);
    // The optional is dereferenced unchecked, so `index` must name a record that exists.
    gamedb::PlayerRecord record = *gamedb::ReadPlayerAt(file, At(index));
    record.Put(gamedb::player_field::Club, club);
    // An EXPECT, since gtest's ASSERT macros return without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(gamedb::WritePlayerAt(file, At(index), record), gamedb::WriteResult::Written);
    action.Commit();
    gamedb::CloseDbFile(file);
    // Asked only after the commit, because that is when the history is kept and its outcome known.
    return action.History();
  }
  gamedb::HistoryOutcome SetClub(std::int32_t index, std::string_view club) {
    return SetClub(index, club, gamedb::RealPlatformFiles());
  }

  // Must stay the first member: `inGame` reads the current directory when it is initialised, and
  // that has to be the temp folder by then.
  fixtures::TempFolder folder;
  gamedb::FolderFiles inGame{(fs::current_path() / "game").string()};
  gamedb::HistoryRequest request;
};

TEST_F(HistoryTest, ACommitKeepsTheChangeWithItsWordsAndBytes) {
  const Bytes before = fixtures::ReadBytes(Game(gamedb::PlayerFile1));
  const gamedb::HistoryOutcome kept = SetClub(1, "Bury");
  EXPECT_EQ(kept.kept, gamedb::HistoryKept::Kept);
  const Bytes after = fixtures::ReadBytes(Game(gamedb::PlayerFile1));

  const gamedb::FolderHistory history = Read();
  ASSERT_EQ(history.entries.size(), 1u);
  const gamedb::HistoryEntry& entry = history.entries[0];
  EXPECT_EQ(entry.number, kept.number);
  EXPECT_EQ(entry.when, request.when);
  EXPECT_EQ(entry.note.program, "Pelorin");
  EXPECT_EQ(entry.note.words, "Moved Alm from Leeds to Bury");
  // One record written in one action gives one range.
  ASSERT_EQ(entry.ranges.size(), 1u);
  const ChangedRange& range = entry.ranges[0];
  EXPECT_EQ(range.file, gamedb::PlayerFile1);
  EXPECT_EQ(range.offset, OffsetOf(1));
  const auto at = static_cast<std::ptrdiff_t>(range.offset);
  // The range runs 193 bytes from the start of the record although only the club was changed, so
  // both the old and new sides are compared over that whole stretch.
  EXPECT_EQ(range.oldBytes, Bytes(before.begin() + at, before.begin() + at + 193));
  EXPECT_EQ(range.newBytes, Bytes(after.begin() + at, after.begin() + at + 193));
  EXPECT_FALSE(history.olderLetGo);
  // Nothing of the history lies in the game folder.
  EXPECT_EQ(fixtures::FolderContents(folder.Path() / "game").size(), 2u);
}

// A user's own folder often has a non-ASCII name; the history lies under it.
TEST_F(HistoryTest, AHistoryUnderAFolderOfAnyNameIsKept) {
  // The name mixes Latin, Polish and Greek letters, which no single old 8-bit code page holds, so
  // the path has to travel as UTF-8 in both directions.
  const fs::path root = folder.Path() / gamedb::PathFromUtf8("Jöns Łódź Ελλάδα") / "pelorin";
  request.root = gamedb::Utf8FromPath(root);
  EXPECT_EQ(SetClub(1, "Bury").kept, gamedb::HistoryKept::Kept);
  EXPECT_EQ(Read().entries.size(), 1u);
  EXPECT_EQ(fixtures::FolderContents(root).size(), 1u);
}

TEST_F(HistoryTest, EveryKindOfUndoPutsBackExactlyTheBytesBeforeAndCanBeUndoneInTurn) {
  const Bytes before = fixtures::ReadBytes(Game(gamedb::PlayerFile1));
  ASSERT_EQ(SetClub(0, "Leeds").kept, gamedb::HistoryKept::Kept);
  const Bytes after = fixtures::ReadBytes(Game(gamedb::PlayerFile1));

  // Only the words are set here. The link to the undone entry, checked below through
  // `note.undoes`, is filled in by UndoChange.
  request.note = {"Pelorin", "Undid: Moved Alm from Leeds to Bury"};
  const gamedb::UndoResult undone = gamedb::UndoChange(Read().entries.back(), request, inGame);
  EXPECT_EQ(undone.outcome, gamedb::UndoOutcome::Undone);
  EXPECT_EQ(undone.history.kept, gamedb::HistoryKept::Kept);
  EXPECT_EQ(fixtures::ReadBytes(Game(gamedb::PlayerFile1)), before);

  // Entries come oldest first: [0] is the change and [1] its undo. This one reading serves both
  // undo attempts below.
  const gamedb::FolderHistory history = Read();
  ASSERT_EQ(history.entries.size(), 2u);
  EXPECT_EQ(history.entries[1].note.undoes, history.entries[0].number);
  // Undone once, the change cannot be undone again; its undo can.
  EXPECT_EQ(gamedb::UndoChange(history.entries[0], request, inGame).outcome,
            gamedb::UndoOutcome::AlreadyUndone);
  request.note = {"Pelorin", "Redid: Moved Alm from Leeds to Bury"};
  EXPECT_EQ(gamedb::UndoChange(history.entries[1], request, inGame).outcome,
            gamedb::UndoOutcome::Undone);
  // Undoing the undo brings the change back, so the file must equal `after` and not `before`.
  EXPECT_EQ(fixtures::ReadBytes(Game(gamedb::PlayerFile1)), after);
}

TEST_F(HistoryTest, AnUndoOfARecordChangedSinceWritesNothingAndNamesTheByte) {
  ASSERT_EQ(SetClub(2, "Leeds").kept, gamedb::HistoryKept::Kept);
  const gamedb::HistoryEntry moved = Read().entries.back();
  // Another program changed the same record since.
  Bytes changed = fixtures::ReadBytes(Game(gamedb::PlayerFile1));
  // An exclusive-or with a nonzero mask is sure to alter the byte. Byte 40 lies inside the 193
  // bytes the entry covers, so the undo has to notice it.
  changed[static_cast<std::size_t>(OffsetOf(2)) + 40] ^= 0x20;
  fixtures::WriteBytes(Game(gamedb::PlayerFile1), changed);
  // Taken after the outside change and over the whole temp folder, so the last check shows that
  // neither the game files nor the history were written.
  const auto contents = fixtures::FolderContents(folder.Path());

  const gamedb::UndoResult refused = gamedb::UndoChange(moved, request, inGame);
  EXPECT_EQ(refused.outcome, gamedb::UndoOutcome::ChangedSince);
  EXPECT_EQ(refused.file, gamedb::PlayerFile1);
  // The offset reported counts from the start of the file, not of the record.
  EXPECT_EQ(refused.offset, OffsetOf(2) + 40);
  EXPECT_EQ(fixtures::FolderContents(folder.Path()), contents);
}

TEST_F(HistoryTest, AnEntryLeftPendingIsShownOnlyOnceItsChangeHasLanded) {
  // Left pending as a crash leaves it: before the journal's removal, and so
  // before recovery put its bytes back; or after, the files as it left them.
  const Bytes before = fixtures::ReadBytes(Game(gamedb::PlayerFile1));
  ASSERT_EQ(SetClub(1, "Bury").kept, gamedb::HistoryKept::Kept);
  const Bytes after = fixtures::ReadBytes(Game(gamedb::PlayerFile1));
  const std::string path = Place().FilePath();
  Bytes pending = fixtures::ReadBytes(path);
  // The newest entry repeats its body size, low byte first, in the last four bytes of the file.
  // Three of them are enough for the small entry written here.
  const std::size_t bodySize = pending[pending.size() - 4] | (pending[pending.size() - 3] << 8) |
                               (pending[pending.size() - 2] << 16);
  // The entry takes its body plus 17 bytes, and its status is the fifth byte. In a file of 1000
  // bytes with a body of 400, the entry starts at 583 and the status is at 587.
  std::uint8_t& status = pending[pending.size() - bodySize - 17 + 4];
  // Guards the arithmetic above: if the layout changed, the test stops here instead of overwriting
  // some other byte.
  ASSERT_EQ(status, 'L');
  status = 'P';
  fixtures::WriteBytes(path, pending);
  EXPECT_EQ(Read().entries.size(), 1u) << "the files hold its bytes: it landed";

  // The journal's presence alone is enough, even when it is empty. The game file still holds the
  // new bytes, yet the entry must stay hidden.
  fixtures::WriteBytes(Game(gamedb::JournalFileName), {});
  EXPECT_TRUE(Read().entries.empty()) << "a journal waits: it may be put back";
  fs::remove(Game(gamedb::JournalFileName));

  // With no journal waiting, the file's bytes decide: they are the old ones again, so the change
  // did not land.
  fixtures::WriteBytes(Game(gamedb::PlayerFile1), before);
  EXPECT_TRUE(Read().entries.empty()) << "recovery put its bytes back";
  // The next change settles it for good, whatever the files hold later.
  ASSERT_EQ(SetClub(0, "Leeds").kept, gamedb::HistoryKept::Kept);
  // Builds a file holding both changes: record 1 from `after` and record 0 from the change just
  // made. The pending entry's new bytes are there again, and it must still not come back.
  Bytes both = after;
  const Bytes now = fixtures::ReadBytes(Game(gamedb::PlayerFile1));
  std::copy_n(now.begin() + OffsetOf(0), 193, both.begin() + OffsetOf(0));
  fixtures::WriteBytes(Game(gamedb::PlayerFile1), both);
  const gamedb::FolderHistory history = Read();
  // The entry left is the one for record 0. Had the pending one merely been hidden, its matching
  // bytes would have shown it here.
  ASSERT_EQ(history.entries.size(), 1u);
  EXPECT_EQ(history.entries[0].ranges[0].offset, OffsetOf(0));
}

TEST_F(HistoryTest, AnAppendCutShortIsDroppedAndADamagedHistoryIsSetAside) {
  ASSERT_EQ(SetClub(0, "Leeds").kept, gamedb::HistoryKept::Kept);
  ASSERT_EQ(SetClub(1, "Bury").kept, gamedb::HistoryKept::Kept);
  const std::string path = Place().FilePath();
  const Bytes whole = fixtures::ReadBytes(path);

  Bytes torn = whole;
  // The cut falls within the second entry, so the first one stays whole and is still read.
  torn.resize(whole.size() - 100);
  fixtures::WriteBytes(path, torn);
  EXPECT_EQ(Read().entries.size(), 1u);
  EXPECT_TRUE(Read().setAside.empty());
  // A new change after the torn end must follow the first entry directly, giving two entries with
  // the one for record 2 last.
  ASSERT_EQ(SetClub(2, "Leeds").kept, gamedb::HistoryKept::Kept);
  ASSERT_EQ(Read().entries.size(), 2u);
  EXPECT_EQ(Read().entries[1].ranges[0].offset, OffsetOf(2));

  // A byte of the first entry flipped: not an append cut short.
  Bytes damaged = fixtures::ReadBytes(path);
  damaged[200] ^= 0x01;
  fixtures::WriteBytes(path, damaged);
  // Read once and held, because reading a damaged history moves it away: a second call would find
  // no file at `path`.
  const gamedb::FolderHistory read = Read();
  EXPECT_TRUE(read.entries.empty());
  ASSERT_FALSE(read.setAside.empty());
  // The file set aside keeps the damaged bytes exactly as they were.
  EXPECT_EQ(fixtures::ReadBytes(read.setAside), damaged);
  EXPECT_FALSE(fs::exists(path));

  // Met by an action (which reads only the header and the newest entry),
  // it is set aside as well, and the action lands.
  damaged[14] ^= 0x01;
  fixtures::WriteBytes(path, damaged);
  const gamedb::HistoryOutcome kept = SetClub(0, "Ely");
  EXPECT_EQ(kept.kept, gamedb::HistoryKept::Kept);
  EXPECT_FALSE(kept.setAside.empty());
  // The history starts afresh with the change just made.
  EXPECT_EQ(Read().entries.size(), 1u);
}

TEST_F(HistoryTest, TheOldestChangesGoFirstToStayWithinTheBound) {
  // Fields are file, offset, old bytes and new bytes. The game file is never given these bytes;
  // the entries are shown because each is confirmed.
  const std::vector<ChangedRange> range{
      {gamedb::PlayerFile1, OffsetOf(0), Bytes(1000, 1), Bytes(1000, 2)}};
  const gamedb::HistoryPlace place = Place();
  for (int i = 0; i < 20; ++i) {
    gamedb::ConfirmEntry(
        gamedb::AppendPendingEntry(place, {"Pelorin", std::to_string(i)}, i, range, inGame, 10'000),
        inGame);
  }
  const gamedb::FolderHistory history = Read();
  EXPECT_LE(fs::file_size(place.FilePath()), 10'000u);
  EXPECT_TRUE(history.olderLetGo);
  ASSERT_FALSE(history.entries.empty());
  EXPECT_EQ(history.entries.back().note.words, "19");
  // Each entry carries 2000 bytes of old and new data. Five would fill 10,000 before anything else
  // is stored, while four take 8000 and leave room, so fewer than four would mean that too much
  // was dropped.
  EXPECT_GE(history.entries.size(), 4u);
  // This entry needs 12,000 bytes by itself, so dropping older ones cannot make it fit, and it is
  // refused with an error.
  EXPECT_THROW((void)gamedb::AppendPendingEntry(
                   place, {"Pelorin", "huge"}, 0,
                   {{gamedb::PlayerFile1, 0, Bytes(6000, 1), Bytes(6000, 2)}}, inGame, 10'000),
               gamedb::DbError);
}

TEST_F(HistoryTest, AHistoryThatCannotBeWrittenNeverStopsTheAction) {
  // A file where the history's folder would be made.
  fs::create_directories(fs::path(request.root).parent_path());
  // A plain file at the root's path means no folder can be made there.
  fixtures::WriteBytes(request.root, {1, 2, 3});
  const gamedb::HistoryOutcome notKept = SetClub(1, "Bury");
  EXPECT_EQ(notKept.kept, gamedb::HistoryKept::NotKept);
  EXPECT_FALSE(notKept.reason.empty());
  // The action itself must have landed although its history was not kept.
  EXPECT_EQ(gamedb::VisibleText(
                fixtures::PlayerAt(fixtures::ReadBytes(Game(gamedb::PlayerFile1)), 1).Club()),
            "Bury");

  // Or no folder for it known at all.
  const std::string root = request.root;
  request.root.clear();
  EXPECT_EQ(SetClub(1, "Ely").kept, gamedb::HistoryKept::NotKept);
  request.root = root;

  // Or whose writes fail, each call in turn.
  fs::remove(request.root);
  // The number of calls on the history file is not known beforehand, so the loop goes on until a
  // run ends with no failure injected.
  for (std::size_t at = 1;; ++at) {
    // Only calls on the history file fail; those on the game files go through. Place() here works
    // through `inGame`, so finding the path does not use up the planned failure.
    FaultyFiles failing(FaultPlan::FailOnce(at, ENOSPC).OnFile(Place().FilePath()));
    // A new name each round, so the check below cannot pass on what an earlier round wrote.
    const std::string club = "Club" + std::to_string(at);
    const gamedb::HistoryOutcome outcome = SetClub(2, club, failing);
    EXPECT_EQ(gamedb::VisibleText(
                  fixtures::PlayerAt(fixtures::ReadBytes(Game(gamedb::PlayerFile1)), 2).Club()),
              club);
    if (failing.FirstInjected() == nullptr) break;
    // History was asked for in every round. Whether the entry was kept is left open, since that
    // may depend on which call failed.
    EXPECT_NE(outcome.kept, gamedb::HistoryKept::NotAsked);
  }
}

TEST_F(HistoryTest, ACrashAtEveryCallLeavesAHistoryThatAgreesWithTheFiles) {
  ASSERT_EQ(SetClub(0, "Leeds").kept, gamedb::HistoryKept::Kept);
  const Bytes before = fixtures::ReadBytes(Game(gamedb::PlayerFile1));
  const std::string path = Place().FilePath();
  const Bytes historyBefore = fixtures::ReadBytes(path);
  // A run without a fault plan, only to learn how many platform calls there are to crash at.
  FaultyFiles counting;
  (void)SetClub(1, "Bury", counting);
  const Bytes after = fixtures::ReadBytes(Game(gamedb::PlayerFile1));
  // Changed after the counting run, so the entry of a crashed change can be told from the first
  // one by its words.
  request.note.words = "the change cut short";
  for (std::size_t at = 1; at <= counting.Counted(); ++at) {
    // Each crash point is tried twice, the second time with half a write left behind.
    for (const bool partial : {false, true}) {
      // Game file and history go back together to the state the counting run started from, so call
      // number `at` means the same call in every round.
      fixtures::WriteBytes(Game(gamedb::PlayerFile1), before);
      fixtures::WriteBytes(path, historyBefore);
      FaultyFiles crashing(FaultPlan::Crash(at, partial));
      try {
        (void)SetClub(1, "Bury", crashing);
      } catch (const gamedb::DbError&) {
      }
      // Recovery works on the real platform, as a program started after the crash would.
      gamedb::FolderFiles recovering(Game("").string());
      (void)gamedb::RecoverInterruptedWrites(recovering);
      const Bytes now = fixtures::ReadBytes(Game(gamedb::PlayerFile1));
      ASSERT_TRUE(now == before || now == after) << "crash at call " << at;
      // Shown when it landed, and only then; and the next change keeps the
      // history agreeing.
      for (std::size_t next = 0; next < 2; ++next) {
        const gamedb::FolderHistory history = Read();
        ASSERT_EQ(history.entries.size(), (now == after ? 2u : 1u) + next)
            << "crash at call " << at << (partial ? ", half a write" : "");
        // Steps back over the change added in round 0, which carries the same words. With 3
        // entries in round 1 this picks index 1, the crashed change; with 2 it picks index 0, the
        // one made before.
        const gamedb::HistoryEntry& newest = history.entries[history.entries.size() - 1 - next];
        EXPECT_EQ(newest.note.words == request.note.words, now == after);
        if (next == 0) {
          // Alters the game file, but `now` was read earlier and so still tells whether the
          // crashed change landed.
          ASSERT_EQ(SetClub(2, "Ely").kept, gamedb::HistoryKept::Kept);
        }
      }
      fixtures::WriteBytes(Game(gamedb::PlayerFile1), before);
    }
  }
}

TEST(MergeRanges, WritesOfOneChangeBecomeRangesThatNeitherOverlapNorTouch) {
  const auto range = [](const char* file, std::int64_t offset, Bytes oldBytes, Bytes newBytes) {
    return ChangedRange{file, offset, std::move(oldBytes), std::move(newBytes)};
  };
  struct Case {
    const char* name;
    std::vector<ChangedRange> written;
    std::vector<ChangedRange> merged;
  };
  // Within a file the ranges come out sorted by offset, while files keep the order in which they
  // were first written. In the overlap case byte 1 is written as 2 and then 7: the result keeps 7
  // as new and 1 as old, the value before either write.
  const std::vector<Case> cases = {
      {"apart",
       {range("a", 10, {1}, {2}), range("a", 0, {3}, {4})},
       {range("a", 0, {3}, {4}), range("a", 10, {1}, {2})}},
      {"touching",
       {range("a", 0, {1, 1}, {2, 2}), range("a", 2, {3}, {4})},
       {range("a", 0, {1, 1, 3}, {2, 2, 4})}},
      {"the later write wins",
       {range("a", 0, {1, 1}, {2, 2}), range("a", 1, {1, 5}, {7, 8})},
       {range("a", 0, {1, 1, 5}, {2, 7, 8})}},
      {"two files in the order written",
       {range("b", 0, {1}, {2}), range("a", 0, {3}, {4})},
       {range("b", 0, {1}, {2}), range("a", 0, {3}, {4})}},
  };
  for (const Case& c : cases) EXPECT_EQ(gamedb::MergeRanges(c.written), c.merged) << c.name;
}

TEST(HistoryPlace, OneFolderHasOnePlaceHoweverItIsNamedAndANewOneAtItsPathAnother) {
  const fixtures::TempFolder folder;
  fs::create_directory("game");
  // Only the paths built on this root are compared; the test keeps no history there.
  const std::string root = "/state";
  const auto placeOf = [&](const fs::path& path) {
    gamedb::FolderFiles files(path.string());
    return gamedb::HistoryPlaceOf(root, files).FilePath();
  };
  const std::string plain = placeOf(folder.Path() / "game");
  // Joining an empty name adds a trailing separator, another spelling of the same folder.
  EXPECT_EQ(placeOf(folder.Path() / "game" / ""), plain);
  EXPECT_EQ(placeOf(folder.Path() / "game" / ".." / "game"), plain);
  fs::current_path("game");
  // Here the folder is not named at all: it is simply the current directory of the plain platform
  // files.
  EXPECT_EQ(gamedb::HistoryPlaceOf(root, gamedb::RealPlatformFiles()).FilePath(), plain);
  // Back out first, since the relative names below count from the temp folder.
  fs::current_path(folder.Path());
  // The folder moved away and another made in its place: the old one still
  // exists, so the new one cannot share its identity.
  fs::rename("game", "old game");
  fs::create_directory("game");
  // Same path but another folder, so the place must follow the folder's identity and not its name.
  // Otherwise the new folder would inherit the history of the old one.
  EXPECT_NE(placeOf(folder.Path() / "game"), plain);
  EXPECT_EQ(placeOf(folder.Path() / "old game"), placeOf(folder.Path() / "old game"));
}

}  // namespace
