// frmTva, the trade window: moves a player from one club to another.
#pragma once

#include <QMainWindow>
#include <QString>
#include <optional>
#include <vector>

#include "closing_window.h"
#include "gamedb.h"

class QAction;
class QPushButton;

namespace desk {
class Label;
class ListBox;
}  // namespace desk

namespace pelorin {

class PelorinApp;

class TradeWindow : public QMainWindow, public ClosingFlag {
  Q_OBJECT
 public:
  explicit TradeWindow(PelorinApp& app);
  // The window load: shows the window, then fills both club lists.
  void Load();

  // The records behind the lines of lstPlayers, line by line.
  [[nodiscard]] const std::vector<gamedb::PlayerRef>& Roster() const { return roster_; }

 private:
  void CreateControls();
  void CreateMenus();
  void ConnectEvents();

  void RosterLoad(int row);
  void ChoosePlayer(int row);
  void ChooseToClub(int row);
  void MovePlayer();
  void UpdatePage();
  void BackToMainMenu();
  void ViewTeams();

  // Confirm enabling, one rule per label.
  void PlayerNameChanged(const QString& text);
  void ToClubChanged(const QString& text);
  void FromClubChanged(const QString& text);

  // lstPlayers and the roster change together, so that line k is always
  // roster entry k.
  void ClearPlayers();
  void AddPlayer(const QString& entry, gamedb::PlayerRef player);

  PelorinApp& app_;

  std::vector<gamedb::PlayerRef> roster_;
  // The player whose name lblPlayerName shows, as chosen: a later listing
  // that refills the roster does not change whom a Confirm moves.
  std::optional<gamedb::PlayerRef> chosenPlayer_;

  desk::Label* Label2 = nullptr;
  desk::Label* Label5 = nullptr;
  desk::ListBox* lstClubs = nullptr;
  desk::Label* Label6 = nullptr;
  desk::ListBox* lstClubs2 = nullptr;
  desk::Label* Label1 = nullptr;
  desk::Label* lblPlayerName = nullptr;
  desk::Label* Label3 = nullptr;
  desk::Label* lblFromClub = nullptr;
  desk::Label* Label4 = nullptr;
  desk::Label* lblToClub = nullptr;
  desk::Label* lblWorking = nullptr;
  desk::Label* Label7 = nullptr;
  desk::ListBox* lstPlayers = nullptr;
  QPushButton* cmdMove = nullptr;
  desk::Label* lblTemp = nullptr;

  QAction* mnyfrmTvaFileUpdate = nullptr;
  QAction* mnyfrmTvaFileSave = nullptr;
  QAction* mnyfrm2FileBack = nullptr;
  QAction* mnyMovePlayers = nullptr;
  QAction* mnyModeView = nullptr;
  QAction* mnyfrmTvaCuntryPlayers = nullptr;
  QAction* mnyfrmTvaAbout = nullptr;
};

}  // namespace pelorin
