// frmTre, the team window: team view, player view and player editing.
#pragma once

#include <QMainWindow>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "closing_window.h"
#include "gamedb.h"
#include "player_edit.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace desk {
class Label;
class ListBox;
}  // namespace desk

namespace pelorin {

class PelorinApp;
struct TeamDetails;

class TeamWindow : public QMainWindow, public ClosingFlag {
  Q_OBJECT
 public:
  explicit TeamWindow(PelorinApp& app);
  // Open: the initial state, then the team list (GetATeam). The window is
  // shown by the caller once Open has finished.
  void Open();

  // The player the player frame shows and an edit is written into; none
  // before the first successful lookup.
  [[nodiscard]] const std::optional<gamedb::PlayerRef>& CurrentPlayer() const {
    return currentPlayer_;
  }
  // The records behind the lines of lstPlayersTre, line by line.
  [[nodiscard]] const std::vector<gamedb::PlayerRef>& Roster() const { return roster_; }

 protected:
  // Enter in cmbTeams' text field: the typed text is looked up.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  QGroupBox* CreateTeamFrame();
  QGroupBox* CreatePlayerFrame();
  void CreateMenus();
  void ConnectEvents();

  void GetATeam();
  void TeamChosen(int index);
  void TeamTyped();
  // Shows the team `sel` names: the record at `listedAt` for a chosen entry,
  // the first record FindTeamByName gives for a typed text.
  void SelectTeam(const QString& sel, std::optional<gamedb::Position> listedAt);
  void VisaLagInformation(const TeamDetails& details);
  void ClearTeamInformation();
  void PlayerOrTeam();
  void BackToTradeMenu();
  void BackToMainMenu();

  void LookUpPlayer(int row);
  // False when the lookup was overtaken or the window went during its yield.
  [[nodiscard]] bool VisaSpelarInfo(const gamedb::PlayerRef& player, unsigned lookup);

  void EditName(NameField which, desk::Label* label);
  void CapsEdited(const QString& text);
  void GoalsEdited(const QString& text);
  void ConfirmEdit();
  // The controls that ConfirmEdit disables while it writes.
  void ShowWriting(bool writing);
  void RefuseCharacters();

  void ClearRoster();

  PelorinApp& app_;

  std::vector<gamedb::PlayerRef> roster_;
  std::optional<gamedb::PlayerRef> currentPlayer_;
  PendingEdits pendingEdits_;
  // Counts the team selections and the player lookups started: one paused in
  // a yield gives up when a later one ran meanwhile, so that what the window
  // shows is always the latest choice.
  unsigned selections_ = 0;
  unsigned lookups_ = 0;

  desk::Label* lblTom = nullptr;
  QLabel* lblSelectTeam = nullptr;
  QComboBox* cmbTeams = nullptr;
  desk::ListBox* lstPlayersTre = nullptr;
  QPushButton* cmdPlayerOrTeam = nullptr;
  QStackedWidget* frames_ = nullptr;

  QGroupBox* frameTeamInfo = nullptr;
  desk::Label* lblTeam_Name = nullptr;
  desk::Label* lblNation = nullptr;
  desk::Label* lblStadium = nullptr;
  desk::Label* lblFormation = nullptr;
  desk::Label* lblStyle = nullptr;
  desk::Label* lblHome1 = nullptr;
  desk::Label* lblHome2 = nullptr;
  desk::Label* lblAway1 = nullptr;
  desk::Label* lblAway2 = nullptr;
  desk::Label* lblDivision = nullptr;

  QGroupBox* framePlayerInfo = nullptr;
  desk::Label* lblFirstName = nullptr;
  desk::Label* lblLastName = nullptr;
  desk::Label* lblPositions = nullptr;
  desk::Label* lblPlayerNation = nullptr;
  QLineEdit* txtCaps = nullptr;
  QLineEdit* txtGoals = nullptr;
  QLabel* picPlayer = nullptr;
  desk::Label* lblComment = nullptr;
  desk::Label* lblComment2 = nullptr;

  QAction* mnyConfirm = nullptr;
  QAction* mnyFileBackToTrade = nullptr;
  QAction* mnyFileBackToMain = nullptr;
  QAction* mnyfrmTreAbout = nullptr;
};

}  // namespace pelorin
