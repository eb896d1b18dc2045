// SPDX-License-Identifier: GPL-3.0-or-later
// Pelorin's windows and how the user moves between them. Every window reaches
// the others and AppState only through here.
#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

#include "app_state.h"
#include "dialogs.h"
#include "game_folder.h"
#include "gamedb.h"

namespace pelorin {

class SplashWindow;
class MainMenuWindow;
class AboutBox;
class TradeWindow;
class TeamWindow;

class PelorinApp : public QObject {
  Q_OBJECT
 public:
  explicit PelorinApp(desk::Dialogs& dialogs);
  ~PelorinApp() override;

  [[nodiscard]] AppState& State() { return state_; }
  [[nodiscard]] desk::Dialogs& Dialogs() { return dialogs_; }

  // Start-up: the splash is created first; it creates the main menu and the
  // About box hidden, then shows itself until clicked. `startedIn` says
  // whether the folder is the remembered one (ChooseStartFolder).
  void Start(StartFolder startedIn = StartFolder::AsStarted);
  // Which folder the current one is, for the status line: the remembered
  // one until Set Path makes another current.
  [[nodiscard]] StartFolder StartedIn() const { return startedIn_; }
  void SetStartedIn(StartFolder startedIn) { startedIn_ = startedIn; }

  // Defined out of line: the window classes are only declared here.
  [[nodiscard]] SplashWindow* Splash() const;
  [[nodiscard]] MainMenuWindow* MainMenu() const;
  [[nodiscard]] AboutBox* About() const;
  [[nodiscard]] TradeWindow* Trade() const;  // null when not open (or closing)
  [[nodiscard]] TeamWindow* Team() const;    // null when not open (or closing)

  // The splash was clicked: it goes, the main menu shows.
  void SplashClicked();
  void ShowMainMenu();
  void ShowAbout();
  // Trade: creates the trade window and runs its load, unless it is open.
  void LoadTradeWindow();
  // Trade, and the team window's Back to Trade Menu: brings the trade window
  // to the front as it was, or creates and loads it when it is not open.
  void ShowTradeWindow();
  // Shows the team window, creating it and running its Open when not open.
  void ShowTeamWindow();
  // Close and destroy; a window paused in a yield is destroyed only once
  // control is back in the event loop, and its operation stops at its next
  // yield (see the windows' IsClosing).
  void CloseTradeWindow();
  void CloseTeamWindow();

  // The team window wrote a player's record (Confirm Edit): the trade
  // window's roster follows, so that the user's own edit never reads as a
  // change made by someone else.
  void PlayerWritten(const gamedb::PlayerRef& written);

  // Quit: every window goes at once and the event loop ends. An operation
  // paused in a yield stops when it sees its window's IsClosing, which Quit
  // sets on every window that runs one. An edit pending in the team window
  // is asked about first; false when the user chose to go on working.
  bool Quit();
  [[nodiscard]] bool IsQuitting() const { return quitting_; }

 protected:
  // The window manager's close control on the trade and team windows (the
  // main menu's own closeEvent quits): closing the trade window is its Back
  // To Main Menu; closing the team window shows the trade window again when
  // it is open and hidden. The windows need no code of their own for it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The trade or team window: forgotten, marked closing, then discarded.
  template <class Window>
  void CloseWindow(QPointer<Window>& slot);
  void WatchCloseControl(QWidget* window);
  void Discard(QWidget* window);
  void KeepAWindowReachable();

  desk::Dialogs& dialogs_;
  AppState state_;
  QPointer<SplashWindow> splash_;
  QPointer<MainMenuWindow> mainMenu_;
  QPointer<AboutBox> about_;
  QPointer<TradeWindow> trade_;
  QPointer<TeamWindow> team_;
  // Closed windows waiting for their deleteLater; deleted with the app if
  // the event loop never came back for them.
  std::vector<QPointer<QWidget>> discarded_;
  StartFolder startedIn_ = StartFolder::AsStarted;
  bool quitting_ = false;
};

}  // namespace pelorin
