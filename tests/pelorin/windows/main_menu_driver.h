// SPDX-License-Identifier: GPL-3.0-or-later
// Drives Pelorin as a user does: started, past the splash, on the main menu,
// in a temporary data folder, with scripted boxes.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include "fixtures.h"
#include "game_folder.h"
#include "list_box.h"
#include "main_menu_window.h"
#include "pelorin_app.h"
#include "scripted_dialogs.h"
#include "splash_window.h"
#include "window_driver.h"

namespace pelorin_test {

using window_driver::Activate;
using window_driver::Child;
using window_driver::ClickEntry;
using window_driver::Entries;
using window_driver::FlushDeletes;

// One run of the program, from its start to the main menu, with no game
// folder remembered.
class Session {
 public:
  Session() {
    pelorin::ForgetGameFolder();
    app.Start();
    QTest::mouseClick(app.Splash(), Qt::LeftButton);
    EXPECT_TRUE(Menu()->isVisible());
  }

  [[nodiscard]] pelorin::MainMenuWindow* Menu() const { return app.MainMenu(); }
  [[nodiscard]] desk::ListBox* FromList() const {
    return Child<desk::ListBox>(Menu(), "lstFromCountry");
  }
  [[nodiscard]] desk::ListBox* ToList() const {
    return Child<desk::ListBox>(Menu(), "lstCountry2");
  }
  [[nodiscard]] QLabel* FromLabel() const { return Child<QLabel>(Menu(), "lblFromCountry"); }
  [[nodiscard]] QLabel* ToLabel() const { return Child<QLabel>(Menu(), "lblCountry2"); }
  [[nodiscard]] QPushButton* TradeButton() const { return Child<QPushButton>(Menu(), "cmdTrade"); }
  [[nodiscard]] QAction* Item(const char* name) const { return Child<QAction>(Menu(), name); }

  void WriteTeams(const std::vector<gamedb::TeamRecord>& records) {
    fixtures::WriteTeamFile(folder.Path() / gamedb::TeamFileName, records);
  }
  void WriteCountries(const std::vector<std::string>& names) {
    std::vector<gamedb::TeamRecord> records;
    for (const std::string& name : names) records.push_back(fixtures::Country(name));
    WriteTeams(records);
  }
  void LoadCountries() { Item("mnyLoadCountries")->trigger(); }
  void Choose(const QString& from, const QString& to) {
    ClickEntry(FromList(), from);
    ClickEntry(ToList(), to);
  }

  fixtures::TempFolder folder;
  fixtures::ScriptedDialogs dialogs;
  pelorin::PelorinApp app{dialogs};
};

class MainMenuTest : public ::testing::Test, public Session {};

// A country record whose TeamName begins with NUL: an empty list entry.
inline gamedb::TeamRecord NamelessCountry() {
  gamedb::TeamRecord record = fixtures::Country("x");
  fixtures::SetRaw(record, gamedb::team_field::TeamName, std::string("\0Ghost", 6));
  return record;
}

}  // namespace pelorin_test
