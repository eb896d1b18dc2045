// SPDX-License-Identifier: GPL-3.0-or-later
#include "pelorin_app.h"

#include <QApplication>
#include <QEvent>

#include "about_box.h"
#include "desk.h"
#include "main_menu_window.h"
#include "pictures.h"
#include "splash_window.h"
#include "team_window.h"
#include "trade_window.h"

namespace pelorin {

namespace {

void ShowInFront(QWidget* window) {
  // Fitted to the screen when it first shows, not when it is made: the main
  // menu is made hidden before the splash, and laying it out then would
  // delay the first window.
  if (!window->isVisible()) desk::FitToScreen(window);
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace

PelorinApp::PelorinApp(desk::Dialogs& dialogs) : dialogs_(dialogs) {}

PelorinApp::~PelorinApp() {
  // Top-level windows have no parent to delete them; the app owns them all.
  for (const QPointer<QWidget>& window : discarded_) delete window.data();
  delete team_.data();
  delete trade_.data();
  delete about_.data();
  delete mainMenu_.data();
  delete splash_.data();
}

SplashWindow* PelorinApp::Splash() const { return splash_; }
MainMenuWindow* PelorinApp::MainMenu() const { return mainMenu_; }
AboutBox* PelorinApp::About() const { return about_; }
TradeWindow* PelorinApp::Trade() const { return trade_; }
TeamWindow* PelorinApp::Team() const { return team_; }

void PelorinApp::Start(StartFolder startedIn) {
  startedIn_ = startedIn;
  splash_ = new SplashWindow(*this);
  // The installed icon, for every window of the program.
  SetWindowIconAfterFirstPaint(splash_);
  desk::YieldToEvents();
  mainMenu_ = new MainMenuWindow(*this);
  about_ = new AboutBox;
  desk::YieldToEvents();
  splash_->show();
}

void PelorinApp::SplashClicked() {
  if (!splash_ || quitting_) return;
  // The main menu shows before the splash goes, so that a window is always
  // on screen. The splash is destroyed later: this runs in its own handler.
  ShowMainMenu();
  Discard(splash_);
  splash_ = nullptr;
}

void PelorinApp::ShowMainMenu() {
  if (mainMenu_) ShowInFront(mainMenu_);
}

void PelorinApp::ShowAbout() {
  if (about_) about_->ShowInFront();
}

void PelorinApp::LoadTradeWindow() {
  if (trade_ || quitting_) return;
  // trade_ is set before the load runs: during its yields the window is open.
  trade_ = new TradeWindow(*this);
  WatchCloseControl(trade_);
  trade_->Load();
}

void PelorinApp::ShowTradeWindow() {
  if (!trade_) {
    LoadTradeWindow();
    return;
  }
  ShowInFront(trade_);
}

void PelorinApp::ShowTeamWindow() {
  if (quitting_) return;
  if (!team_) {
    const QPointer<TeamWindow> team = new TeamWindow(*this);
    team_ = team;
    WatchCloseControl(team);
    team->Open();
    // Open yields; the window may have been closed (or the program quit)
    // before it was ever shown.
    if (!team || team != team_ || quitting_) return;
  }
  ShowInFront(team_);
}

template <class Window>
void PelorinApp::CloseWindow(QPointer<Window>& slot) {
  if (!slot) return;
  Window* window = slot;
  slot = nullptr;
  window->MarkClosing();
  Discard(window);
  KeepAWindowReachable();
}

void PelorinApp::CloseTradeWindow() { CloseWindow(trade_); }

void PelorinApp::CloseTeamWindow() { CloseWindow(team_); }

void PelorinApp::PlayerWritten(const gamedb::PlayerRef& written) {
  if (trade_) trade_->FollowWrittenPlayer(written);
}

bool PelorinApp::Quit() {
  if (quitting_) return true;
  // An edit not yet written is saved or dropped first; Cancel goes on working.
  if (team_ && !team_->ResolvePendingEdit()) return false;
  quitting_ = true;
  if (mainMenu_) mainMenu_->MarkClosing();
  // Everything goes from the screen at once; operations paused in a yield
  // stop at their next check, and the event loop ends once they have.
  if (trade_) trade_->MarkClosing();
  if (team_) team_->MarkClosing();
  for (QWidget* window :
       std::initializer_list<QWidget*>{team_, trade_, about_, mainMenu_, splash_}) {
    if (window) window->hide();
  }
  QCoreApplication::quit();
  return true;
}

bool PelorinApp::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Close || quitting_) return QObject::eventFilter(watched, event);
  if (trade_ && watched == trade_.data()) {
    // As its Back To Main Menu.
    ShowMainMenu();
    CloseTradeWindow();
  } else if (team_ && watched == team_.data()) {
    // An edit not yet written is saved, dropped, or keeps the window open.
    if (!team_->ResolvePendingEdit()) {
      event->ignore();
      return true;
    }
    if (!team_) return true;
    // As Back to Trade Menu when it came from the trade window.
    if (trade_ && !trade_->isVisible()) ShowTradeWindow();
    CloseTeamWindow();
  }
  // The close goes on; the window is already hidden and will be destroyed.
  return QObject::eventFilter(watched, event);
}

void PelorinApp::WatchCloseControl(QWidget* window) { window->installEventFilter(this); }

void PelorinApp::Discard(QWidget* window) {
  window->hide();
  window->deleteLater();
  std::erase_if(discarded_, [](const QPointer<QWidget>& w) { return w.isNull(); });
  discarded_.emplace_back(window);
}

void PelorinApp::KeepAWindowReachable() {
  if (quitting_ || !mainMenu_) return;
  const bool reachable =
      mainMenu_->isVisible() || (trade_ && trade_->isVisible()) || (team_ && team_->isVisible());
  if (!reachable) ShowMainMenu();
}

}  // namespace pelorin
