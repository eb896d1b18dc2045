// SPDX-License-Identifier: GPL-3.0-or-later
// Database files Pelorin refuses: missing, a link that leads nowhere or out
// of the folder, a FIFO or a folder in a file's place, a file of 2 GiB, and
// files another program's journal holds. Each
// is told in a box naming the file and the folder; the action finds nothing,
// nothing is created or written, the window is left as after an action that
// found nothing, and Pelorin goes on.

#include <QComboBox>
#include <QPushButton>
#include <filesystem>
#include <functional>
#include <string>

#include "main_menu_driver.h"
#include "platform_facts.h"
#include "team_window.h"
#include "trade_window.h"

namespace {

namespace fs = std::filesystem;
using fixtures::DialogCall;
using pelorin_test::Child;

// Every name in the folder with its kind and length, links not followed.
std::vector<std::string> Tree(const fs::path& folder) {
  std::vector<std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const fs::file_status status = fs::symlink_status(entry.path());
    tree.push_back(entry.path().string() + " " + std::to_string(static_cast<int>(status.type())) +
                   (fs::is_regular_file(status) ? " " + std::to_string(fs::file_size(entry.path()))
                                                : std::string()));
  }
  std::sort(tree.begin(), tree.end());
  return tree;
}

class RefusedFiles : public pelorin_test::MainMenuTest {
 protected:
  void WriteWorld() {
    WriteTeams({fixtures::Country("England"), fixtures::Team("Bury FC", "Bury", "England"),
                fixtures::Team("Wigan FC", "Wigan", "England")});
    fixtures::WritePlayerFile(folder.Path() / gamedb::PlayerFile1,
                              {fixtures::Player("Alan", "Ames", "Bury")});
    fixtures::WritePlayerFile(folder.Path() / gamedb::PlayerFile2,
                              {fixtures::Player("Erik", "Eng", "Bury")});
  }

  // The one box shown: a refusal of `file` in the test's folder.
  void ExpectToldRefused(const std::string& file, bool missing = true) const {
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    const DialogCall& call = dialogs.Calls().front();
    EXPECT_EQ(call.kind, DialogCall::Kind::Tell);
    EXPECT_EQ(call.icon, desk::MessageIcon::Warning);
    const QString name = QString::fromStdString(file);
    const QString where = QString::fromStdString(folder.Path().string());
    if (missing) {
      EXPECT_EQ(call.title, "Database file missing");
      EXPECT_EQ(call.text,
                "There is no file " + name + " in the folder " + where + ".\nNothing was changed.");
    } else {
      EXPECT_EQ(call.title, "Database file refused");
      EXPECT_TRUE(call.text.startsWith(name + " in the folder " + where + " cannot be used: "))
          << call.text.toStdString();
    }
    EXPECT_FALSE(app.IsQuitting());
  }

  void Trade() {
    LoadCountries();
    Choose("England", "England");
    QTest::mouseClick(TradeButton(), Qt::LeftButton);
    trade = app.Trade();
    ASSERT_NE(trade, nullptr);
  }
  void ViewTeam(const QString& team) {
    LoadCountries();
    pelorin_test::ClickEntry(FromList(), "England");
    Item("mnyFileViewTeam")->trigger();
    teamWindow = app.Team();
    ASSERT_NE(teamWindow, nullptr);
    auto* teams = Child<QComboBox>(teamWindow, "cmbTeams");
    const int index = teams->findText(team);
    teams->setCurrentIndex(index);
    emit teams->activated(index);
  }

  pelorin::TradeWindow* trade = nullptr;
  pelorin::TeamWindow* teamWindow = nullptr;
};

struct Obstacle {
  const char* name;
  std::function<bool(const fs::path& file)> put;  // false: not to be had here
  bool missing;
};

TEST_F(RefusedFiles, LoadCountriesTellsEachKindAndCreatesNothing) {
  const fs::path outside = folder.Path().parent_path() / (folder.Path().filename().string() + "-x");
  const Obstacle obstacles[] = {
      {"missing", [](const fs::path&) { return true; }, true},
      {"dangling link",
       [](const fs::path& f) { return fixtures::MakeSymbolicLink("nowhere.db1", f); }, false},
      {"link out of the folder",
       [&](const fs::path& f) { return fixtures::MakeSymbolicLink(outside, f); }, false},
      {"FIFO", [](const fs::path& f) { return fixtures::MakeFifo(f.string()); }, false},
      {"folder", [](const fs::path& f) { return fs::create_directory(f); }, false},
      {"2 GiB", [](const fs::path& f) {
         fixtures::WriteTeamFile(f, {fixtures::Country("England")});
         fs::resize_file(f, std::uintmax_t{1} << 31);
         return true;
       }, false},
  };
  fixtures::WriteTeamFile(outside, {fixtures::Country("England")});
  for (const Obstacle& obstacle : obstacles) {
    SCOPED_TRACE(obstacle.name);
    const fs::path file = folder.Path() / gamedb::TeamFileName;
    fs::remove_all(file);
    if (!obstacle.put(file)) continue;  // the platform has no such thing to offer
    const std::vector<std::string> before = Tree(folder.Path());
    dialogs.ClearCalls();

    LoadCountries();
    ExpectToldRefused(gamedb::TeamFileName, obstacle.missing);
    EXPECT_EQ(FromList()->count(), 0);
    EXPECT_TRUE(FromList()->isEnabled());
    EXPECT_TRUE(Item("mnyLoadCountries")->isEnabled());
    EXPECT_EQ(Tree(folder.Path()), before);
  }
  fs::remove(outside);
}

TEST_F(RefusedFiles, ARosterLoadOrAMoveThatMeetsAMissingFileFindsNothing) {
  WriteWorld();
  Trade();
  auto* players = Child<desk::ListBox>(trade, "lstPlayers");
  auto* working = Child<QLabel>(trade, "lblWorking");
  auto* confirm = Child<QPushButton>(trade, "cmdMove");
  fs::remove(folder.Path() / gamedb::PlayerFile2);
  const std::vector<std::string> before = Tree(folder.Path());

  // The first file was listed; the second is missing.
  window_driver::DoubleClickEntry(Child<desk::ListBox>(trade, "lstClubs"), "Bury");
  ExpectToldRefused(gamedb::PlayerFile2);
  EXPECT_EQ(players->count(), 0);
  EXPECT_TRUE(Child<desk::ListBox>(trade, "lstClubs")->isEnabled());
  EXPECT_FALSE(working->isVisible());
  EXPECT_FALSE(confirm->isEnabled());

  // A move whose file went missing after the listing.
  fixtures::WritePlayerFile(folder.Path() / gamedb::PlayerFile2, {});
  window_driver::DoubleClickEntry(Child<desk::ListBox>(trade, "lstClubs"), "Bury");
  window_driver::ClickRow(players, 0);
  window_driver::ClickEntry(Child<desk::ListBox>(trade, "lstClubs2"), "Wigan");
  fs::remove(folder.Path() / gamedb::PlayerFile1);
  dialogs.ClearCalls();
  QTest::mouseClick(confirm, Qt::LeftButton);
  ExpectToldRefused(gamedb::PlayerFile1);
  EXPECT_FALSE(working->isVisible());
  EXPECT_EQ(Child<QLabel>(trade, "lblPlayerName")->text(), "Ames");
  EXPECT_FALSE(fs::exists(folder.Path() / gamedb::PlayerFile1));
}

TEST_F(RefusedFiles, TheTeamWindowsRosterLookupAndEditThatMeetAMissingFileFindNothing) {
  WriteWorld();
  fs::remove(folder.Path() / gamedb::PlayerFile2);
  ViewTeam("Bury");
  ExpectToldRefused(gamedb::PlayerFile2);
  auto* roster = Child<desk::ListBox>(teamWindow, "lstPlayersTre");
  EXPECT_EQ(roster->count(), 0);

  fixtures::WritePlayerFile(folder.Path() / gamedb::PlayerFile2, {});
  emit Child<QComboBox>(teamWindow, "cmbTeams")->activated(
      Child<QComboBox>(teamWindow, "cmbTeams")->currentIndex());
  window_driver::ClickRow(roster, 0);
  ASSERT_EQ(Child<QLabel>(teamWindow, "lblLastName")->text(), "Ames");
  dialogs.AnswerText("Amesbury");
  emit Child<desk::Label>(teamWindow, "lblLastName")->doubleClicked();
  fs::remove(folder.Path() / gamedb::PlayerFile1);
  dialogs.ClearCalls();

  Child<QAction>(teamWindow, "mnyConfirm")->trigger();
  ExpectToldRefused(gamedb::PlayerFile1);
  EXPECT_FALSE(Child<QLabel>(teamWindow, "lblTom")->isVisible());
  EXPECT_TRUE(Child<QAction>(teamWindow, "mnyFileBackToTrade")->isEnabled());
  EXPECT_TRUE(Child<QPushButton>(teamWindow, "cmdPlayerOrTeam")->isEnabled());
  EXPECT_FALSE(Child<QAction>(teamWindow, "mnyConfirm")->isEnabled());

  dialogs.ClearCalls();
  window_driver::ClickRow(roster, 0);
  ExpectToldRefused(gamedb::PlayerFile1);
  EXPECT_FALSE(fs::exists(folder.Path() / gamedb::PlayerFile1));
}

TEST_F(RefusedFiles, AMoveOrAnEditThatMeetsAJournalLeftBehindWritesNothingAndGoesOn) {
  WriteWorld();
  Trade();
  auto* players = Child<desk::ListBox>(trade, "lstPlayers");
  window_driver::DoubleClickEntry(Child<desk::ListBox>(trade, "lstClubs"), "Bury");
  window_driver::ClickRow(players, 0);
  window_driver::ClickEntry(Child<desk::ListBox>(trade, "lstClubs2"), "Wigan");
  fixtures::WriteBytes(folder.Path() / gamedb::JournalFileName, {1, 2, 3});
  const std::vector<std::string> before = Tree(folder.Path());
  const QString told = window_driver::JournalLeftText.arg(
                           QString::fromStdString(folder.Path().string())) +
                       "\nNothing was changed.";
  const auto expectToldPending = [&] {
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls().front().title, "Files being changed");
    EXPECT_EQ(dialogs.Calls().front().text, told);
    EXPECT_FALSE(app.IsQuitting());
    EXPECT_EQ(Tree(folder.Path()), before);
  };

  dialogs.ClearCalls();
  QTest::mouseClick(Child<QPushButton>(trade, "cmdMove"), Qt::LeftButton);
  expectToldPending();
  EXPECT_FALSE(Child<QLabel>(trade, "lblWorking")->isVisible());
  EXPECT_EQ(Child<QLabel>(trade, "lblPlayerName")->text(), "Ames");

  ViewTeam("Bury");
  window_driver::ClickRow(Child<desk::ListBox>(teamWindow, "lstPlayersTre"), 0);
  dialogs.AnswerText("Amesbury");
  emit Child<desk::Label>(teamWindow, "lblLastName")->doubleClicked();
  dialogs.ClearCalls();
  Child<QAction>(teamWindow, "mnyConfirm")->trigger();
  expectToldPending();
  EXPECT_TRUE(Child<QPushButton>(teamWindow, "cmdPlayerOrTeam")->isEnabled());
}

}  // namespace
