// SPDX-License-Identifier: GPL-3.0-or-later
// Prepwell's window driven as a user drives it, over a small world of real
// files that reaches every position the preparation writes.
#include "prepare_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures.h"
#include "layout.h"
#include "qt_printers.h"
#include "scripted_dialogs.h"
#include "test_text.h"
#include "window_driver.h"

namespace {

using fixtures::Bytes;
using fixtures::SpaceFilled;
using gamedb::PlayerRecord;
namespace player_field = gamedb::player_field;
namespace fs = std::filesystem;

// The first two texts replace those of the labels during a run and stay there afterwards; the
// third is shown in the closing box. All are compared character for character, including the space
// before the line break.
const QString kRemovingText = QStringLiteral(
    "The patch is now removing the short name for AC Milan. This will NOT affect the game in any "
    "way. The patch also adds a new team");
const QString kCorrectingText =
    QStringLiteral("Now the patch corrects the spelling of a team, this might take a while.");
const QString kDoneText =
    QStringLiteral("The files have been prepared \nfor use with the Pelorin.");

// A team file that just reaches the last byte the preparation writes.
void WriteTeamFileLongEnough() {
  // Record 565 gets "Short 565" and record 1056 gets "Club 1056" and "Italy", so a test can tell a
  // cleared or replaced text from one that was never there, and can see that the nation is kept.
  // With one record fewer the window would refuse the file.
  std::vector<gamedb::TeamRecord> teams;
  for (int i = 0; i < 1057; ++i) {
    teams.push_back(fixtures::Team("Club " + std::to_string(i), "Short " + std::to_string(i),
                                   i % 2 == 0 ? "Italy" : "Sweden"));
  }
  fixtures::WriteTeamFile("tmdata.db1", teams);
}

std::vector<PlayerRecord> Players() {
  // Records 0 and 1 carry the spelling to be corrected, the second with spaces behind it. Records
  // 2 and 3 must stay as they are. WithClubsCorrected relies on this order.
  PlayerRecord spaced = fixtures::Player("Gunnar", "Nordahl", "", "Sweden");
  fixtures::SetRaw(spaced, player_field::Club, SpaceFilled("Ifk Norrkoping"));
  return {fixtures::Player("Nils", "Liedholm", "Ifk Norrkoping", "Sweden"), spaced,
          fixtures::Player("Kurt", "Hamrin", "IFK Norrkoping", "Sweden"),
          fixtures::Player("Gre", "Gren", "Malmo FF", "Sweden")};
}

// pldata2.db1 as the preparation should leave it: the Club of its first two
// records corrected, every other byte as before.
Bytes WithClubsCorrected(Bytes file) {
  // 14 letters and 21 NULs fill the 35 bytes of the field, so nothing of the old padding is left.
  const std::string corrected = std::string("IFK Norrkoping").append(21, '\0');
  for (const std::size_t record : {0u, 1u}) {
    const std::size_t club =
        layout::PlayerHeader + record * layout::PlayerSize + layout::PlayerClubOffset;
    std::copy(corrected.begin(), corrected.end(), file.begin() + static_cast<std::ptrdiff_t>(club));
  }
  return file;
}

// At its place, made taller only where the platform's face needs more
// lines: its whole text shows.
void ExpectPlacedAndWhole(const QLabel& label, const QRect& place) {
  // Position and width must match exactly, while the given height is only a minimum. For a place
  // of 265 by 41, the label may be taller than 41, but never lower than its wrapped text needs at
  // its own width.
  EXPECT_EQ(label.pos(), place.topLeft());
  EXPECT_EQ(label.width(), place.width());
  EXPECT_GE(label.height(), place.height());
  EXPECT_LE(label.heightForWidth(label.width()), label.height());
}

class PrepareWindowTest : public ::testing::Test {
 protected:
  // The spy is connected before the window is shown, so no finished signal can be missed.
  PrepareWindowTest() : finished(&window, &prepwell::PrepareWindow::finished) { window.show(); }

  template <class T>
  T* Child(const char* name) {
    return window_driver::Child<T>(&window, name);
  }
  QPushButton* CmdPatch() { return Child<QPushButton>("cmdPatch"); }
  // The click is delivered directly, not queued, so the whole run, with its box, is over when this
  // returns. That is why the tests can look at the files on the next line.
  void Click() { QTest::mouseClick(CmdPatch(), Qt::LeftButton); }
  // The status the program would end with; -1 while it has not ended.
  int ExitStatus() {
    // A second finished signal also gives -1, so a test expecting 0 checks at the same time that
    // the window ended exactly once.
    if (finished.count() != 1) return -1;
    return finished.at(0).at(0).toInt();
  }

  // The order of these members matters: the window is built on the dialogs and the spy on the
  // window. They are destroyed in reverse, so the window is gone before its dialogs and its
  // folder.
  fixtures::TempFolder folder;
  fixtures::ScriptedDialogs dialogs;
  prepwell::PrepareWindow window{dialogs};
  QSignalSpy finished;
};

TEST_F(PrepareWindowTest, ShowsAFixedToolWindowWithItsTextsAndPlaces) {
  EXPECT_EQ(window.objectName(), QStringLiteral("frmEtt"));
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Prepwell v.1.9"));
  EXPECT_EQ(window.size(), QSize(293, 134));
  // Equal limits are what keep the user from resizing the window.
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  const Qt::WindowFlags flags = window.windowFlags();
  // The window type is a value in the low bits, not a set of separate flags. Qt::Tool shares bits
  // with other types, so it has to be compared after masking; a plain bit test would also accept a
  // dialog, for instance.
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);  // no task-bar entry
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowTitleHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);

  const desk::Label* explain = Child<desk::Label>("lblExplain");
  EXPECT_EQ(explain->text(),
            QStringLiteral("This small program prepares the Garvo database file for the Pelorin. "
                           "For specific instructions on what this patch does, please refer to "
                           "the readme.txt."));
  ExpectPlacedAndWhole(*explain, {16, 16, 265, 41});
  EXPECT_EQ(explain->palette().color(QPalette::WindowText), QColor(0, 0, 0x80));
  EXPECT_TRUE(explain->wordWrap());
  const desk::Label* explain2 = Child<desk::Label>("lblExplain2");
  EXPECT_EQ(explain2->text(), QStringLiteral("Please make sure that this program is situated in "
                                             "the same directory as the database files."));
  ExpectPlacedAndWhole(*explain2, {16, 72, 177, 41});
  EXPECT_EQ(explain2->palette().color(QPalette::WindowText), QColor(0x80, 0, 0));
  EXPECT_EQ(CmdPatch()->text(), QStringLiteral("Patch Me!"));
  EXPECT_EQ(CmdPatch()->geometry(), QRect(208, 88, 65, 33));
}

TEST_F(PrepareWindowTest, AClickPreparesBothFilesTellsOnceAndEnds) {
  WriteTeamFileLongEnough();
  fixtures::WritePlayerFile("pldata2.db1", Players(), 30);
  // This file holds the old spelling too, so finding it unchanged at the end shows that only
  // pldata2.db1 is corrected.
  fixtures::WritePlayerFile("pldata1.db1", Players());
  const Bytes team = fixtures::ReadBytes("tmdata.db1");
  const Bytes players2 = fixtures::ReadBytes("pldata2.db1");
  const Bytes players1 = fixtures::ReadBytes("pldata1.db1");

  // Set up before the click, because the box opens and closes within it. Checking from inside the
  // box fixes the order: first the files are written, then the user is told, and only then does
  // the window report its end.
  dialogs.DuringNextBox([&] {
    // The files are done before the box opens.
    EXPECT_EQ(fixtures::PlayerAt(fixtures::ReadBytes("pldata2.db1"), 1).Club(),
              std::string("IFK Norrkoping").append(21, '\0'));
    EXPECT_EQ(finished.count(), 0);
  });
  Click();

  // An ASSERT, since the lines below index the first call.
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].text, kDoneText);
  EXPECT_EQ(dialogs.Calls()[0].title, QStringLiteral("Patching Completed"));
  EXPECT_EQ(dialogs.Calls()[0].icon, desk::MessageIcon::Information);
  EXPECT_EQ(ExitStatus(), 0);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(Child<desk::Label>("lblExplain")->text(), kRemovingText);
  EXPECT_EQ(Child<desk::Label>("lblExplain2")->text(), kCorrectingText);
  // The labels now hold other texts, which may need another height, so their places are checked
  // again.
  ExpectPlacedAndWhole(*Child<desk::Label>("lblExplain"), {16, 16, 265, 41});
  ExpectPlacedAndWhole(*Child<desk::Label>("lblExplain2"), {16, 72, 177, 41});

  const Bytes teamAfter = fixtures::ReadBytes("tmdata.db1");
  const gamedb::TeamRecord newClub = fixtures::TeamAt(teamAfter, 1056);
  EXPECT_EQ(gamedb::CleanText(newClub.TeamName()), "Orgryte IS");
  EXPECT_EQ(gamedb::CleanText(newClub.ShortName()), "Orgryte");
  EXPECT_EQ(gamedb::CleanText(newClub.Stadium()), "Gamla Ullevi");
  EXPECT_EQ(gamedb::CleanText(fixtures::TeamAt(teamAfter, 565).ShortName()), "");
  EXPECT_EQ(fixtures::TeamAt(teamAfter, 1056).Nation(), fixtures::TeamAt(team, 1056).Nation());
  // The expected file is built from the copy taken before the run, so this covers every byte,
  // including the 30 behind the last record.
  EXPECT_EQ(
      fixtures::DifferingOffsets(WithClubsCorrected(players2), fixtures::ReadBytes("pldata2.db1")),
      std::vector<std::size_t>{});
  EXPECT_EQ(fixtures::ReadBytes("pldata1.db1"), players1);
}

TEST_F(PrepareWindowTest, NeverCreatesPldata1AndASecondRunChangesNoByte) {
  WriteTeamFileLongEnough();
  fixtures::WritePlayerFile("pldata2.db1", Players());
  Click();
  ASSERT_EQ(ExitStatus(), 0);
  EXPECT_FALSE(fs::exists("pldata1.db1"));
  // These copies are taken after the first run, so the comparison below shows what the second run
  // alone does.
  const Bytes team = fixtures::ReadBytes("tmdata.db1");
  const Bytes players2 = fixtures::ReadBytes("pldata2.db1");

  // The first window has ended, so the second run needs its own window and its own dialogs; the
  // fixture's helpers still refer to the first.
  fixtures::ScriptedDialogs againDialogs;
  prepwell::PrepareWindow again(againDialogs);
  again.show();
  QTest::mouseClick(again.findChild<QPushButton*>(QStringLiteral("cmdPatch")), Qt::LeftButton);
  EXPECT_EQ(againDialogs.Calls().size(), 1u);
  EXPECT_EQ(fixtures::ReadBytes("tmdata.db1"), team);
  EXPECT_EQ(fixtures::ReadBytes("pldata2.db1"), players2);
  EXPECT_FALSE(fs::exists("pldata1.db1"));
}

TEST_F(PrepareWindowTest, ATeamFileTooShortChangesNothingTellsWhyAndEndsWithFailure) {
  struct Case {
    const char* what;
    bool teamFileExists;
    std::size_t teamFileSize;
    bool playerFileExists;
  };
  // The second size is one byte less than 1057 whole records: 719 bytes of header and 1057 * 346
  // bytes of records make 366441, so the file has 366440.
  const Case cases[] = {
      {"empty team file", true, 0, true},
      {"one byte short", true, layout::TeamHeader + 1057 * layout::TeamSize - 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh folder, so no file from the case before can affect it.
    fixtures::TempFolder caseFolder;
    Bytes team(c.teamFileSize, 0x41);
    if (c.teamFileExists) fixtures::WriteBytes("tmdata.db1", team);
    if (c.playerFileExists) fixtures::WritePlayerFile("pldata2.db1", Players());
    const Bytes players2 = c.playerFileExists ? fixtures::ReadBytes("pldata2.db1") : Bytes{};

    const window_driver::OneClickRun run =
        window_driver::ClickTheOnlyButton<prepwell::PrepareWindow>("cmdPatch");

    ASSERT_EQ(run.told.size(), 1u);
    const fixtures::DialogCall& told = run.told[0];
    EXPECT_TRUE(told.text.contains(QStringLiteral("too short")));
    EXPECT_TRUE(told.text.contains(QStringLiteral("Nothing was changed.")));
    EXPECT_EQ(told.icon, desk::MessageIcon::Warning);
    // Both checks are needed: -1 stands for a window that has not ended, and it differs from
    // EXIT_SUCCESS too.
    EXPECT_NE(run.exitStatus, -1);
    EXPECT_NE(run.exitStatus, EXIT_SUCCESS);
    EXPECT_FALSE(run.visibleAfter);
    // Nothing is made or written.
    EXPECT_EQ(fixtures::ReadBytes("tmdata.db1"), team);
    EXPECT_EQ(fs::exists("pldata2.db1"), c.playerFileExists);
    if (c.playerFileExists) {
      // The players include two that would be corrected, so unchanged bytes show that the refusal
      // of the team file also stops the work on the player file.
      EXPECT_EQ(fixtures::ReadBytes("pldata2.db1"), players2);
    }
    EXPECT_FALSE(fs::exists("pldata1.db1"));
  }
}

TEST_F(PrepareWindowTest, TheFocusedButtonRunsThePreparationFromTheKeyboard) {
  WriteTeamFileLongEnough();
  fixtures::WritePlayerFile("pldata2.db1", Players());
  window.activateWindow();
  // Without an active window there is no focus widget, so the test has to wait before asking for
  // it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused->objectName(), QStringLiteral("cmdPatch"));
  // Qt::Key_Enter is the key on the numeric keypad; the main one is Qt::Key_Return.
  QTest::keyClick(focused, Qt::Key_Enter);
  EXPECT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(ExitStatus(), 0);
  EXPECT_EQ(gamedb::CleanText(fixtures::TeamAt(fixtures::ReadBytes("tmdata.db1"), 1056).TeamName()),
            "Orgryte IS");
}

TEST_F(PrepareWindowTest, APressOrACloseDuringTheRunIsRefusedAndTheRunGoesOn) {
  WriteTeamFileLongEnough();
  fixtures::WritePlayerFile("pldata2.db1", Players());
  int takenDuringTheRun = 0;
  // Both are taken at the first yield, before any file is opened.
  QMetaObject::invokeMethod(
      &window,
      [&] {
        // Counts that the queued call really ran while Click was at work. If the run never let
        // events through, this would stay 0 and the checks inside would be skipped unnoticed.
        ++takenDuringTheRun;
        Click();
        window.close();
        EXPECT_TRUE(window.isVisible());
      },
      Qt::QueuedConnection);
  Click();
  EXPECT_EQ(takenDuringTheRun, 1);
  // A single box shows that the inner press started no second run, and the status below that the
  // refused close did not end the window early.
  EXPECT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(ExitStatus(), 0);
  EXPECT_EQ(gamedb::CleanText(fixtures::PlayerAt(fixtures::ReadBytes("pldata2.db1"), 0).Club()),
            "IFK Norrkoping");
}

TEST_F(PrepareWindowTest, ClosingBeforeThePressEndsWithNoFileTouched) {
  // Closing an idle window counts as a normal end, with status 0, unlike a refused preparation.
  window.close();
  EXPECT_EQ(ExitStatus(), 0);
  EXPECT_FALSE(fs::exists("tmdata.db1"));
  EXPECT_FALSE(fs::exists("pldata2.db1"));
}

// Either file missing, or a journal that waits for another program: told
// with the folder, nothing written or made (no empty file left behind), and
// the program ends with failure.
TEST_F(PrepareWindowTest, AFileThatCannotBeUsedIsToldAndNothingIsWrittenOrMade) {
  struct Case {
    const char* what;
    bool teamFile;
    bool playerFile;
    bool journal;
    QString told;  // %1: the folder
  };
  // In the journal case both data files are present and usable, so the journal alone must be
  // enough to stop the run.
  const Case cases[] = {
      {"tmdata.db1 missing", false, true, false,
       QStringLiteral("There is no file tmdata.db1 in the folder %1.")},
      {"pldata2.db1 missing", true, false, false,
       QStringLiteral("There is no file pldata2.db1 in the folder %1.")},
      {"a journal left behind", true, true, true,
       window_driver::JournalLeftText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixtures::TempFolder caseFolder;
    if (c.teamFile) WriteTeamFileLongEnough();
    if (c.playerFile) fixtures::WritePlayerFile("pldata2.db1", Players());
    if (c.journal) fixtures::WriteBytes(gamedb::JournalFileName, {1, 2, 3});
    // Taken once the case's files are in place, so the journal itself is part of the comparison
    // and must survive the run as well.
    const auto before = fixtures::FolderContents(".");
    // The expected text names the current folder in the platform's own notation, with backslashes
    // on Windows, and adds the second line that all three refusals share.
    window_driver::ExpectRefused(
        window_driver::ClickTheOnlyButton<prepwell::PrepareWindow>("cmdPatch"),
        c.told.arg(QDir::toNativeSeparators(QDir::currentPath())) +
            QStringLiteral("\nNothing was changed."),
        QStringLiteral("Patching Not Possible"));
    EXPECT_TRUE(fixtures::FolderContents(".") == before);
  }
}

}  // namespace
