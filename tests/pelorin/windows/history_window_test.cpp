// SPDX-License-Identifier: GPL-3.0-or-later
// Pelorin's History window and Ctrl+Z over every kind of change the three
// programs make: each undo puts back exactly the bytes before it.
#include "history_window.h"

#include <QDir>
#include <QTemporaryDir>
#include <filesystem>

#include "main_menu_driver.h"
#include "prepare_window.h"
#include "repair_window.h"
#include "trade_window.h"

namespace {

using fixtures::Bytes;
using fixtures::DialogCall;
using pelorin_test::Child;

// Makes changes through the trade window and through the Repairer's and Prepwell's own windows,
// undoes them from the History window or with Ctrl+Z, and compares the game files on disk byte for
// byte. A test first lets a change happen, then opens the history and undoes a line by its row,
// and the scripted dialogs record the boxes that tell the outcome. The newest change is listed
// first, so an undo that succeeds pushes the older lines down by one. An undo that is refused adds
// no line and writes nothing.
QString Utf8(const char* text) { return QString::fromUtf8(text); }

// The Session base is constructed before SetUp runs, so Pelorin already stands at the main menu
// when the game files are written.
class HistoryWindowTest : public ::testing::Test, public pelorin_test::Session {
 protected:
  void SetUp() override {
    // Names are given in the files' Windows-1252 bytes, while the boxes and lists show Unicode;
    // hence Utf8() around the texts expected from a window.
    WriteTeams({fixtures::Country("Germany"), fixtures::Country("Sweden"),
                fixtures::Team("FC Fortuna M\xFChlburg", "Fortuna M\xFChlburg", "Germany"),
                fixtures::Team("IK V\xE4ststad", "V\xE4ststad", "Sweden")});
    // A bare file name resolves against the current folder, which is the session's temporary one;
    // File() reads the same file by its full path.
    fixtures::WritePlayerFile(gamedb::PlayerFile1, {fixtures::Player("Ian", "Rush", "Leeds")});
    // The order matters: Björklund is record 0, Müller record 2, and both belong to Fortuna
    // Mühlburg.
    fixtures::WritePlayerFile(gamedb::PlayerFile2,
                              {fixtures::Player("Sven", "Bj\xF6rklund", "Fortuna M\xFChlburg"),
                               fixtures::Player("Olle", "Ek", "V\xE4ststad"),
                               fixtures::Player("Hans", "M\xFCller", "Fortuna M\xFChlburg")});
  }

  [[nodiscard]] Bytes File(const char* name) const {
    return fixtures::ReadBytes(folder.Path() / name);
  }

  // The first player of Fortuna Mühlburg to Väststad, in the trade window:
  // Björklund, then Müller.
  void MoveBjorklund() {
    // Only the first call opens the trade window. A later call goes on in the same one, where row
    // 0 of the roster is then Müller because Björklund has left the club.
    if (!trade) {
      // The countries are put straight into the state in the form the main menu's Trade stores
      // them, padded with spaces to 35, so no menu clicks are needed.
      app.State().fromCountry = gamedb::SpacePadded("Germany", 35);
      app.State().toCountry = gamedb::SpacePadded("Sweden", 35);
      app.LoadTradeWindow();
      trade = app.Trade();
      ASSERT_TRUE(trade);
    }
    window_driver::DoubleClickEntry(Child<desk::ListBox>(trade, "lstClubs"),
                                    Utf8("Fortuna Mühlburg"));
    window_driver::ClickRow(Child<desk::ListBox>(trade, "lstPlayers"), 0);
    window_driver::ClickEntry(Child<desk::ListBox>(trade, "lstClubs2"), Utf8("Väststad"));
    QTest::mouseClick(Child<QPushButton>(trade, "cmdMove"), Qt::LeftButton);
    // Guards back() on the next line, which is undefined on an empty list. A failed ASSERT leaves
    // only this helper; the calling test runs on.
    ASSERT_FALSE(dialogs.Calls().empty());
    // Only the last box is compared, so a box shown earlier in the move, such as "Change Not
    // Kept", does not fail it here.
    ASSERT_EQ(dialogs.Calls().back().text, "Player has been moved!");
  }

  pelorin::HistoryWindow* OpenHistory() {
    Item("mnyHistory")->trigger();
    pelorin::HistoryWindow* history = app.History();
    // An EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(history && history->isVisible());
    return history;
  }
  // Reads the list as it stands at the call, so lines added by an undo are seen without opening
  // the window again.
  [[nodiscard]] QStringList Lines() const {
    return pelorin_test::Entries(Child<desk::ListBox>(app.History(), "lstHistory"));
  }
  // Chooses line `row` of the History window and presses Undo This Change.
  void UndoLine(int row) {
    // The row has to be chosen first: the button is disabled while no line is.
    window_driver::ClickRow(Child<desk::ListBox>(app.History(), "lstHistory"), row);
    QTest::mouseClick(Child<QPushButton>(app.History(), "cmdUndo"), Qt::LeftButton);
  }
  // Needs at least one recorded box since the last ClearCalls().
  [[nodiscard]] const DialogCall& LastBox() const { return dialogs.Calls().back(); }

  // Becomes null by itself when the window is destroyed, which MoveBjorklund() relies on to know
  // whether to open one.
  QPointer<pelorin::TradeWindow> trade;
};

TEST_F(HistoryWindowTest, AMoveIsListedWithItsProgramAndWordsAndItsUndoPutsBackEveryByte) {
  const Bytes before = File(gamedb::PlayerFile2);
  MoveBjorklund();
  const Bytes moved = File(gamedb::PlayerFile2);
  // Without a real change here, the later comparison with the old bytes would pass even if the
  // undo did nothing.
  ASSERT_NE(moved, before);

  OpenHistory();
  ASSERT_EQ(Lines().size(), 1);
  EXPECT_TRUE(
      Lines()[0].endsWith(Utf8("   Pelorin: Moved Björklund from Fortuna Mühlburg to Väststad")))
      << Lines()[0].toStdString();
  EXPECT_TRUE(Child<QLabel>(app.History(), "lblHistoryReach")
                  ->text()
                  .startsWith("The history reaches back to "));
  EXPECT_FALSE(Child<QPushButton>(app.History(), "cmdUndo")->isEnabled());

  UndoLine(0);
  EXPECT_EQ(LastBox().title, "Change Undone");
  EXPECT_EQ(File(gamedb::PlayerFile2), before);
  // The undo is a change of its own, listed first; undoing it moves him again.
  ASSERT_EQ(Lines().size(), 2);
  EXPECT_TRUE(
      Lines()[0].endsWith(Utf8("Undid: Moved Björklund from Fortuna Mühlburg to Väststad")));
  // The move itself, undone already, is not undone twice.
  UndoLine(1);
  // The refusal added no line, so row 0 below is still the undo.
  EXPECT_EQ(LastBox().title, "Already Undone");
  EXPECT_EQ(File(gamedb::PlayerFile2), before);
  UndoLine(0);
  // Undoing the undo restores the moved bytes exactly, and its line reads "Redid" instead of
  // stacking a second "Undid".
  EXPECT_EQ(File(gamedb::PlayerFile2), moved);
  EXPECT_TRUE(
      Lines()[0].endsWith(Utf8("Redid: Moved Björklund from Fortuna Mühlburg to Väststad")));
}

TEST_F(HistoryWindowTest, CtrlZNamesTheSessionsLastChangeAndUndoesItOnYes) {
  const Bytes before = File(gamedb::PlayerFile2);
  MoveBjorklund();
  const Bytes moved = File(gamedb::PlayerFile2);
  // Drops the move's own box, so that the count below covers the question alone.
  dialogs.ClearCalls();

  // The answer is queued before the key press because the box is answered while the key is being
  // handled.
  dialogs.AnswerButton(desk::Answer::No);
  QTest::keyClick(trade, Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].kind, DialogCall::Kind::AskYesNoCancel);
  EXPECT_EQ(dialogs.Calls()[0].text,
            Utf8("Undo this change?\r\rMoved Björklund from Fortuna Mühlburg to Väststad"));
  EXPECT_EQ(File(gamedb::PlayerFile2), moved);

  // A No does not use the change up: the next Ctrl+Z offers the same one.
  dialogs.AnswerButton(desk::Answer::Yes);
  QTest::keyClick(trade, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(LastBox().title, "Change Undone");
  EXPECT_EQ(File(gamedb::PlayerFile2), before);

  dialogs.ClearCalls();
  // Unlike the History window, Ctrl+Z does not offer the undo itself for undoing; it only tells
  // that nothing is left.
  QTest::keyClick(trade, Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].text, "No change made since Pelorin started is left to undo.");
  EXPECT_EQ(File(gamedb::PlayerFile2), before);
}

TEST_F(HistoryWindowTest, AnUndoOfARecordChangedSinceNamesItAndWritesNothing) {
  MoveBjorklund();
  // The game renames him afterwards.
  Bytes renamed = File(gamedb::PlayerFile2);
  // Positions count from 1, so the record at 633 starts at offset 632, and one more is the second
  // letter of the first name: Sven becomes Swen.
  renamed[633 - 1 + 1] = 'w';
  fixtures::WriteBytes(folder.Path() / gamedb::PlayerFile2, renamed);
  dialogs.ClearCalls();

  OpenHistory();
  UndoLine(0);
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(LastBox().title, "Cannot Undo");
  EXPECT_EQ(LastBox().icon, desk::MessageIcon::Warning);
  // The name comes from the record as it is now, Swen, and not from the one the history kept.
  EXPECT_EQ(LastBox().text, Utf8("Swen Björklund's record (at position 633 of pldata2.db1) has "
                                 "changed since that change was made.\rNothing was undone."));
  EXPECT_EQ(File(gamedb::PlayerFile2), renamed);
  EXPECT_EQ(Lines().size(), 1);
}

TEST_F(HistoryWindowTest, RepairersPassesAndPrepwellsRunAreUndoneFromPelorin) {
  std::vector<gamedb::TeamRecord> teams;
  for (int i = 0; i < 1057; ++i) {
    teams.push_back(fixtures::Team("Club " + std::to_string(i), "C", "Italy"));
  }
  fixtures::WriteTeamFile(gamedb::TeamFileName, teams);
  gamedb::PlayerRecord spaced = fixtures::Player("Nils", "Liedholm", "", "Sweden");
  // Sets the club's raw bytes, trailing spaces included.
  fixtures::SetRaw(spaced, gamedb::player_field::Club, "Ifk Norrkoping      ");
  fixtures::WritePlayerFile(gamedb::PlayerFile1, {spaced, fixtures::Player("A", "B", "Leeds")});
  fixtures::WritePlayerFile(gamedb::PlayerFile2, {spaced, fixtures::Player("C", "D", "Malmo")});
  const std::vector<const char*> names{gamedb::TeamFileName, gamedb::PlayerFile1,
                                       gamedb::PlayerFile2};
  std::vector<Bytes> before;
  // Taken in the order of names, so that before[i] belongs to names[i] in both loops below.
  for (const char* name : names) before.push_back(File(name));

  // Prepwell runs before the Repairer, which fixes the order of the lines checked below.
  ASSERT_EQ(window_driver::ClickTheOnlyButton<prepwell::PrepareWindow>("cmdPatch").exitStatus, 0);
  ASSERT_EQ(window_driver::ClickTheOnlyButton<repairer::RepairWindow>("fixCmd").exitStatus, 0);
  // Each file must have changed, or its comparison at the end would prove nothing.
  for (std::size_t i = 0; i < names.size(); ++i) ASSERT_NE(File(names[i]), before[i]) << names[i];

  OpenHistory();
  // The Repairer is listed once for each player file, Prepwell once for its whole run.
  ASSERT_EQ(Lines().size(), 3);
  EXPECT_TRUE(Lines()[0].endsWith("   Repairer: Repairer's pass over pldata2.db1"));
  EXPECT_TRUE(Lines()[1].endsWith("   Repairer: Repairer's pass over pldata1.db1"));
  EXPECT_TRUE(Lines()[2].endsWith("   Prepwell: Prepwell's run"));
  // Undone from newest to oldest, since a record changed after the change in question is refused.
  // Each undo adds a line on top: the pldata1 pass moves from row 1 to 2, and Prepwell's run from
  // row 2 to 3 and then 4.
  UndoLine(0);
  UndoLine(2);  // the first pass, below the undo just listed
  UndoLine(4);  // Prepwell's run
  EXPECT_EQ(LastBox().title, "Change Undone");
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(File(names[i]), before[i]) << names[i];
}

TEST_F(HistoryWindowTest, AnUnwritableHistoryIsToldOnceAndTheMovesStillLand) {
  // A file stands where the history's folder would be made.
  const QTemporaryDir state;
  const QString blocked = state.filePath("blocked");
  fixtures::WriteBytes(blocked.toStdString(), {1});
  const QByteArray savedXdg = qgetenv("XDG_STATE_HOME");
  const QByteArray savedLocal = qgetenv("LOCALAPPDATA");
  // Both variables are set, so the same test serves the platforms that use either one. This must
  // come before the first move, which is when the history is written.
  qputenv("XDG_STATE_HOME", QDir::toNativeSeparators(blocked).toLocal8Bit());
  qputenv("LOCALAPPDATA", QDir::toNativeSeparators(blocked).toLocal8Bit());

  const Bytes before = File(gamedb::PlayerFile2);
  MoveBjorklund();
  EXPECT_NE(File(gamedb::PlayerFile2), before);
  std::vector<QString> titles;
  for (const DialogCall& call : dialogs.Calls()) titles.push_back(call.title);
  EXPECT_EQ(std::count(titles.begin(), titles.end(), "Change Not Kept"), 1);
  dialogs.ClearCalls();

  // The history still cannot keep the next move, and says so no more.
  MoveBjorklund();
  // The single box is the move's own message, as MoveBjorklund() has checked the last one.
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  // Record 2 is Müller, the player the second call moves.
  EXPECT_EQ(gamedb::VisibleText(fixtures::PlayerAt(File(gamedb::PlayerFile2), 2).Club()),
            "V\xE4ststad");
  qputenv("XDG_STATE_HOME", savedXdg);
  qputenv("LOCALAPPDATA", savedLocal);
}

}  // namespace
