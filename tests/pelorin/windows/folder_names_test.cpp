// SPDX-License-Identifier: GPL-3.0-or-later
// Game folders whose names are not ASCII, and one past 300 characters, as
// users have them: typed into Set Path, then read, listed, moved in, edited
// in, and named intact in a refusal. The folder goes from the window's text
// to the platform's calls without a narrow step on the way.
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <filesystem>
#include <string>

#include "layout.h"
#include "main_menu_driver.h"
#include "team_window.h"
#include "trade_window.h"
#include "utf8_path.h"

namespace {

namespace fs = std::filesystem;
using pelorin_test::Child;
using pelorin_test::ClickEntry;
using pelorin_test::Entries;
using window_driver::DoubleClickEntry;

struct FolderCase {
  const char* name;
  std::string folder;  // UTF-8, under the test's own folder
};

void PrintTo(const FolderCase& folderCase, std::ostream* out) { *out << folderCase.name; }

// Three parts of 100 characters each and a last one of non-ASCII letters:
// more than 300 characters past the temporary folder, and no part longer
// than a file system takes.
std::string LongFolder() {
  return std::string(100, 'a') + "/" + std::string(100, 'b') + "/" + std::string(100, 'c') +
         "/Jöns Spiel";
}

gamedb::PlayerRecord Footballer(std::string_view first, std::string_view last,
                                std::string_view club) {
  gamedb::PlayerRecord record = fixtures::Player(first, last, club, "England");
  record.SetByte(gamedb::player_field::Caps, 3);
  return record;
}

class FolderNames : public ::testing::TestWithParam<FolderCase>, public pelorin_test::Session {
 protected:
  void SetUp() override {
    game = folder.Path() / gamedb::PathFromUtf8(GetParam().folder);
    fs::create_directories(game);
    fixtures::WriteTeamFile(game / gamedb::TeamFileName,
                            {fixtures::Country("England"), fixtures::Team("Brannvik", "", "England"),
                             fixtures::Team("Dalby", "", "England")});
    fixtures::WritePlayerFile(game / gamedb::PlayerFile1,
                              {Footballer("Per", "Ekberg", "Brannvik")});
    fixtures::WritePlayerFile(game / gamedb::PlayerFile2, {});
    shownFolder = QDir::toNativeSeparators(QString::fromUtf8(gamedb::Utf8FromPath(game)));
  }

  [[nodiscard]] gamedb::PlayerRecord PlayerInFile() const {
    return fixtures::PlayerAt(fixtures::ReadBytes(game / gamedb::PlayerFile1), 0);
  }

  fs::path game;
  QString shownFolder;  // as the user types it
};

TEST_P(FolderNames, AreReadListedMovedInEditedInAndNamedIntact) {
  // Set Path, as typed.
  dialogs.AnswerText(shownFolder);
  Item("mnyFileSetPath")->trigger();
  EXPECT_EQ(Child<QLabel>(Menu(), "lblGameFolder")->text(), "Game folder: " + shownFolder);
  dialogs.ClearCalls();

  LoadCountries();
  ASSERT_EQ(Entries(FromList()), QStringList{"England"}) << dialogs.Calls().size();
  Choose("England", "England");
  QTest::mouseClick(TradeButton(), Qt::LeftButton);
  pelorin::TradeWindow* trade = app.Trade();
  ASSERT_NE(trade, nullptr);

  // A move.
  DoubleClickEntry(Child<desk::ListBox>(trade, "lstClubs"), "Brannvik");
  ClickEntry(Child<desk::ListBox>(trade, "lstPlayers"), "Ekberg, Per");
  ClickEntry(Child<desk::ListBox>(trade, "lstClubs2"), "Dalby");
  QTest::mouseClick(Child<QPushButton>(trade, "cmdMove"), Qt::LeftButton);
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].text, "Player has been moved!");
  EXPECT_EQ(PlayerInFile().Club(), gamedb::NulPadded("Dalby", layout::PlayerClubWidth));

  // An edit, in the team window.
  Child<QAction>(trade, "mnyModeView")->trigger();
  pelorin::TeamWindow* team = app.Team();
  ASSERT_TRUE(team && team->isVisible());
  auto* teams = Child<QComboBox>(team, "cmbTeams");
  teams->showPopup();
  QAbstractItemView* view = teams->view();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                    view->visualRect(teams->model()->index(teams->findText("Dalby"), 0)).center());
  ClickEntry(Child<desk::ListBox>(team, "lstPlayersTre"), "Ekberg, Per");
  auto* caps = Child<QLineEdit>(team, "txtCaps");
  caps->setFocus();
  caps->selectAll();
  QTest::keyClicks(caps, "8");
  Child<QAction>(team, "mnyConfirm")->trigger();
  EXPECT_EQ(dialogs.Calls().size(), 1u) << dialogs.Calls().back().text.toStdString();
  EXPECT_EQ(PlayerInFile().Caps(), 8);

  // A refusal names the folder as the user typed it.
  fs::remove(game / gamedb::TeamFileName);
  Child<QAction>(team, "mnyFileBackToMain")->trigger();
  LoadCountries();
  ASSERT_EQ(dialogs.Calls().size(), 2u);
  EXPECT_EQ(dialogs.Calls()[1].text,
            "There is no file tmdata.db1 in the folder " + shownFolder + ".\nNothing was changed.");
}

INSTANTIATE_TEST_SUITE_P(Names, FolderNames,
                         ::testing::Values(FolderCase{"German", "Jöns"},
                                           FolderCase{"Polish", "Łódź"},
                                           FolderCase{"Greek", "Ελλάδα"},
                                           FolderCase{"Long", LongFolder()}),
                         [](const ::testing::TestParamInfo<FolderCase>& folderCase) {
                           return std::string(folderCase.param.name);
                         });

}  // namespace
