// SPDX-License-Identifier: GPL-3.0-or-later
#include "pelorin_app.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>

#include "about_box.h"
#include "change_undo.h"
#include "desk.h"
#include "history_window.h"
#include "main_menu_window.h"
#include "pictures.h"
#include "refused_file.h"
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
  desk::ShowActive(window);
}

}  // namespace

PelorinApp::PelorinApp(desk::Dialogs& dialogs)
    : dialogs_(dialogs), clock_([] { return QDateTime::currentSecsSinceEpoch(); }) {}

PelorinApp::~PelorinApp() {
  // Top-level windows have no parent to delete them; the app owns them all.
  for (const QPointer<QWidget>& window : discarded_) delete window.data();
  delete history_.data();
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
HistoryWindow* PelorinApp::History() const { return history_; }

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
  if (!mainMenu_) return;
  // Before it is fitted to the screen: the line is part of its width.
  if (!mainMenu_->isVisible()) mainMenu_->ShowGameFolder();
  ShowInFront(mainMenu_);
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
       std::initializer_list<QWidget*>{history_, team_, trade_, about_, mainMenu_, splash_}) {
    if (window) window->hide();
  }
  QCoreApplication::quit();
  return true;
}

gamedb::HistoryRequest PelorinApp::ChangeRequest(const QString& words) const {
  return desk::ChangeRequest(QStringLiteral("Pelorin"), words, clock_());
}

gamedb::HistoryPlace PelorinApp::HistoryPlace(const std::string& folder) const {
  gamedb::FolderFiles inFolder(folder);
  return gamedb::HistoryPlaceOf(gamedb::DefaultHistoryRoot(), inFolder);
}

void PelorinApp::ChangeMade(QWidget* window, const std::string& folder,
                            const gamedb::HistoryOutcome& kept) {
  if (kept.kept == gamedb::HistoryKept::Kept) sessionChanges_.push_back({folder, kept.number});
  historyTeller_.Tell(window, dialogs_, kept);
}

void PelorinApp::UndoLastChange(QWidget* window) {
  const QString title = QStringLiteral("Undo Last Change");
  if (sessionChanges_.empty()) {
    dialogs_.Tell(window, QStringLiteral("No change made since Pelorin started is left to undo."),
                  title);
    return;
  }
  const SessionChange last = sessionChanges_.back();
  std::optional<gamedb::HistoryEntry> entry;
  try {
    gamedb::FolderFiles inFolder(last.folder);
    for (gamedb::HistoryEntry& kept :
         gamedb::ReadHistory(HistoryPlace(last.folder), inFolder).entries) {
      if (kept.number == last.number) entry = std::move(kept);
    }
  } catch (const gamedb::DbError& error) {
    dialogs_.Tell(
        window,
        QStringLiteral("The history cannot be read:\r%1").arg(desk::FromLayerText(error.what())),
        title, desk::MessageIcon::Warning);
    return;
  }
  if (!entry) {
    sessionChanges_.pop_back();
    dialogs_.Tell(window,
                  QStringLiteral("The last change of this session is no longer in the "
                                 "history, so it cannot be undone."),
                  title, desk::MessageIcon::Warning);
    return;
  }
  const QPointer<QWidget> alive(window);
  const QString words =
      QString::fromUtf8(entry->note.words.data(), static_cast<qsizetype>(entry->note.words.size()));
  if (dialogs_.AskYesNoCancel(window, QStringLiteral("Undo this change?\r\r%1").arg(words),
                              title) != desk::Answer::Yes) {
    return;
  }
  (void)Undo(alive, last.folder, *entry);
}

bool PelorinApp::Undo(QWidget* window, const std::string& folder,
                      const gamedb::HistoryEntry& entry) {
  const QPointer<QWidget> alive(window);
  const QString words = QString::fromStdString(UndoWords(entry.note.words));
  gamedb::FolderFiles inFolder(folder);
  gamedb::UndoResult result;
  if (!RunTellingRefusedFile(window, dialogs_, [&] {
        // While another program's action holds the folder, the windows
        // answer; the wait ends when the window goes or Pelorin quits.
        result = gamedb::UndoChange(entry, ChangeRequest(words), inFolder, [&] {
          desk::YieldToEvents();
          return !alive.isNull() && !quitting_;
        });
      })) {
    return false;
  }
  if (result.outcome == gamedb::UndoOutcome::ChangedSince) {
    TellChangedSince(alive, folder, result);
    return false;
  }
  if (result.outcome == gamedb::UndoOutcome::AlreadyUndone) {
    dialogs_.Tell(alive,
                  QStringLiteral("This change has been undone already: the files hold what they "
                                 "held before it.\rNothing was written."),
                  QStringLiteral("Already Undone"));
    return false;
  }
  std::erase_if(sessionChanges_, [&](const SessionChange& change) {
    return change.number == entry.number && change.folder == folder;
  });
  FollowUndone(folder, entry);
  historyTeller_.Tell(alive, dialogs_, result.history);
  dialogs_.Tell(alive,
                QStringLiteral("The change has been undone:\r%1")
                    .arg(QString::fromUtf8(entry.note.words.data(),
                                           static_cast<qsizetype>(entry.note.words.size()))),
                QStringLiteral("Change Undone"));
  return true;
}

void PelorinApp::TellChangedSince(QWidget* window, const std::string& folder,
                                  const gamedb::UndoResult& refused) {
  ChangedRecord changed{refused.file, std::nullopt, {}};
  try {
    gamedb::FolderFiles inFolder(folder);
    changed = ChangedRecordAt(refused.file, refused.offset, inFolder);
  } catch (const gamedb::DbError&) {
    // Named by its file alone.
  }
  const QString file = QString::fromStdString(changed.file);
  QString what;
  if (!changed.position) {
    what = QStringLiteral("The header of %1").arg(file);
  } else {
    what = QStringLiteral("The record at position %1 of %2").arg(changed.position->value).arg(file);
    if (!changed.name.empty()) {
      what = QStringLiteral("%1's record (at position %2 of %3)")
                 .arg(desk::FromCp1252(changed.name))
                 .arg(changed.position->value)
                 .arg(file);
    }
  }
  dialogs_.Tell(
      window,
      QStringLiteral("%1 has changed since that change was made.\rNothing was undone.").arg(what),
      QStringLiteral("Cannot Undo"), desk::MessageIcon::Warning);
}

void PelorinApp::FollowUndone(const std::string& folder, const gamedb::HistoryEntry& entry) {
  const std::int64_t first = gamedb::ByteOffset(gamedb::PlayerFirstPosition);
  for (const gamedb::ChangedRange& range : entry.ranges) {
    if (range.file != gamedb::PlayerFile1 && range.file != gamedb::PlayerFile2) continue;
    // Every whole record the range holds, as the undo left it: its old bytes.
    const std::int64_t end = range.offset + static_cast<std::int64_t>(range.oldBytes.size());
    std::int64_t at = range.offset <= first
                          ? first
                          : first + (range.offset - first + gamedb::PlayerRecordSize - 1) /
                                        gamedb::PlayerRecordSize * gamedb::PlayerRecordSize;
    for (; at + gamedb::PlayerRecordSize <= end; at += gamedb::PlayerRecordSize) {
      gamedb::PlayerRef player{
          range.file, gamedb::Position{static_cast<std::int32_t>(at + 1)}, {}, folder};
      std::copy_n(range.oldBytes.begin() + (at - range.offset), gamedb::PlayerRecordSize,
                  player.record.bytes.begin());
      PlayerWritten(player);
      if (team_) team_->FollowWrittenPlayer(player);
    }
  }
}

void PelorinApp::ShowHistory() {
  if (quitting_) return;
  if (!history_) history_ = new HistoryWindow(*this);
  history_->ShowFolder(CurrentFolder());
  ShowInFront(history_);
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
