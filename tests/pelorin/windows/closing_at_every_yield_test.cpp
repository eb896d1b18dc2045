// SPDX-License-Identifier: GPL-3.0-or-later
// Every Pelorin handler that yields, with each window the user can see closed
// by its close control at the handler's k-th yield, for every k: nothing of
// a destroyed window is touched afterwards (the sanitizer build makes a
// touch an error), and a window the user can reach is left on screen.
#include <QComboBox>
#include <QPushButton>
#include <functional>
#include <memory>
#include <string>

#include "main_menu_driver.h"
#include "team_window.h"
#include "trade_window.h"
#include "yield.h"

namespace {

using pelorin_test::Child;
using pelorin_test::Session;

enum class Target { MainMenu, Trade, Team };
constexpr const char* kTargetNames[] = {"main menu", "trade window", "team window"};

QWidget* WindowOf(const pelorin::PelorinApp& app, Target target) {
  switch (target) {
    case Target::MainMenu:
      return app.MainMenu();
    case Target::Trade:
      return app.Trade();
    case Target::Team:
      break;
  }
  return app.Team();
}

// A small world: one country, two clubs, players in both files.
void WriteWorld(Session& session) {
  session.WriteTeams({fixtures::Country("England"), fixtures::Team("Bury FC", "Bury", "England"),
                      fixtures::Team("Wigan FC", "Wigan", "England")});
  fixtures::WritePlayerFile(session.folder.Path() / gamedb::PlayerFile1,
                            {fixtures::Player("Alan", "Ames", "Bury"),
                             fixtures::Player("Bob", "Bell", "Bury"),
                             fixtures::Player("Carl", "Cole", "Wigan")});
  fixtures::WritePlayerFile(session.folder.Path() / gamedb::PlayerFile2,
                            {fixtures::Player("Erik", "Eng", "Bury")});
}

// Steps a user takes, as far as each needs the one before.
void LoadAndChoose(Session& s) {
  s.LoadCountries();
  s.Choose("England", "England");
}
void Trade(Session& s) {
  LoadAndChoose(s);
  QTest::mouseClick(s.TradeButton(), Qt::LeftButton);
}
void TradeRoster(Session& s) {
  Trade(s);
  window_driver::DoubleClickEntry(Child<desk::ListBox>(s.app.Trade(), "lstClubs"), "Bury");
}
void TradeMoveChosen(Session& s) {
  TradeRoster(s);
  window_driver::ClickRow(Child<desk::ListBox>(s.app.Trade(), "lstPlayers"), 2);
  window_driver::ClickEntry(Child<desk::ListBox>(s.app.Trade(), "lstClubs2"), "Wigan");
}
void TeamFromMainMenu(Session& s) {
  LoadAndChoose(s);
  s.Item("mnyFileViewTeam")->trigger();
}
// Bury chosen in the team box, as a click on its entry does.
void ChooseBury(Session& s) {
  auto* teams = Child<QComboBox>(s.app.Team(), "cmbTeams");
  const int bury = teams->findText("Bury");
  teams->setCurrentIndex(bury);
  emit teams->activated(bury);
}
void TeamChosen(Session& s) {
  TeamFromMainMenu(s);
  ChooseBury(s);
}
void PlayerShown(Session& s) {
  TeamChosen(s);
  window_driver::ClickRow(Child<desk::ListBox>(s.app.Team(), "lstPlayersTre"), 0);
}

// The handlers are started by the signals the windows connect them to: a
// test driver's click would go on sending the rest of its events to a window
// the handler's yield destroyed, as the platform never does.
void Choose(desk::ListBox* list, int row) {
  list->setCurrentRow(row);
  emit list->chosen(row);
}
void Activate(desk::ListBox* list, const QString& entry) {
  const int row = list->FindEntry(entry);
  list->setCurrentRow(row);
  emit list->activatedEntry(row);
}

struct Handler {
  const char* name;
  std::function<void(Session&)> before;  // brings the program to where the handler starts
  std::function<void(Session&)> run;     // the user's action that starts it
};

const Handler kHandlers[] = {
    {"Load Countries", [](Session&) {}, [](Session& s) { s.LoadCountries(); }},
    {"Trade, with the trade window's load", LoadAndChoose,
     [](Session& s) { emit s.TradeButton()->clicked(); }},
    {"View Team, with the team window's Open", LoadAndChoose,
     [](Session& s) { s.Item("mnyFileViewTeam")->trigger(); }},
    {"roster load", Trade,
     [](Session& s) { Activate(Child<desk::ListBox>(s.app.Trade(), "lstClubs"), "Bury"); }},
    {"Update Page", TradeRoster,
     [](Session& s) { Child<QAction>(s.app.Trade(), "mnyfrmTvaFileUpdate")->trigger(); }},
    {"the move", TradeMoveChosen,
     [](Session& s) { emit Child<QPushButton>(s.app.Trade(), "cmdMove")->clicked(); }},
    {"View Teams", Trade,
     [](Session& s) { Child<QAction>(s.app.Trade(), "mnyModeView")->trigger(); }},
    {"team selection", TeamFromMainMenu, ChooseBury},
    {"player lookup", TeamChosen,
     [](Session& s) { Choose(Child<desk::ListBox>(s.app.Team(), "lstPlayersTre"), 0); }},
    {"Player/Team", PlayerShown,
     [](Session& s) { emit Child<QPushButton>(s.app.Team(), "cmdPlayerOrTeam")->clicked(); }},
    {"a name edit", PlayerShown,
     [](Session& s) {
       s.dialogs.AnswerText("Amesbury");
       // Closed while the edit waits: it is dropped.
       s.dialogs.AnswerButton(desk::Answer::Discard);
       emit Child<desk::Label>(s.app.Team(), "lblLastName")->doubleClicked();
     }},
    {"Back to Trade Menu, the trade window created anew", TeamFromMainMenu,
     [](Session& s) { Child<QAction>(s.app.Team(), "mnyFileBackToTrade")->trigger(); }},
};

// Runs the handler with the target closed at its k-th yield (none for k 0);
// the number of yields it made.
int RunClosingAt(const Handler& handler, Target target, int k) {
  auto session = std::make_unique<Session>();
  WriteWorld(*session);
  handler.before(*session);
  int yields = 0;
  desk::SetYieldHook([&] {
    if (++yields != k) return;
    if (QWidget* window = WindowOf(session->app, target); window && window->isVisible()) {
      window->close();
    }
  });
  handler.run(*session);
  desk::SetYieldHook({});
  window_driver::FlushDeletes();

  const pelorin::PelorinApp& app = session->app;
  if (!app.IsQuitting()) {
    const bool reachable = app.MainMenu()->isVisible() || (app.Trade() && app.Trade()->isVisible()) ||
                           (app.Team() && app.Team()->isVisible());
    EXPECT_TRUE(reachable) << "no window left to work in";
  }
  return yields;
}

TEST(ClosingAtEveryYield, NoHandlerTouchesAClosedWindowAndAWindowStaysReachable) {
  for (const Handler& handler : kHandlers) {
    const int yields = RunClosingAt(handler, Target::MainMenu, 0);
    EXPECT_GT(yields, 0) << handler.name << " no longer yields";
    for (const Target target : {Target::MainMenu, Target::Trade, Target::Team}) {
      for (int k = 1; k <= yields; ++k) {
        SCOPED_TRACE(std::string(handler.name) + ", " + kTargetNames[static_cast<int>(target)] +
                     " closed at yield " + std::to_string(k));
        (void)RunClosingAt(handler, target, k);
        if (HasFatalFailure()) return;
      }
    }
  }
}

}  // namespace
