// SPDX-License-Identifier: GPL-3.0-or-later
// frmTva, the trade window: moves a player from one club to another.
#pragma once

#include <QMainWindow>
#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamedb.h"
#include "yield.h"

class QAction;
class QPushButton;

namespace desk {
class Label;
class ListBox;
}  // namespace desk

namespace pelorin {

class PelorinApp;

class TradeWindow : public QMainWindow, public desk::ClosingFlag {
  Q_OBJECT
 public:
  explicit TradeWindow(PelorinApp& app);
  // The window load: shows the window, then fills both club lists.
  void Load();

  // The records behind the lines of the player list, line by line.
  [[nodiscard]] const std::vector<gamedb::PlayerRef>& Roster() const { return roster_; }
  // The folder the window's lists were read from: every read and write of
  // the window goes there.
  [[nodiscard]] const std::string& Folder() const { return folder_; }

  // A record the user changed in another window (Confirm Edit): the roster
  // entries and the chosen player read from that place, and their lines,
  // show it as it now is.
  void FollowWrittenPlayer(const gamedb::PlayerRef& written);

 private:
  void CreateControls();
  void CreateMenus();
  void ConnectEvents();

  void LoadRoster(int row);
  void ChoosePlayer(int row);
  void ChooseToClub(int row);
  void MovePlayer();
  void UpdatePage();
  void BackToMainMenu();
  void ViewTeams();

  // Confirm is enabled only when it would move someone: a player of this
  // list is chosen and the sentence names him, his FROM club and a TO club.
  void ApplyConfirmRule();

  // How the lines of the player list word a player: a roster load gives the
  // last name and the first name, Update Page the last name alone.
  enum class Wording { LastNameFirst, LastNameOnly };
  [[nodiscard]] static QString EntryOf(const gamedb::PlayerRef& player, Wording wording);

  // A new list of the FROM club's players: the chosen player is forgotten
  // and the move sentence names no player, so that Confirm waits for a
  // player of this list.
  void StartNewPlayerList(const QString& fromClub);
  // Lists the club's players of both files of the window's folder, yielding
  // before each one it adds; the caller checks that the window is still open.
  // A refused file is told, and the list left empty.
  void ListPlayers(const gamedb::PlayerFilePair& files, std::string_view key, std::size_t n,
                   Wording wording);
  // The player list and the roster change together, so that line k is
  // always roster entry k.
  void ClearPlayers();
  void AddPlayer(gamedb::PlayerRef player);

  PelorinApp& app_;
  std::string folder_;
  Wording wording_ = Wording::LastNameFirst;

  std::vector<gamedb::PlayerRef> roster_;
  // The player whose name the player label shows, as chosen: a later
  // listing that refills the roster does not change whom a Confirm moves.
  std::optional<gamedb::PlayerRef> chosenPlayer_;

  desk::ListBox* fromClubList_ = nullptr;
  desk::ListBox* toClubList_ = nullptr;
  desk::Label* playerNameLabel_ = nullptr;
  desk::Label* fromClubLabel_ = nullptr;
  desk::Label* toClubLabel_ = nullptr;
  desk::Label* workingLabel_ = nullptr;
  desk::ListBox* playerList_ = nullptr;
  QPushButton* confirmButton_ = nullptr;
  // The roster load passes each last name through it; it is never shown.
  desk::Label* lastNameLabel_ = nullptr;

  QAction* updatePageAction_ = nullptr;
  QAction* saveRostersAction_ = nullptr;
  QAction* undoAction_ = nullptr;
  QAction* backToMainMenuAction_ = nullptr;
  QAction* moveModeAction_ = nullptr;
  QAction* viewTeamsAction_ = nullptr;
  QAction* countryPlayersAction_ = nullptr;
  QAction* aboutAction_ = nullptr;
};

}  // namespace pelorin
