// SPDX-License-Identifier: GPL-3.0-or-later
// Pelorin's windows and how the user moves between them. Every window reaches
// the others and AppState only through here.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app_state.h"
#include "dialogs.h"
#include "game_folder.h"
#include "gamedb.h"
#include "history_box.h"

namespace pelorin {

class SplashWindow;
class MainMenuWindow;
class AboutBox;
class TradeWindow;
class TeamWindow;
class HistoryWindow;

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
  [[nodiscard]] HistoryWindow* History() const;  // null until first shown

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

  // The history. The request a change of Pelorin goes with, now, and the
  // place of a folder's history.
  [[nodiscard]] gamedb::HistoryRequest ChangeRequest(const QString& words) const;
  [[nodiscard]] gamedb::HistoryPlace HistoryPlace(const std::string& folder) const;
  [[nodiscard]] desk::HistoryTeller& HistoryTeller() { return historyTeller_; }
  // A change landed in the folder: kept for this session's Ctrl+Z when the
  // history kept it; what the history could not do is told.
  void ChangeMade(QWidget* window, const std::string& folder, const gamedb::HistoryOutcome& kept);
  // Ctrl+Z in the trade and team windows: names this session's latest change
  // not yet undone and, when the user says yes, undoes it.
  void UndoLastChange(QWidget* window);
  // Undoes one change of the folder's history and tells how it went; true
  // when it was undone. The windows' rosters follow.
  bool Undo(QWidget* window, const std::string& folder, const gamedb::HistoryEntry& entry);
  // The main menu's History: the window on the current folder's changes.
  void ShowHistory();
  // The clock of the history's times, seconds since 1970 UTC; the pictures
  // set a fixed one.
  void SetClock(std::function<std::int64_t()> clock) { clock_ = std::move(clock); }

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
  void TellChangedSince(QWidget* window, const std::string& folder,
                        const gamedb::UndoResult& refused);
  // The records of the player files an undo wrote, as the windows list them.
  void FollowUndone(const std::string& folder, const gamedb::HistoryEntry& entry);

  desk::Dialogs& dialogs_;
  AppState state_;
  QPointer<SplashWindow> splash_;
  QPointer<MainMenuWindow> mainMenu_;
  QPointer<AboutBox> about_;
  QPointer<TradeWindow> trade_;
  QPointer<TeamWindow> team_;
  QPointer<HistoryWindow> history_;
  // Closed windows waiting for their deleteLater; deleted with the app if
  // the event loop never came back for them.
  std::vector<QPointer<QWidget>> discarded_;
  StartFolder startedIn_ = StartFolder::AsStarted;
  bool quitting_ = false;

  // This session's changes the history kept, oldest first; an undone one
  // leaves.
  struct SessionChange {
    std::string folder;
    std::uint64_t number = 0;
  };
  std::vector<SessionChange> sessionChanges_;
  desk::HistoryTeller historyTeller_;
  std::function<std::int64_t()> clock_;
};

}  // namespace pelorin
