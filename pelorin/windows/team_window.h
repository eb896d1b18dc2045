// SPDX-License-Identifier: GPL-3.0-or-later
// frmTre, the team window: team view, player view and player editing.
#pragma once

#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gamedb.h"
#include "player_edit.h"
#include "yield.h"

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
class ListEntries;
}  // namespace desk

namespace pelorin {

class ByteBox;
class PelorinApp;
class PitchPicture;
struct TeamDetails;

class TeamWindow : public QMainWindow, public desk::ClosingFlag {
  Q_OBJECT
 public:
  explicit TeamWindow(PelorinApp& app);
  // Open: the initial state, then the team list (ListTeams). The window is
  // shown by the caller once Open has finished.
  void Open();

  // The player the player frame shows and an edit is written into; none
  // before the first successful lookup.
  [[nodiscard]] const std::optional<gamedb::PlayerRef>& CurrentPlayer() const {
    return currentPlayer_;
  }
  // The records behind the lines of the roster list, line by line.
  [[nodiscard]] const std::vector<gamedb::PlayerRef>& Roster() const { return roster_; }
  // The folder the team list was read from: every read and write of the
  // window goes there.
  [[nodiscard]] const std::string& Folder() const { return folder_; }
  // The roster entries read from the written record's place, and their
  // lines, show it as written (a Confirm Edit, or an undo).
  void FollowWrittenPlayer(const gamedb::PlayerRef& written);

  // Before the pending edit would be lost (another player or team chosen,
  // the window closed, the program quit): asks Save, Discard or Cancel.
  // True when the caller may go on: nothing was pending, or it was written
  // (Save) or dropped (Discard); false for Cancel.
  [[nodiscard]] bool ResolvePendingEdit();

 protected:
  // Enter in the team box's text field: the typed text is looked up.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  QGroupBox* CreateTeamFrame();
  QGroupBox* CreatePlayerFrame();
  void CreateMenus();
  void ConnectEvents();

  void ListTeams();
  void TeamChosen(int index);
  void TeamTyped();
  // Shows the team `shownName` names: the record at `listedAt` for a chosen
  // entry, the first record FindTeamByName gives for a typed text.
  void SelectTeam(const QString& shownName, std::optional<gamedb::Position> listedAt);
  void ShowTeamDetails(const TeamDetails& details);
  void ClearTeamInformation();
  void PlayerOrTeam();
  void BackToTradeMenu();
  void BackToMainMenu();

  void LookUpPlayer(int row);
  // False when the lookup was overtaken or the window went during its yield.
  [[nodiscard]] bool ShowPlayerDetails(const gamedb::PlayerRef& player, unsigned lookup);

  void EditName(NameField which, desk::Label* label);
  void CapsEdited(std::uint8_t value);
  void GoalsEdited(std::uint8_t value);
  void ConfirmEdit();
  // The title's [*] marker and Confirm Edit follow whether an edit waits.
  void ShowPendingEdit();
  // The roster line of the player the frame shows chosen again, after a
  // Cancel kept him.
  void ChooseCurrentPlayerLine();
  // The controls that ConfirmEdit disables while it writes.
  void ShowWriting(bool writing);
  void RefuseCharacters();

  void ClearRoster();

  PelorinApp& app_;
  std::string folder_;

  std::vector<gamedb::PlayerRef> roster_;
  std::optional<gamedb::PlayerRef> currentPlayer_;
  PendingEdits pendingEdits_;
  // Counts the team selections and the player lookups started: one paused in
  // a yield gives up when a later one ran meanwhile, so that what the window
  // shows is always the latest choice.
  unsigned selections_ = 0;
  unsigned lookups_ = 0;
  // The team box as the last selection left it, put back after a Cancel.
  int shownTeamIndex_ = -1;
  QString shownTeamText_;

  desk::Label* writingLabel_ = nullptr;
  QComboBox* teamBox_ = nullptr;
  desk::ListEntries* teams_ = nullptr;  // teamBox_'s
  desk::ListBox* rosterList_ = nullptr;
  QPushButton* playerOrTeamButton_ = nullptr;
  QStackedWidget* frames_ = nullptr;

  QGroupBox* teamFrame_ = nullptr;
  desk::Label* teamNameLabel_ = nullptr;
  desk::Label* nationLabel_ = nullptr;
  desk::Label* stadiumLabel_ = nullptr;
  desk::Label* formationLabel_ = nullptr;
  desk::Label* styleLabel_ = nullptr;
  desk::Label* homeColourLabel_ = nullptr;
  desk::Label* secondHomeColourLabel_ = nullptr;
  desk::Label* awayColourLabel_ = nullptr;
  desk::Label* secondAwayColourLabel_ = nullptr;
  desk::Label* divisionLabel_ = nullptr;

  QGroupBox* playerFrame_ = nullptr;
  desk::Label* firstNameLabel_ = nullptr;
  desk::Label* lastNameLabel_ = nullptr;
  desk::Label* positionsLabel_ = nullptr;
  desk::Label* nationalityLabel_ = nullptr;
  ByteBox* capsBox_ = nullptr;
  ByteBox* goalsBox_ = nullptr;
  PitchPicture* pitchPicture_ = nullptr;
  desk::Label* commentLabel_ = nullptr;
  desk::Label* secondCommentLabel_ = nullptr;

  QAction* confirmEditAction_ = nullptr;
  QAction* undoAction_ = nullptr;
  QAction* backToTradeAction_ = nullptr;
  QAction* backToMainMenuAction_ = nullptr;
  QAction* aboutAction_ = nullptr;
};

}  // namespace pelorin
