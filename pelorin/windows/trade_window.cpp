// SPDX-License-Identifier: GPL-3.0-or-later
#include "trade_window.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "app_state.h"
#include "change_words.h"
#include "desk.h"
#include "listed_roster.h"
#include "dialogs.h"
#include "pelorin_app.h"
#include "player_move.h"
#include "refused_file.h"

namespace pelorin {

namespace {

// Lets the user move a player between the clubs of two countries. Load fills both club lists,
// activating a FROM club makes LoadRoster list its players, and choosing a player and a TO club
// completes the sentence that ApplyConfirmRule tests before MovePlayer can run. The labels of that
// sentence hold the choice of clubs, while the player is kept as a record in chosenPlayer_. Long
// steps yield to the event loop, so the methods hold a QPointer to the window and return as soon
// as it is gone. LoadRoster stores the player file names in the application state, from which
// MovePlayer and UpdatePage later take them.
constexpr std::size_t kClubKeyWidth = 35;
constexpr std::size_t kFileNameWidth = 20;
// The FROM club list takes the clubs whose Nation agrees with the FROM
// country over this many characters, whatever prefixLength is.
constexpr std::size_t kFromNationLength = 4;

}  // namespace

// The order matters: ConnectEvents uses the pointers that CreateControls and CreateMenus fill in.
// No data is read here; that waits for Load.
TradeWindow::TradeWindow(PelorinApp& app) : app_(app) {
  setObjectName("frmTva");
  setWindowTitle("Trade Window - Choose Teams");
  CreateControls();
  CreateMenus();
  ConnectEvents();
}

// Builds the widgets as children of the central widget, so Qt deletes them with the window and the
// members are plain pointers.
void TradeWindow::CreateControls() {
  auto* central = new QWidget(this);
  setCentralWidget(central);

  desk::Label* title = desk::MakeLabel(central, "Label2", "Move Players");
  desk::SetBold(title);
  desk::SetPointSize(title, title->font().pointSizeF() * 1.5);
  title->setAlignment(Qt::AlignCenter);

  desk::Label* fromClubsCaption = desk::MakeLabel(central, "Label5", "Team From");
  fromClubList_ = desk::MakeList(central, true, "lstClubs", fromClubsCaption->text());
  desk::Label* toClubsCaption = desk::MakeLabel(central, "Label6", "Team To");
  toClubList_ = desk::MakeList(central, true, "lstClubs2", toClubsCaption->text());

  desk::Label* moveCaption = desk::MakeLabel(central, "Label1", "Move");
  playerNameLabel_ = desk::MakeLabel(central, "lblPlayerName");
  desk::Label* fromCaption = desk::MakeLabel(central, "Label3", "From");
  fromClubLabel_ = desk::MakeLabel(central, "lblFromClub");
  desk::Label* toCaption = desk::MakeLabel(central, "Label4", "To");
  toClubLabel_ = desk::MakeLabel(central, "lblToClub");
  // The marker comes in two parts: the label is what gets shown and hidden, while its place goes
  // into the layout further down.
  const desk::BusyMarker working = desk::MakeBusyMarker(central, "lblWorking", "WORKING");
  workingLabel_ = working.label;

  desk::Label* playersCaption = desk::MakeLabel(central, "Label7", "Players");
  playerList_ = desk::MakeList(central, false, "lstPlayers", playersCaption->text());
  confirmButton_ = desk::MakeButton(central, "cmdMove", "Confirm");
  confirmButton_->setEnabled(false);

  // Stays hidden; ListPlayers writes the last name of the player being listed into it when the
  // wording is LastNameFirst.
  lastNameLabel_ = desk::MakeLabel(central, "lblTemp", "Label8");
  lastNameLabel_->hide();

  for (desk::Label* caption : {moveCaption, fromCaption, toCaption}) {
    caption->setAlignment(Qt::AlignCenter);
  }
  for (desk::Label* chosen : {playerNameLabel_, fromClubLabel_, toClubLabel_}) {
    chosen->setAlignment(Qt::AlignCenter);
    desk::SetBold(chosen);
  }

  // The column layouts start without a parent; addLayout below hands them to the columns, and
  // those to the page, which belongs to the central widget.
  auto* left = new QVBoxLayout;
  left->addWidget(fromClubsCaption);
  left->addWidget(fromClubList_, 1);
  left->addWidget(toClubsCaption);
  left->addWidget(toClubList_, 1);

  auto* centre = new QVBoxLayout;
  centre->addStretch(1);
  for (desk::Label* line :
       {moveCaption, playerNameLabel_, fromCaption, fromClubLabel_, toCaption, toClubLabel_}) {
    centre->addWidget(line);
  }
  centre->addStretch(1);
  centre->addWidget(working.place, 0, Qt::AlignHCenter);

  auto* right = new QVBoxLayout;
  right->addWidget(playersCaption);
  right->addWidget(playerList_, 1);
  right->addWidget(confirmButton_, 0, Qt::AlignRight);

  auto* columns = new QHBoxLayout;
  // The stretch factors share the width 3:2:3, so of 800 spare pixels the side columns get about
  // 300 each and the centre 200, minimum widths permitting.
  columns->addLayout(left, 3);
  columns->addLayout(centre, 2);
  columns->addLayout(right, 3);

  auto* page = new QVBoxLayout(central);
  page->addWidget(title);
  page->addLayout(columns, 1);

  // Tab follows the work: a FROM club, its player, the TO club, Confirm.
  setTabOrder(fromClubList_, playerList_);
  setTabOrder(playerList_, toClubList_);
  setTabOrder(toClubList_, confirmButton_);

  fromClubList_->setMinimumWidth(desk::Twips(3000));
  toClubList_->setMinimumWidth(desk::Twips(3000));
  playerList_->setMinimumWidth(desk::Twips(3600));
  resize(desk::Twips(11000), desk::Twips(7200));
}

void TradeWindow::CreateMenus() {
  QMenu* file = desk::AddMenu(menuBar(), "mnyfrmTvaFile", "&File");
  updatePageAction_ = desk::AddAction(file, "mnyfrmTvaFileUpdate", "&Update Page", Qt::Key_F1);
  saveRostersAction_ =
      desk::AddAction(file, "mnyfrmTvaFileSave", "&Save Current Rosters", Qt::Key_F2);
  saveRostersAction_->setEnabled(false);
  undoAction_ = desk::AddAction(file, "mnyfrmTvaUndo", "U&ndo Last Change",
                                QKeySequence(Qt::CTRL | Qt::Key_Z));
  file->addSeparator();
  backToMainMenuAction_ = desk::AddAction(file, "mnyfrm2FileBack", "&Back To Main Menu");

  QMenu* mode = desk::AddMenu(menuBar(), "mnyfrmTvaMode", "&Mode");
  moveModeAction_ = desk::AddAction(mode, "mnyMovePlayers", "M&ove");
  moveModeAction_->setCheckable(true);
  moveModeAction_->setChecked(true);
  // The only mode there is: choosing it again leaves its check mark.
  auto* modes = new QActionGroup(this);
  modes->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
  modes->addAction(moveModeAction_);
  viewTeamsAction_ = desk::AddAction(mode, "mnyModeView", "&View Teams");
  countryPlayersAction_ =
      desk::AddAction(mode, "mnyfrmTvaCuntryPlayers", "View &Country's Players");
  countryPlayersAction_->setEnabled(false);

  QMenu* other = desk::AddMenu(menuBar(), "mnyfrmTvaOther", "&Other Stuff");
  aboutAction_ = desk::AddAction(other, "mnyfrmTvaAbout", "&About");
}

// The FROM list reacts to activatedEntry, as its handler reads files, while the other two lists
// react to chosen, whose handlers just record the choice. A text change in one of the three
// sentence labels runs ApplyConfirmRule again.
void TradeWindow::ConnectEvents() {
  connect(fromClubList_, &desk::ListBox::activatedEntry, this, &TradeWindow::LoadRoster);
  connect(playerList_, &desk::ListBox::chosen, this, &TradeWindow::ChoosePlayer);
  connect(toClubList_, &desk::ListBox::chosen, this, &TradeWindow::ChooseToClub);
  for (desk::Label* sentence : {playerNameLabel_, fromClubLabel_, toClubLabel_}) {
    connect(sentence, &desk::Label::textChangedTo, this, &TradeWindow::ApplyConfirmRule);
  }
  connect(confirmButton_, &QPushButton::clicked, this, &TradeWindow::MovePlayer);
  connect(undoAction_, &QAction::triggered, this, [this] { app_.UndoLastChange(this); });
  connect(updatePageAction_, &QAction::triggered, this, &TradeWindow::UpdatePage);
  connect(backToMainMenuAction_, &QAction::triggered, this, &TradeWindow::BackToMainMenu);
  connect(viewTeamsAction_, &QAction::triggered, this, &TradeWindow::ViewTeams);
  connect(aboutAction_, &QAction::triggered, this, [this] { app_.ShowAbout(); });
}

// Shows the window first and fills the club lists afterwards, entry by entry, with events handled
// in between. The country rule has to be stored in the state before PrefixLengthOf reads the state
// below.
void TradeWindow::Load() {
  AppState& state = app_.State();
  state.prefixLength = CountryPrefixRule(state.fromCountry);
  folder_ = WorkingFolder(state);
  // A QPointer turns null when the window is destroyed. After a yield it is tested before a member
  // is touched, since `this` may then be dangling.
  const QPointer<TradeWindow> self(this);
  desk::FitToScreen(this);
  show();
  if (!desk::YieldStillOpen(self)) return;

  workingLabel_->show();
  // Off while the lists fill, so that the user cannot start LoadRoster in one of the yields.
  fromClubList_->setEnabled(false);
  // Copies, because handlers run during the listing could change the state while it is still being
  // compared against.
  const std::string fromCountry = state.fromCountry;
  const std::string toCountry = state.toCountry;
  const std::size_t prefixLength = PrefixLengthOf(state);
  gamedb::FolderFiles inFolder(folder_);
  const bool read = RunTellingRefusedFile(this, app_.Dialogs(), [&] {
    (void)gamedb::ListTwoNationsTeams(
        {fromCountry, kFromNationLength}, {toCountry, prefixLength}, inFolder,
        [&](const gamedb::TeamRef* fromClub, const gamedb::TeamRef* toClub) {
          // Either pointer may be null, so the two sides are tested separately and one call can
          // add to one list or to both.
          if (fromClub) {
            fromClubList_->AddEntry(
                desk::Shown(gamedb::TeamDisplayName(fromClub->record, prefixLength, true)));
          }
          if (toClub) {
            toClubList_->AddEntry(
                desk::Shown(gamedb::TeamDisplayName(toClub->record, prefixLength, false)));
          }
          // The returned step tells the listing whether to go on, which is how it ends early when
          // the window goes during the yield.
          return desk::YieldInListing(self);
        });
  });
  if (!desk::StillOpen(self)) return;
  // A file refused halfway leaves some clubs already listed; both lists are emptied so that a
  // partial listing is not taken for a full one.
  if (!read) {
    fromClubList_->clear();
    toClubList_->clear();
  }
  fromClubList_->setEnabled(true);
  workingLabel_->hide();
  // The first key goes to the FROM clubs, where the work starts.
  fromClubList_->setFocus();
  // The box that ends a move, made while the user chooses.
  app_.Dialogs().PrepareTell(this);
}

// Drops the old choice, empties the player list and lists the players of the activated club. The
// FROM list is disabled throughout, so a second activation cannot start another listing inside
// this one's yields.
void TradeWindow::LoadRoster(int row) {
  const QPointer<TradeWindow> self(this);
  fromClubList_->setEnabled(false);
  workingLabel_->show();
  StartNewPlayerList(fromClubList_->EntryText(row));
  // Taken before the first yield, so a later change of the label does not alter which club is
  // listed.
  const std::string clubText = desk::FileText(fromClubLabel_->text());
  if (!desk::YieldStillOpen(self)) return;
  ClearPlayers();
  if (!desk::YieldStillOpen(self)) return;

  // The key is the club text itself, compared over its own length, so a
  // club whose name begins with it is listed too.
  AppState& state = app_.State();
  // The FROM country decides which player file comes first. Both names are kept in the state,
  // padded, and a later move or page update works on the same pair in the same order.
  const gamedb::PlayerFilePair order = gamedb::PlayerFileOrder(state.fromCountry);
  state.firstPlayerFile = gamedb::SpacePadded(order.first, kFileNameWidth);
  state.secondPlayerFile = gamedb::SpacePadded(order.second, kFileNameWidth);
  ListPlayers(order, clubText, clubText.size(), Wording::LastNameFirst);
  if (!desk::StillOpen(self)) return;

  // Confirm stays off until a player of this list is chosen.
  fromClubList_->setEnabled(true);
  workingLabel_->hide();
  desk::YieldToEvents();
}

// Resets the player before the labels change, so a rule check set off by a label signal already
// finds no player. The direct ApplyConfirmRule call turns Confirm off without depending on such a
// signal.
void TradeWindow::StartNewPlayerList(const QString& fromClub) {
  chosenPlayer_.reset();
  playerNameLabel_->SetTextAndNotify({});
  ApplyConfirmRule();
  fromClubLabel_->SetTextAndNotify(fromClub);
}

// Rows of the list and indexes of roster_ run in parallel. With 11 players rows 0 to 10 are
// accepted; -1, meaning no row, is turned away before the cast would make it a huge index.
void TradeWindow::ChoosePlayer(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= roster_.size()) return;
  // A copy, not a reference into roster_, so the choice outlives a clearing of the roster.
  chosenPlayer_ = roster_[static_cast<std::size_t>(row)];
  playerNameLabel_->SetTextAndNotify(desk::Shown(chosenPlayer_->record.LastName()));
  // Called directly as well, because two players can share a last name: choosing the second then
  // leaves the label's text as it was although the player is another one.
  ApplyConfirmRule();
}

void TradeWindow::ChooseToClub(int row) {
  toClubLabel_->SetTextAndNotify(toClubList_->EntryText(row));
}

// Confirm needs a chosen record as well as three filled labels: the texts alone do not say which
// record is to be moved.
void TradeWindow::ApplyConfirmRule() {
  confirmButton_->setEnabled(chosenPlayer_.has_value() && !playerNameLabel_->text().isEmpty() &&
                             !fromClubLabel_->text().isEmpty() &&
                             !toClubLabel_->text().isEmpty());
}

// Takes a full request, lets MovePlayerToClub write it, then reports the change to the application
// and empties the move sentence. On another outcome than Moved it returns early and leaves the
// choice standing, so the user can see what was attempted.
void TradeWindow::MovePlayer() {
  if (playerNameLabel_->text().isEmpty() || fromClubLabel_->text().isEmpty() ||
      toClubLabel_->text().isEmpty() || !chosenPlayer_) {
    return;
  }
  // Everything the move needs is taken before it yields, so that a handler
  // run meanwhile cannot change whom it moves or where to.
  const AppState& state = app_.State();
  MoveRequest request;
  request.chosen = *chosenPlayer_;
  // Trimmed before padding, so spaces around the shown name do not count: a name of 10 characters
  // is followed by 25 spaces to reach 35. The TO text is trimmed but not padded.
  request.fromKey = gamedb::SpacePadded(gamedb::TrimSpaces(desk::FileText(fromClubLabel_->text())),
                                        kClubKeyWidth);
  request.toText = gamedb::TrimSpaces(desk::FileText(toClubLabel_->text()));
  request.prefixLength = PrefixLengthOf(state);
  request.files = {HeldFileName(state.firstPlayerFile), HeldFileName(state.secondPlayerFile)};
  // The wording for the history is made now, while the labels still name the player and both
  // clubs; they are emptied after a successful move.
  request.history = app_.ChangeRequest(
      MoveWords(request.chosen.record, fromClubLabel_->text(), toClubLabel_->text()));

  const QPointer<TradeWindow> self(this);
  workingLabel_->show();
  if (!desk::YieldStillOpen(self)) return;

  // No yield from here to the rewrite but while another program's action
  // holds the folder; the request was taken whole before.
  MoveResult moved;
  const bool read = RunTellingRefusedFile(this, app_.Dialogs(), [&] {
    moved = MovePlayerToClub(request, gamedb::RealPlatformFiles(), desk::WaitAnswering(self));
  });
  if (!desk::StillOpen(self)) return;
  if (moved.outcome != MoveOutcome::Moved) {
    workingLabel_->hide();
    // A refused file has been dealt with by RunTellingRefusedFile, so no second box follows.
    if (!read) return;
    if (moved.outcome == MoveOutcome::RecordChanged) {
      app_.Dialogs().Tell(this, RecordChangedText(QStringLiteral("Nothing has been changed.")),
                          "Roster out of date", desk::MessageIcon::Warning);
    } else {
      app_.Dialogs().Tell(this,
                          "The player could not be found in the player files.\n"
                          "Nothing has been changed.",
                          "Player Not Found", desk::MessageIcon::Warning);
    }
    return;
  }
  // Hands over the history of the finished move before the sentence is cleared. The window is
  // checked again afterwards, as it may not have survived the call.
  app_.ChangeMade(this, folder_, moved.history);
  if (!desk::StillOpen(self)) return;
  // The test short-circuits: a player written in the first file causes no yield here, one in the
  // second file does.
  if (moved.file == request.files.second && !desk::YieldStillOpen(self)) return;

  workingLabel_->hide();
  chosenPlayer_.reset();
  playerNameLabel_->SetTextAndNotify({});
  // The TO choice goes with its label: the next move needs a TO club chosen
  // again, and a click on the same club chooses it.
  toClubList_->clearSelection();
  toClubList_->setCurrentRow(-1);
  toClubLabel_->SetTextAndNotify({});
  fromClubLabel_->SetTextAndNotify({});
  if (!desk::YieldStillOpen(self)) return;
  app_.Dialogs().Tell(this, "Player has been moved!", "Move Completed", desk::MessageIcon::None);
  // The box runs an event loop of its own: the window may have gone.
  if (!desk::StillOpen(self)) return;
  // The old lines stay visible behind the box and go once it is closed. They still show the roster
  // from before the move, so the FROM club has to be loaded again for the next one.
  ClearPlayers();
}

// Lists the chosen FROM club again from the files already named in the state, without working out
// their order anew as LoadRoster does. The lines then carry last names alone.
void TradeWindow::UpdatePage() {
  const QPointer<TradeWindow> self(this);
  workingLabel_->show();
  if (!desk::YieldStillOpen(self)) return;
  // The chosen FROM entry is the club listed now, and the move sentence says
  // so.
  const QString fromClub = fromClubList_->ChosenText();
  // The player choice is dropped before the list is emptied, so Confirm is off while the new
  // listing runs.
  StartNewPlayerList(fromClub);
  const std::string key = gamedb::SpacePadded(desk::FileText(fromClub), kClubKeyWidth);
  ClearPlayers();
  if (!desk::YieldStillOpen(self)) return;

  // The files of the last roster load; none before the first.
  const AppState& state = app_.State();
  const gamedb::PlayerFilePair files = {HeldFileName(state.firstPlayerFile),
                                        HeldFileName(state.secondPlayerFile)};
  ListPlayers(files, key, PrefixLengthOf(state), Wording::LastNameOnly);
  if (!desk::StillOpen(self)) return;

  workingLabel_->hide();
  if (!desk::YieldStillOpen(self)) return;
  update();
}

// The menu is shown before this window closes, so the program is not left without a window in
// between.
void TradeWindow::BackToMainMenu() {
  app_.ShowMainMenu();
  app_.CloseTradeWindow();
}

void TradeWindow::ViewTeams() {
  // The team window's load yields; this window may be closed meanwhile, or
  // the team window before it was ever shown: then this one stays.
  const QPointer<TradeWindow> self(this);
  app_.ShowTeamWindow();
  // Hidden rather than closed, so the lists and the choices made here are kept.
  if (self && app_.Team()) self->hide();
}

// Shared by LoadRoster and UpdatePage, which empty the list beforehand; this method appends. It
// can return with the window gone, so callers must check before touching a member.
void TradeWindow::ListPlayers(const gamedb::PlayerFilePair& files, std::string_view key,
                              std::size_t n, Wording wording) {
  const QPointer<TradeWindow> self(this);
  // Remembered beyond this call, because FollowWrittenPlayer has to rebuild single lines in the
  // same wording.
  wording_ = wording;
  gamedb::FolderFiles inFolder(folder_);
  const bool read = RunTellingRefusedFile(this, app_.Dialogs(), [&] {
    (void)gamedb::ListClubPlayers(files, key, n, inFolder, [&](const gamedb::PlayerRef* player) {
      // A call without a player adds nothing and goes on without yielding.
      if (!player) return gamedb::ListStep::GoOn;
      // The yield comes before the player is added: on Stop the window may no longer exist, and
      // the lines below use its members.
      const gamedb::ListStep step = desk::YieldInListing(self);
      if (step == gamedb::ListStep::Stop) return step;
      if (wording == Wording::LastNameFirst) {
        lastNameLabel_->SetTextAndNotify(desk::Shown(player->record.LastName()));
      }
      AddPlayer(*player);
      return step;
    });
  });
  // A refused file lists nobody.
  if (!read && desk::StillOpen(self)) ClearPlayers();
}

// Last name Berg and first name Jan give "Berg, Jan" for LastNameFirst and "Berg" for
// LastNameOnly.
QString TradeWindow::EntryOf(const gamedb::PlayerRef& player, Wording wording) {
  const QString lastName = desk::Shown(player.record.LastName());
  if (wording == Wording::LastNameOnly) return lastName;
  return lastName + ", " + desk::Shown(player.record.FirstName());
}

// List and roster_ are emptied together; clearing one alone would make ChoosePlayer pick a record
// that does not match the line.
void TradeWindow::ClearPlayers() {
  playerList_->clear();
  roster_.clear();
}

void TradeWindow::AddPlayer(gamedb::PlayerRef player) {
  // The line is built before the record is moved into roster_, since `player` must not be read
  // after std::move. Adding to both keeps line and record at the same index.
  playerList_->AddEntry(EntryOf(player, wording_));
  roster_.push_back(std::move(player));
}

// Brings the roster, its lines and the chosen player in step with a record written elsewhere,
// without reading the files again.
void TradeWindow::FollowWrittenPlayer(const gamedb::PlayerRef& written) {
  // The namespace is spelled out because the member function of the same name hides the free one.
  pelorin::FollowWrittenPlayer(roster_, *playerList_, written,
                               [this](const gamedb::PlayerRef& player) {
                                 return EntryOf(player, wording_);
                               });
  // chosenPlayer_ is a copy of its own, so updating roster_ does not reach it, and MovePlayer
  // would go on to send the old record. Records are matched by place, not by name, so a renamed
  // player is still found and his new last name reaches the label.
  if (chosenPlayer_ && gamedb::SameRecordPlace(*chosenPlayer_, written)) {
    chosenPlayer_->record = written.record;
    playerNameLabel_->SetTextAndNotify(desk::Shown(written.record.LastName()));
  }
}

}  // namespace pelorin
