// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery every program runs on a folder before it reads a file there,
// and the one box that tells what it put back.
#include "recovery.h"

#include <gtest/gtest.h>

#include <QDir>
#include <filesystem>
#include <functional>

#include "faulty_files.h"
#include "fixtures.h"
#include "gamedb.h"
#include "qt_printers.h"
#include "scripted_dialogs.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;

// The recovery is given no folder and the tests use bare file names, so the current folder is the
// one its messages must name, written with the platform's separators.
QString Folder() { return QDir::toNativeSeparators(QDir::currentPath()); }

// pldata2.db1 of three players, the edit of its second one cut short.
class Recovery : public ::testing::Test {
 protected:
  Recovery() {
    fixtures::WritePlayerFile(gamedb::PlayerFile2, {fixtures::Player("Ann", "Ek", "Bury"),
                                                    fixtures::Player("Bo", "Alm", "Leeds"),
                                                    fixtures::Player("Cid", "Ros", "Bury")});
    // Must be read ahead of the interrupted write, as the later checks take these bytes for the
    // file's whole, undamaged state.
    before = fixtures::ReadBytes(gamedb::PlayerFile2);
    fixtures::LeaveInterruptedWrite(".", gamedb::PlayerFile2, 1);
  }

  // Members are made before the constructor's body runs, so the folder is there when the player
  // file is written, and being declared first it is the last to go.
  fixtures::TempFolder folder;
  fixtures::ScriptedDialogs dialogs;
  Bytes before;
};

TEST_F(Recovery, PutsBackTheInterruptedEditAndTellsItOnceInOneBox) {
  // Makes sure the file really is damaged; otherwise the comparison with the same bytes further
  // down would pass without any recovery.
  ASSERT_NE(fixtures::ReadBytes(gamedb::PlayerFile2), before);
  desk::RecoverAndTell(dialogs);
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].title, QStringLiteral("Interrupted Change"));
  EXPECT_EQ(dialogs.Calls()[0].text,
            QStringLiteral("A change to the files in the folder %1 was cut short. It has been "
                           "undone: the files are as they were before it.\n"
                           "In pldata2.db1, 1 record was put back.")
                .arg(Folder()));
  EXPECT_EQ(dialogs.Calls()[0].icon, desk::MessageIcon::Information);
  EXPECT_EQ(fixtures::ReadBytes(gamedb::PlayerFile2), before);
  EXPECT_FALSE(fs::exists(gamedb::JournalFileName));

  // The next start finds nothing to do and says nothing.
  desk::RecoverAndTell(dialogs);
  // The count covers both calls, so it stays at the first one's box.
  EXPECT_EQ(dialogs.Calls().size(), 1u);
}

// What the folder became after the crash, and how the box tells it: what
// was done, or why the journal was left alone and what to do.
TEST_F(Recovery, TellsWhatItDidOrWhyItLeftTheJournalAndWhatToDo) {
  // Each case changes the folder once the crash has been staged again. The told text still holds
  // its %1, and journalStays decides both whether the journal must remain and which icon the box
  // must have.
  struct Case {
    const char* what;
    std::function<void()> afterTheCrash;
    QString told;
    bool journalStays;
  };
  // Opens with a space because it is joined to the end of a sentence. It has a %1 of its own,
  // which the single arg call in the loop fills as well, since arg replaces every occurrence of
  // the lowest marker.
  const QString removeIt = QStringLiteral(
      " No change can be made to the files of this folder until it is gone: to keep the files "
      "as they are, remove the file pelorin-journal from the folder %1.");
  const Case cases[] = {
      {"the file removed", [] { fs::remove(gamedb::PlayerFile2); },
       QStringLiteral("A change to the files in the folder %1 was cut short, but the files have "
                      "changed since (restored from a backup, for instance): pldata2.db1 no "
                      "longer holds what that change read or wrote. Nothing was put back.") +
           removeIt,
       true},
      {"a journal cut short",
       [] { fixtures::WriteBytes(gamedb::JournalFileName, {'P', 'L', 'J'}); },
       QStringLiteral("A change to the files in the folder %1 was cut short before it had "
                      "written anything. No file was changed."),
       false},
      {"another version's journal",
       [] { fixtures::WriteBytes(gamedb::JournalFileName, {'P', 'L', 'J', 'R', 'N', 'L', '0', '9'}); },
       QStringLiteral("The folder %1 holds a journal pelorin-journal of a change cut short that "
                      "another version of these programs wrote; this one cannot read it, so "
                      "nothing was put back and it was kept. Start the version that wrote it in "
                      "this folder to undo that change.") +
           removeIt,
       true},
      {"a folder in the journal's place",
       [] {
         // The journal file has to go first: a folder cannot be created under a name that a file
         // still holds.
         fs::remove(gamedb::JournalFileName);
         fs::create_directory(gamedb::JournalFileName);
       },
       QStringLiteral("In the folder %1, pelorin-journal is not a file of these programs but a "
                      "folder. No change can be made to the files of this folder until it is "
                      "gone: remove pelorin-journal from the folder %1."),
       true},
  };
  // Both copies are taken before a case has touched the folder, so that every case can start from
  // the same crash.
  const Bytes journal = fixtures::ReadBytes(gamedb::JournalFileName);
  const Bytes torn = fixtures::ReadBytes(gamedb::PlayerFile2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Sets the crash up afresh: whatever stands under the journal's name is cleared, be it a file
    // or a folder, and the player file is written again in case it was removed.
    fs::remove_all(gamedb::JournalFileName);
    fixtures::WriteBytes(gamedb::PlayerFile2, torn);
    fixtures::WriteBytes(gamedb::JournalFileName, journal);
    c.afterTheCrash();
    // Without this the boxes of earlier cases would add up, and the first call would be that of
    // another case.
    dialogs.ClearCalls();
    desk::RecoverAndTell(dialogs);
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].text, c.told.arg(Folder()));
    EXPECT_EQ(dialogs.Calls()[0].icon,
              c.journalStays ? desk::MessageIcon::Warning : desk::MessageIcon::Information);
    // A folder exists under the name as much as a file does, so this holds for the last case too.
    EXPECT_EQ(fs::exists(gamedb::JournalFileName), c.journalStays);
  }
}

// Another program holds the journal: its action is committing. The start
// neither touches the files nor says anything.
TEST_F(Recovery, SaysNothingAndTouchesNothingWhileAnotherProgramHoldsTheJournal) {
  const Bytes torn = fixtures::ReadBytes(gamedb::PlayerFile2);
  fixtures::HeldLock otherProgram(gamedb::JournalFileName);
  // If the lock were not held, the call below would recover the folder and the silence could not
  // be tested.
  ASSERT_TRUE(otherProgram.Held());
  desk::RecoverAndTell(dialogs);
  EXPECT_TRUE(dialogs.Calls().empty());
  EXPECT_EQ(fixtures::ReadBytes(gamedb::PlayerFile2), torn);
  EXPECT_TRUE(fs::exists(gamedb::JournalFileName));

  otherProgram.Release();  // the other program ended
  // Nothing but the lock has changed, so the box and the restored bytes show that it alone had
  // held the recovery back, and that the skipped start left everything needed for a later one.
  desk::RecoverAndTell(dialogs);
  EXPECT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(fixtures::ReadBytes(gamedb::PlayerFile2), before);
}

}  // namespace
