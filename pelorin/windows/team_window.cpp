// SPDX-License-Identifier: GPL-3.0-or-later
#include "team_window.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QVBoxLayout>
#include <utility>

#include "app_state.h"
#include "change_words.h"
#include "desk.h"
#include "dialogs.h"
#include "listed_roster.h"
#include "pelorin_app.h"
#include "pictures.h"
#include "player_edit_controls.h"
#include "player_details.h"
#include "refused_file.h"
#include "team_details.h"

namespace pelorin {

namespace {

// How long the status line says that Confirm Edit has written.
constexpr int kSavedMessageMilliseconds = 5000;

const QColor kDarkBlue(0, 0, 128);
const QColor kDarkRed(128, 0, 0);
const QColor kRed(255, 0, 0);

// The frames' colours read on a dark palette too.
void SetColour(QWidget* control, const QColor& colour) {
  desk::SetTextColour(control, desk::ReadableTextColour(colour, control->palette()));
}

// A fixed caption of the window.
desk::Label* MakeCaption(QWidget* parent, const char* name, const QString& text) {
  desk::Label* label = desk::MakeLabel(parent, name, text);
  SetColour(label, kDarkBlue);
  return label;
}

// A label that shows a text from the files.
template <class LabelType = desk::Label>
LabelType* MakeValue(QWidget* parent, const char* name, const QColor& colour = {}) {
  auto* label = desk::MakeLabel<LabelType>(parent, name);
  if (colour.isValid()) SetColour(label, colour);
  return label;
}

// The team box, sized by a number of characters rather than by its entries:
// measuring every team name at each layout of the window cost a third of its
// Open. Its drop-down list widens to the longest name when it opens.
class TeamBox : public QComboBox {
 public:
  using QComboBox::QComboBox;

  void showPopup() override {
    QAbstractItemView* list = view();
    // The list needs room for its longest entry, the scroll bar and the frame on both sides: an
    // entry of 180, a bar of 16 and a frame of 2 give 200. It is measured at each opening, so
    // teams listed since the last one count.
    list->setMinimumWidth(list->sizeHintForColumn(0) +
                          list->verticalScrollBar()->sizeHint().width() + 2 * list->frameWidth());
    QComboBox::showPopup();
  }
};

QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
  auto* row = new QHBoxLayout;
  // Equal stretches at both ends keep the widgets together in the middle. The row has no parent
  // until addLayout hands it to the frame's layout, which then owns it.
  row->addStretch(1);
  for (QWidget* widget : widgets) row->addWidget(widget);
  row->addStretch(1);
  return row;
}

}  // namespace

TeamWindow::TeamWindow(PelorinApp& app) : app_(app) {
  setObjectName("frmTre");
  // [*]: Qt's marker of a pending change, shown while an edit waits.
  setWindowTitle("Team Information and Roster[*]");
  // The order matters: ConnectEvents uses the controls and actions that the two calls before it
  // create. No team or player is read here; the lists stay empty until Open.
  CreateControls();
  CreateMenus();
  ConnectEvents();
}

void TeamWindow::CreateControls() {
  auto* central = new QWidget(this);
  setCentralWidget(central);

  // The busy marker of Confirm Edit; hidden otherwise.
  const desk::BusyMarker writing = desk::MakeBusyMarker(central, "lblTom", "WORKING");
  writingLabel_ = writing.label;

  desk::Label* selectTeamCaption = MakeCaption(central, "lblSelectTeam", "Select a team here:");
  teamBox_ = new TeamBox(central);
  desk::Name(teamBox_, "cmbTeams", selectTeamCaption->text());
  teams_ = new desk::ListEntries(false, teamBox_);
  teamBox_->setModel(teams_);
  teamBox_->setEditable(true);
  // The typed text is what the user typed: no entry is added for it, and no
  // completion turns it into an entry's text.
  teamBox_->setInsertPolicy(QComboBox::NoInsert);
  teamBox_->setCompleter(nullptr);
  teamBox_->setMaxVisibleItems(20);
  teamBox_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  teamBox_->setMinimumContentsLength(12);
  // Leaving the text field must not choose an entry whose text equals it:
  // only Enter (TeamTyped) and choosing an entry select a team.
  QObject::disconnect(teamBox_->lineEdit(), SIGNAL(editingFinished()), teamBox_, nullptr);

  rosterList_ = desk::MakeList(central, false, "lstPlayersTre", "Roster");
  playerOrTeamButton_ = desk::MakeButton(central, "cmdPlayerOrTeam", "Player/Team");
  playerOrTeamButton_->setEnabled(false);

  frames_ = new QStackedWidget(central);
  frames_->setObjectName("frames");
  frames_->addWidget(CreateTeamFrame());
  frames_->addWidget(CreatePlayerFrame());
  frames_->setCurrentWidget(teamFrame_);
  // The frames' place. Only the height is set outright: the width comes from
  // a strut in each frame, so a long colour name widens the window rather
  // than being cut.
  frames_->setMinimumHeight(desk::Twips(4095));

  auto* left = new QVBoxLayout;
  left->addWidget(selectTeamCaption);
  left->addWidget(teamBox_);
  left->addWidget(rosterList_, 1);
  left->addWidget(playerOrTeamButton_);

  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 1);
  columns->addWidget(frames_);

  auto* page = new QVBoxLayout(central);
  page->addWidget(writing.place, 0, Qt::AlignHCenter);
  page->addLayout(columns, 1);

  resize(desk::Twips(5430), desk::Twips(4710));
}

QGroupBox* TeamWindow::CreateTeamFrame() {
  teamFrame_ = new QGroupBox("Team Information");
  teamFrame_->setObjectName("frameTeamInfo");
  QWidget* f = teamFrame_;

  teamNameLabel_ = MakeValue(f, "lblTeam_Name", kRed);
  desk::SetBold(teamNameLabel_);
  nationLabel_ = MakeValue(f, "lblNation", kDarkRed);
  auto* playsAt = MakeCaption(f, "lblPlaysAt", "Plays their football at");
  stadiumLabel_ = MakeValue(f, "lblStadium", kDarkRed);
  for (QLabel* centred : {static_cast<QLabel*>(teamNameLabel_), static_cast<QLabel*>(nationLabel_),
                          static_cast<QLabel*>(playsAt), static_cast<QLabel*>(stadiumLabel_)}) {
    centred->setAlignment(Qt::AlignCenter);
    centred->setWordWrap(true);
  }
  formationLabel_ = MakeValue(f, "lblFormation", kDarkRed);
  styleLabel_ = MakeValue(f, "lblStyle", kDarkRed);
  homeColourLabel_ = MakeValue(f, "lblHome1");
  secondHomeColourLabel_ = MakeValue(f, "lblHome2");
  awayColourLabel_ = MakeValue(f, "lblAway1");
  secondAwayColourLabel_ = MakeValue(f, "lblAway2");
  divisionLabel_ = MakeValue(f, "lblDivision", kDarkRed);
  divisionLabel_->setWordWrap(true);

  auto* rows = new QVBoxLayout(teamFrame_);
  // Wide enough for the longest colour row the tables can give.
  const int longestRow = teamFrame_->fontMetrics().horizontalAdvance(
      QStringLiteral("Away Colours:  Dark Green  &  Dark Green"));
  // In a vertical layout a strut sets the least width. The larger value wins: with 209 from the
  // twips, a row of 230 and a spacing of 6, the frame is at least 242 wide.
  rows->addStrut(std::max(desk::Twips(3135), longestRow + 2 * rows->spacing()));
  rows->addWidget(teamNameLabel_);
  rows->addWidget(nationLabel_);
  rows->addWidget(playsAt);
  rows->addWidget(stadiumLabel_);
  rows->addLayout(Row({MakeCaption(f, "lblTeamPlaysA", "Team plays a"), formationLabel_,
                       MakeCaption(f, "lblFormationEnd", "formation.")}));
  rows->addLayout(Row({MakeCaption(f, "lblUsesThe", "And uses the"), styleLabel_,
                       MakeCaption(f, "lblStyleEnd", "style.")}));
  // A label without a buddy shows its text as it stands: one ampersand.
  rows->addLayout(Row({MakeCaption(f, "lblHomeColours", "Home Colours:"), homeColourLabel_,
                       MakeCaption(f, "lblHomeAnd", "&"), secondHomeColourLabel_}));
  rows->addLayout(Row({MakeCaption(f, "lblAwayColours", "Away Colours:"), awayColourLabel_,
                       MakeCaption(f, "lblAwayAnd", "&"), secondAwayColourLabel_}));
  rows->addLayout(Row({MakeCaption(f, "lblDivisionCaption", "Division:"), divisionLabel_}));
  rows->addStretch(1);
  return teamFrame_;
}

QGroupBox* TeamWindow::CreatePlayerFrame() {
  playerFrame_ = new QGroupBox("Player Information");
  playerFrame_->setObjectName("framePlayerInfo");
  QWidget* f = playerFrame_;

  firstNameLabel_ = MakeValue<EditableLabel>(f, "lblFirstName");
  lastNameLabel_ = MakeValue<EditableLabel>(f, "lblLastName");
  positionsLabel_ = MakeValue(f, "lblPositions", kDarkRed);
  positionsLabel_->setWordWrap(true);
  nationalityLabel_ = MakeValue<EditableLabel>(f, "lblPlayerNation", kDarkRed);
  firstNameLabel_->setAccessibleName("First name");
  lastNameLabel_->setAccessibleName("Last name");
  nationalityLabel_->setAccessibleName("Nationality");

  auto* grid = new QGridLayout;
  const std::pair<const char*, const char*> captions[] = {
      {"lblFirstNameCaption", "First name:"},
      {"lblLastNameCaption", "Last name:"},
      {"lblPositionsCaption", "Position(s):"},
      {"lblNationalityCaption", "Nationality:"},
  };
  desk::Label* values[] = {firstNameLabel_, lastNameLabel_, positionsLabel_, nationalityLabel_};
  for (int row = 0; row < 4; ++row) {
    desk::Label* caption = MakeCaption(f, captions[row].first, captions[row].second);
    desk::SetBold(caption);
    grid->addWidget(caption, row, 0, Qt::AlignTop);
    grid->addWidget(values[row], row, 1);
  }
  grid->setColumnStretch(1, 1);

  desk::Label* capsCaption = MakeCaption(f, "lblCapsCaption", "Caps:");
  desk::Label* goalsCaption = MakeCaption(f, "lblGoalsCaption", "Goals:");
  desk::SetBold(capsCaption);
  desk::SetBold(goalsCaption);
  capsBox_ = new ByteBox(f, "txtCaps", capsCaption->text());
  goalsBox_ = new ByteBox(f, "txtGoals", goalsCaption->text());

  pitchPicture_ =
      new PitchPicture(f, "picPlayer", QSize(desk::Twips(1200), desk::Twips(800)), "Football pitch");

  commentLabel_ = MakeValue(f, "lblComment", kDarkRed);
  secondCommentLabel_ = MakeValue(f, "lblComment2", kDarkBlue);
  for (desk::Label* comment : {commentLabel_, secondCommentLabel_}) {
    comment->setAlignment(Qt::AlignCenter);
    comment->setWordWrap(true);
  }

  auto* rows = new QVBoxLayout(playerFrame_);
  rows->addStrut(desk::Twips(3135));
  rows->addLayout(grid);
  rows->addLayout(Row({capsCaption, capsBox_, goalsCaption, goalsBox_}));
  rows->addWidget(pitchPicture_, 0, Qt::AlignHCenter);
  rows->addWidget(commentLabel_);
  rows->addWidget(secondCommentLabel_);
  rows->addStretch(1);
  return playerFrame_;
}

void TeamWindow::CreateMenus() {
  QMenu* file = desk::AddMenu(menuBar(), "mnyfrmTreFile", "&File");
  confirmEditAction_ = desk::AddAction(file, "mnyConfirm", "Confirm Edit", Qt::Key_F1);
  confirmEditAction_->setEnabled(false);
  undoAction_ = desk::AddAction(file, "mnyfrmTreUndo", "U&ndo Last Change",
                                QKeySequence(Qt::CTRL | Qt::Key_Z));
  file->addSeparator();
  backToTradeAction_ = desk::AddAction(file, "mnyFileBackToTrade", "&Back to Trade Menu");
  backToMainMenuAction_ = desk::AddAction(file, "mnyFileBackToMain", "Back to &Main Menu");

  QMenu* other = desk::AddMenu(menuBar(), "mnyfrmTreOther", "&Other Stuff");
  aboutAction_ = desk::AddAction(other, "mnyfrmTreAbout", "&About");
}

void TeamWindow::ConnectEvents() {
  // activated comes from the user's choice only, not from setCurrentIndex, so SelectTeam can put
  // the box back to the earlier team without starting a new selection.
  connect(teamBox_, &QComboBox::activated, this, &TeamWindow::TeamChosen);
  // The key reaches the text field or the box, depending on the focus, so both are watched.
  teamBox_->installEventFilter(this);
  teamBox_->lineEdit()->installEventFilter(this);
  connect(playerOrTeamButton_, &QPushButton::clicked, this, &TeamWindow::PlayerOrTeam);
  connect(undoAction_, &QAction::triggered, this, [this] { app_.UndoLastChange(this); });
  connect(rosterList_, &desk::ListBox::chosen, this, &TeamWindow::LookUpPlayer);

  connect(firstNameLabel_, &desk::Label::doubleClicked, this,
          [this] { EditName(NameField::FirstName, firstNameLabel_); });
  connect(lastNameLabel_, &desk::Label::doubleClicked, this,
          [this] { EditName(NameField::LastName, lastNameLabel_); });
  connect(nationalityLabel_, &desk::Label::doubleClicked, this,
          [this] { EditName(NameField::Nationality, nationalityLabel_); });
  // The pending value is the number the box shows, Enter included.
  connect(capsBox_, &ByteBox::edited, this, &TeamWindow::CapsEdited);
  connect(goalsBox_, &ByteBox::edited, this, &TeamWindow::GoalsEdited);

  connect(confirmEditAction_, &QAction::triggered, this, &TeamWindow::ConfirmEdit);
  connect(backToTradeAction_, &QAction::triggered, this, &TeamWindow::BackToTradeMenu);
  connect(backToMainMenuAction_, &QAction::triggered, this, &TeamWindow::BackToMainMenu);
  connect(aboutAction_, &QAction::triggered, this, [this] { app_.ShowAbout(); });
}

bool TeamWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress &&
      (watched == teamBox_ || watched == teamBox_->lineEdit())) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // The key stops here. QComboBox would otherwise make an entry with the same text current and
      // emit activated, and the team would be selected a second time, by its listed position
      // instead of by name.
      event->accept();
      TeamTyped();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---- Team view ----

void TeamWindow::Open() {
  // The folder is taken once, and the team list, team records and rosters are read from it
  // afterwards. The positions kept in the team list are places in this folder's file and would
  // mean nothing in another.
  folder_ = WorkingFolder(app_.State());
  // The guard turns null when the window is destroyed. A method that yields or opens a box and
  // then goes on asks such a guard before it touches a member again, since the user can close the
  // window in that time.
  QPointer<TeamWindow> self(this);
  if (!desk::YieldStillOpen(self)) return;
  ListTeams();
}

void TeamWindow::ListTeams() {
  const AppState& state = app_.State();
  const std::string key = gamedb::TrimSpaces(state.fromCountry);
  const std::size_t prefixLength = PrefixLengthOf(state);
  QPointer<TeamWindow> self(this);
  gamedb::FolderFiles inFolder(folder_);
  const bool read = RunTellingRefusedFile(this, app_.Dialogs(), [&] {
    (void)gamedb::ListNationTeams(key, key.size(), inFolder, [&](const gamedb::TeamRef* team) {
      // A null team adds nothing, yet the call still yields, so the window keeps answering.
      if (team) {
        // The entry keeps the record it was listed from: choosing it shows
        // that record, whatever other team begins with the same text.
        teams_->Add(desk::FromCp1252(TeamListEntry(team->record, prefixLength)),
                    team->position.value);
      }
      return desk::YieldInListing(self);
    });
  });
  if (!desk::StillOpen(self)) return;
  teams_->TakePending();
  // A refusal can come after some teams were added; a list cut short would look complete, so it is
  // emptied.
  if (!read) teamBox_->clear();
  // Adding the first entry makes it current; the text stays empty until the
  // user chooses.
  teamBox_->setCurrentIndex(-1);
}

void TeamWindow::TeamChosen(int index) {
  // The entry's data is the position of its record. An index without an entry has none and selects
  // nothing.
  const QVariant listedAt = teamBox_->itemData(index);
  if (!listedAt.isValid()) return;
  SelectTeam(teamBox_->itemText(index), gamedb::Position{listedAt.toInt()});
}

void TeamWindow::TeamTyped() { SelectTeam(teamBox_->currentText(), std::nullopt); }

// The callers ask this before they choose another team or player or go back to a menu. True when
// they may go on. False means that the user chose to stay or that the window closed while the box
// or the write ran, so a caller that still needs the window must ask StillOpen itself.
bool TeamWindow::ResolvePendingEdit() {
  // Caps and goals can be typed before a player is shown; with no record to write them to, nothing
  // is asked.
  if (!pendingEdits_.Any() || !currentPlayer_) return true;
  const gamedb::PlayerRecord& record = currentPlayer_->record;
  // The name is the one in the record, not a pending one. Trimming removes the space left when one
  // of the two is empty.
  const QString player =
      (desk::Shown(record.FirstName()) + ' ' + desk::Shown(record.LastName())).trimmed();
  const QPointer<TeamWindow> self(this);
  const desk::Answer answer = app_.Dialogs().AskSaveDiscardCancel(
      this,
      QStringLiteral("The edit of %1 is not written to the file yet.\rSave it before going on?")
          .arg(player),
      QStringLiteral("Unsaved Edit"));
  if (!desk::StillOpen(self)) return false;
  switch (answer) {
    case desk::Answer::Save:
      ConfirmEdit();
      return desk::StillOpen(self);
    case desk::Answer::Discard:
      pendingEdits_.Drop();
      ShowPendingEdit();
      return true;
    default:
      return false;
  }
}

// A chosen entry comes with its record's position and a typed text does not; the rest of the path
// is the same for both. The team's record is read and shown first, then after a yield the roster,
// so the details appear before the player files are searched.
void TeamWindow::SelectTeam(const QString& shownName, std::optional<gamedb::Position> listedAt) {
  const QPointer<TeamWindow> self(this);
  if (!ResolvePendingEdit()) {
    // Kept: the team box shows the team the roster is of.
    if (!desk::StillOpen(self)) return;
    // The box already holds the new choice when this runs. The index goes first because
    // setCurrentIndex writes the entry's text into the field; the text then replaces it, as a
    // typed team may differ from the entry or have none.
    teamBox_->setCurrentIndex(shownTeamIndex_);
    teamBox_->setEditText(shownTeamText_);
    return;
  }
  const std::optional<std::string> name = desk::ToCp1252(shownName);
  if (!name) {
    RefuseCharacters();
    return;
  }
  shownTeamIndex_ = teamBox_->currentIndex();
  shownTeamText_ = shownName;
  // The reads and yields below let the user choose another team meanwhile. Each selection takes
  // the next number and goes on only while it is the latest: if this one took 4 and another then
  // took 5, this one stops at its next check, and two rosters do not mix in one list.
  const unsigned selection = ++selections_;
  ClearRoster();
  frames_->setCurrentWidget(teamFrame_);
  // Taken before the yield, so a country chosen meanwhile does not change which files the roster
  // is read from.
  const gamedb::PlayerFilePair playerFiles = gamedb::PlayerFileOrder(app_.State().fromCountry);

  // Everything is read in the folder the team list came from.
  gamedb::FolderFiles inFolder(folder_);
  std::optional<gamedb::TeamRecord> team;
  (void)RunTellingRefusedFile(this, app_.Dialogs(), [&] {
    // The position gives the very record the user saw in the list; a search by name could meet
    // another of the same name first.
    if (listedAt) {
      team = ReadTeamRecordAt(*listedAt, inFolder);
    } else if (std::optional<gamedb::TeamRef> found = gamedb::FindTeamByName(*name, inFolder)) {
      team = found->record;
    }
  });
  if (!desk::StillOpen(self) || selection != selections_) return;
  // A refused file and an unknown name both leave team empty and are shown as no team.
  if (team) {
    teamNameLabel_->SetTextAndNotify(shownName);
    ShowTeamDetails(DecodeTeamDetails(*team));
  } else {
    // No team of that name: nothing of an earlier team stays on show as if
    // it were this one, and no roster is listed.
    ClearTeamInformation();
  }

  if (!desk::YieldStillOpen(self) || selection != selections_ || !team) return;

  // The players are read into a list of their own before a line is added: a refusal part way
  // leaves the roster empty, not cut short.
  std::vector<gamedb::PlayerRef> players;
  (void)RunTellingRefusedFile(this, app_.Dialogs(), [&] {
    players = gamedb::ListClubPlayers(playerFiles, *name, name->size(), inFolder);
  });
  if (!desk::StillOpen(self) || selection != selections_) return;
  // Line and record are added as a pair, so row n of the list stands for roster_[n]; LookUpPlayer
  // and ChooseCurrentPlayerLine count on it.
  for (gamedb::PlayerRef& player : players) {
    rosterList_->AddEntry(desk::FromCp1252(RosterLine(player.record)));
    roster_.push_back(std::move(player));
  }
}

void TeamWindow::ShowTeamDetails(const TeamDetails& details) {
  nationLabel_->SetTextAndNotify(desk::FromCp1252(details.nation));
  stadiumLabel_->SetTextAndNotify(desk::FromCp1252(details.stadium));
  formationLabel_->SetTextAndNotify(desk::FromCp1252(details.formation));
  styleLabel_->SetTextAndNotify(desk::FromCp1252(details.style));
  homeColourLabel_->SetTextAndNotify(desk::FromCp1252(details.home1));
  secondHomeColourLabel_->SetTextAndNotify(desk::FromCp1252(details.home2));
  awayColourLabel_->SetTextAndNotify(desk::FromCp1252(details.away1));
  secondAwayColourLabel_->SetTextAndNotify(desk::FromCp1252(details.away2));
  divisionLabel_->SetTextAndNotify(desk::FromCp1252(details.division));
}

void TeamWindow::ClearTeamInformation() {
  teamNameLabel_->SetTextAndNotify({});
  ShowTeamDetails(TeamDetails{});
}

void TeamWindow::ClearRoster() {
  rosterList_->clear();
  roster_.clear();
}

void TeamWindow::PlayerOrTeam() {
  if (teamBox_->currentText().isEmpty()) {
    app_.Dialogs().Tell(
        this, QStringLiteral("You will have to select a team \rbefore you can see the info."),
        QStringLiteral("Choose a team..."));
    return;
  }
  frames_->setCurrentWidget(frames_->currentWidget() == playerFrame_
                                ? static_cast<QWidget*>(teamFrame_)
                                : static_cast<QWidget*>(playerFrame_));
  QPointer<TeamWindow> self(this);
  (void)desk::YieldStillOpen(self);
}

void TeamWindow::BackToTradeMenu() {
  if (!ResolvePendingEdit()) return;
  // Showing the trade window may create and load it, which yields: this
  // window may be closed, and destroyed, meanwhile. Nothing of it is read
  // after that unless it is still open.
  const QPointer<TeamWindow> self(this);
  // The reference is copied to the stack because app_ is a member and may be gone with the window
  // once ShowTradeWindow returns.
  PelorinApp& app = app_;
  app.ShowTradeWindow();
  if (desk::StillOpen(self)) app.CloseTeamWindow();
}

void TeamWindow::BackToMainMenu() {
  if (!ResolvePendingEdit()) return;
  // The main menu shows before the other two close, so the user is not left without a window. This
  // window goes last, as its own members are read up to that call.
  app_.ShowMainMenu();
  app_.CloseTradeWindow();
  app_.CloseTeamWindow();
}

// ---- Player view ----

void TeamWindow::LookUpPlayer(int row) {
  const QPointer<TeamWindow> self(this);
  if (!ResolvePendingEdit()) {
    // The list may already have moved its selection to the new line; it goes back to the player
    // whose edit is kept.
    if (desk::StillOpen(self)) ChooseCurrentPlayerLine();
    return;
  }
  // What can still be left here is a number typed while no player was shown, which
  // ResolvePendingEdit passes over.
  pendingEdits_.Drop();
  ShowPendingEdit();
  positionsLabel_->SetTextAndNotify({});
  // A row of -1, or one beyond the records, ends the lookup with the positions blanked.
  if (row < 0 || static_cast<std::size_t>(row) >= roster_.size()) return;
  // Works as selections_ does in SelectTeam: a later lookup takes a higher number, and the older
  // one stops at its next check instead of showing its player over the newer one.
  const unsigned lookup = ++lookups_;

  // The record is read where the line was listed from, and shown only while
  // it still holds the player the line names.
  std::optional<gamedb::PlayerRef> player;
  const bool read = RunTellingRefusedFile(this, app_.Dialogs(), [&] {
    player = RereadListedPlayer(roster_[static_cast<std::size_t>(row)]);
  });
  // A refusal has already been told by its own box; the message below is only for a line whose
  // file could be read but no longer holds the player.
  if (!desk::StillOpen(self) || lookup != lookups_ || !read) return;
  if (!player) {
    app_.Dialogs().Tell(this, RecordChangedText(QStringLiteral("Please choose the team again.")),
                        QStringLiteral("Roster out of date"));
    return;
  }
  if (!desk::YieldStillOpen(self) || lookup != lookups_) return;
  if (!ShowPlayerDetails(*player, lookup)) return;
  playerOrTeamButton_->setEnabled(true);
}

// Turns to the player frame first and yields, so the frame can appear before it is filled. After
// that there is no further yield, so the current player, the emptied edit and the shown fields
// change in one step. False tells the caller that the window closed or a newer lookup took over.
bool TeamWindow::ShowPlayerDetails(const gamedb::PlayerRef& player, unsigned lookup) {
  frames_->setCurrentWidget(playerFrame_);
  QPointer<TeamWindow> self(this);
  if (!desk::YieldStillOpen(self) || lookup != lookups_) return false;

  // CurrentPlayer changes together with what the frame shows; an edit made
  // during the yields was of the player shown before, and is dropped.
  currentPlayer_ = player;
  pendingEdits_.Drop();
  ShowPendingEdit();

  const gamedb::PlayerRecord& record = player.record;
  firstNameLabel_->SetTextAndNotify(desk::Shown(record.FirstName()));
  lastNameLabel_->SetTextAndNotify(desk::Shown(record.LastName()));
  nationalityLabel_->SetTextAndNotify(desk::Shown(record.Nationality()));
  // setText does not emit textEdited, so filling the boxes does not make an edit pending.
  capsBox_->setText(QString::fromStdString(ByteText(record.Caps())));
  goalsBox_->setText(QString::fromStdString(ByteText(record.Goals())));
  positionsLabel_->SetTextAndNotify(desk::FromCp1252(PositionsText(record)));
  commentLabel_->SetTextAndNotify(desk::FromCp1252(FirstComment(record)));
  secondCommentLabel_->SetTextAndNotify(desk::FromCp1252(SecondComment(record)));
  return true;
}

// ---- Player editing ----

void TeamWindow::EditName(NameField which, desk::Label* label) {
  if (!currentPlayer_) return;
  const NameEditRule& rule = EditRuleOf(which);
  QPointer<TeamWindow> self(this);
  // A cancelled box is an empty answer, which drops the edit.
  const QString answer =
      app_.Dialogs()
          .AskText(this,
                   QString::fromLatin1(rule.prompt.data(),
                                       static_cast<qsizetype>(rule.prompt.size())),
                   QString::fromLatin1(rule.title.data(), static_cast<qsizetype>(rule.title.size())),
                   desk::Shown(currentPlayer_->record.Raw(rule.field)))
          .value_or(QString());
  if (!desk::StillOpen(self)) return;

  const std::optional<std::string> text = desk::ToCp1252(answer);
  if (!text) {
    RefuseCharacters();
    return;
  }
  std::optional<std::string> fitted = FitNameEdit(*text, rule.field.width);
  // FitNameEdit has nothing to give for an answer that makes no edit. The label and an edit
  // already pending for this field then stay as they are.
  if (!fitted) return;
  // The label shows the text as fitted to the field's width, which is what goes into the pending
  // edit, not what was typed. It is set first because the next line moves the text away.
  label->SetTextAndNotify(desk::FromCp1252(*fitted));
  pendingEdits_.SetName(which, std::move(*fitted));
  ShowPendingEdit();
  (void)desk::YieldStillOpen(self);
}

void TeamWindow::CapsEdited(std::uint8_t value) {
  pendingEdits_.SetCaps(value);
  ShowPendingEdit();
}

void TeamWindow::GoalsEdited(std::uint8_t value) {
  pendingEdits_.SetGoals(value);
  ShowPendingEdit();
}

void TeamWindow::ShowPendingEdit() {
  // Called after each change of pendingEdits_ in this window, so that the menu item and the mark
  // in the title agree with it.
  const bool pending = pendingEdits_.Any();
  confirmEditAction_->setEnabled(pending);
  setWindowModified(pending);
}

void TeamWindow::ChooseCurrentPlayerLine() {
  // The line is found by the record's place, not by name, since two players can have the same
  // name. After a change of team the current player may not be in the roster, and no line is then
  // selected.
  const auto line = std::find_if(roster_.begin(), roster_.end(), [this](const auto& player) {
    return currentPlayer_ && gamedb::SameRecordPlace(player, *currentPlayer_);
  });
  if (line == roster_.end()) {
    rosterList_->clearSelection();
    return;
  }
  rosterList_->setCurrentRow(static_cast<int>(line - roster_.begin()));
}

void TeamWindow::ConfirmEdit() {
  if (!currentPlayer_) return;
  // From here the marker shows and the ways back are disabled; the same call with false undoes
  // both further down. Only when the window has closed is that skipped.
  ShowWriting(true);
  EditResult result;
  const QPointer<TeamWindow> self(this);
  // Taken before the write, which may wait for another program while the
  // window answers: what it writes is what Confirm Edit was given.
  const gamedb::PlayerRef player = *currentPlayer_;
  const PendingEdits edits = pendingEdits_;
  // The words are made from the old record and the edits, before the write replaces the one with
  // the other.
  const gamedb::HistoryRequest history = app_.ChangeRequest(EditWords(player.record, edits));
  const bool read = RunTellingRefusedFile(this, app_.Dialogs(), [&] {
    result = WriteEdits(player, edits, gamedb::RealPlatformFiles(), desk::WaitAnswering(self),
                        &history);
  });
  if (!desk::StillOpen(self)) return;
  if (result.outcome == EditOutcome::Written) {
    // Later edits are pre-filled with what the file now holds, and the
    // roster lines of this player name him as he now is, here and in the
    // trade window.
    const gamedb::PlayerRef written{player.file, player.position, result.written, player.folder,
                                    player.folderIdentity};
    // While the write waited the user may have looked up another player; that player's record is
    // then left alone.
    if (currentPlayer_ && gamedb::SameRecordPlace(*currentPlayer_, written)) {
      currentPlayer_->record = result.written;
    }
    FollowWrittenPlayer(written);
    app_.PlayerWritten(written);
    statusBar()->showMessage(
        QStringLiteral("Saved: %1 %2, written to %3.")
            .arg(desk::Shown(result.written.FirstName()), desk::Shown(result.written.LastName()),
                 QString::fromStdString(player.file)),
        kSavedMessageMilliseconds);
  }
  pendingEdits_.Drop();
  ShowPendingEdit();
  // The window is back in its normal state before a box below opens, as a box runs an event loop
  // of its own and the window behind it can still be painted.
  ShowWriting(false);
  if (!read) return;
  if (result.outcome == EditOutcome::Written) {
    app_.ChangeMade(this, currentPlayer_->folder, result.history);
    return;
  }
  // The two failures differ: the record no longer holds what the edit was made on, or it is no
  // longer there. In both cases nothing is written.
  if (result.outcome == EditOutcome::RecordChanged) {
    app_.Dialogs().Tell(this, RecordChangedText(QStringLiteral("Nothing was written.")),
                        QStringLiteral("Edit not saved"), desk::MessageIcon::Warning);
  } else if (result.outcome == EditOutcome::RecordGone) {
    app_.Dialogs().Tell(this,
                        QStringLiteral("The player's record is no longer in its file.\r"
                                       "Nothing was written."),
                        QStringLiteral("Edit not saved"));
  }
}

void TeamWindow::FollowWrittenPlayer(const gamedb::PlayerRef& written) {
  // The name is qualified because this method hides the shared function of the same name. The
  // function is given the means to word a line, so the changed one reads like those SelectTeam
  // added.
  pelorin::FollowWrittenPlayer(roster_, *rosterList_, written, [](const gamedb::PlayerRef& player) {
    return desk::FromCp1252(RosterLine(player.record));
  });
}

void TeamWindow::ShowWriting(bool writing) {
  // The window answers while a write waits for another program, so the ways back are disabled
  // until it has ended.
  playerOrTeamButton_->setEnabled(!writing);
  backToMainMenuAction_->setEnabled(!writing);
  backToTradeAction_->setEnabled(!writing);
  writingLabel_->setVisible(writing);
  // The write does not yield: the marker is painted now, alone, so that it
  // shows while the write runs.
  if (writing) writingLabel_->repaint();
}

void TeamWindow::RefuseCharacters() {
  // The text says that nothing was changed, so the callers come here before they clear the roster
  // or set a label.
  app_.Dialogs().Tell(this,
                      QStringLiteral("The text holds a character that the game's files cannot "
                                     "store.\rNothing was changed."),
                      QStringLiteral("Character not allowed"), desk::MessageIcon::Warning);
}

}  // namespace pelorin
