// Pelorin's windows and how the user moves between them. Every window reaches
// the others and AppState only through here.
#pragma once

#include <QObject>
#include <QPointer>

#include "app_state.h"
#include "dialogs.h"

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
  // About box hidden, then shows itself until clicked.
  void Start();

  [[nodiscard]] SplashWindow* Splash() const { return splash_; }
  [[nodiscard]] MainMenuWindow* MainMenu() const { return mainMenu_; }
  [[nodiscard]] AboutBox* About() const { return about_; }
  [[nodiscard]] TradeWindow* Trade() const { return trade_; }  // null when not open
  [[nodiscard]] TeamWindow* Team() const { return team_; }     // null when not open

  // The splash was clicked: it goes, the main menu shows.
  void SplashClicked();
  void ShowMainMenu();
  void ShowAbout();
  // Trade: creates the trade window and runs its load, unless it is open.
  void LoadTradeWindow();
  // The team window's Back to Trade Menu: shows the trade window as it was,
  // or creates and loads it when it is not open.
  void ShowTradeWindow();
  // Shows the team window, creating it and running its Open when not open.
  void ShowTeamWindow();
  // Close and destroy; a window paused in a yield is destroyed only once
  // control is back in the event loop, and its operation stops at its next
  // yield (see the windows' IsClosing).
  void CloseTradeWindow();
  void CloseTeamWindow();

 private:
  desk::Dialogs& dialogs_;
  AppState state_;
  QPointer<SplashWindow> splash_;
  QPointer<MainMenuWindow> mainMenu_;
  QPointer<AboutBox> about_;
  QPointer<TradeWindow> trade_;
  QPointer<TeamWindow> team_;
};

}  // namespace pelorin
