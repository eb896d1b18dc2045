/*
 * Fills two club lists from the team file, lists one club's players from two player files and
 * moves a chosen player to another club. Load must run first, since it sets the PrefixLength that
 * later steps read; RosterLoad then leaves the names of its player files in AppState for
 * UpdatePage and MovePlayer. The labels carry the chosen clubs, and their text changes drive the
 * Confirm button. The scans yield to the event loop, so other handlers can run midway and the
 * window can go; work continues after such a yield only while YieldStillOpen holds.
 */
#include "trade_window.h"

#include <QAction>
#include <QActionGroup>
#include <QFont>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "app_state.h"
#include "desk.h"
#include "dialogs.h"
#include "list_box.h"
#include "pelorin_app.h"
#include "player_move.h"

namespace pelorin {

namespace {

// Club keys for UpdatePage and the source club of a move are padded with spaces to this width.
constexpr std::size_t kClubKeyWidth = 35;
// RosterLoad pads the player file names to this width before it stores them in AppState;
// HeldFileName reads them back.
constexpr std::size_t kFileNameWidth = 20;
// The FROM club list takes the clubs whose Nation agrees with the FROM
// country over this many characters, whatever PrefixLength is.
constexpr std::size_t kFromNationLength = 4;

// What a list or label shows of a raw field.
QString Shown(std::string_view raw) { return desk::FromCp1252(gamedb::VisibleText(raw)); }

// A text the window shows, back as the bytes of the files. Every such text
// came from the files through FromCp1252, so it always converts.
std::string FileText(const QString& text) { return desk::ToCp1252(text).value_or(std::string()); }

// A negative PrefixLength counts as 0; converted directly to an unsigned size, -1 would become a
// huge length.
std::size_t PrefixLengthOf(const AppState& state) {
  return state.PrefixLength > 0 ? static_cast<std::size_t>(state.PrefixLength) : 0;
}

// Scans one player file for the records whose Club agrees with the key over n
// characters, yielding before each one it hands to `listed`. An empty file
// name (AppState holds none yet) lists nothing. False when the window went
// during a yield; the file is closed either way.
template <class Listed>
[[nodiscard]] bool ListClubPlayersYielding(const QPointer<TradeWindow>& self,
                                           const std::string& fileName, std::string_view key,
                                           std::size_t n, Listed&& listed) {
  if (fileName.empty()) return true;
  bool open = true;
  gamedb::DbFile file = gamedb::OpenDbFile(fileName);
  (void)gamedb::ScanPlayers(file, gamedb::PlayerFirstPosition,
                            [&](const gamedb::PlayerRecord& record, gamedb::Position position) {
                              // Records of other clubs are passed over without a yield, so the
                              // cost of yielding grows with the matches and not with the size of
                              // the file.
                              if (!gamedb::ClubMatches(record, key, n)) {
                                return gamedb::ScanStep::Next;
                              }
                              // The scan step only ends the scan, so the reason for ending is kept
                              // in `open` for the caller. Once it is false, `listed` must not run,
                              // because it writes to the controls of a window that may be gone.
                              open = YieldStillOpen(self);
                              if (!open) return gamedb::ScanStep::Stop;
                              // File name and position travel with the record, so that a later
                              // move can tell which record of which file was chosen.
                              listed(gamedb::PlayerRef{fileName, position, record});
                              return gamedb::ScanStep::Next;
                            });
  gamedb::CloseDbFile(file);
  return open;
}

desk::Label* NewLabel(QWidget* parent, const char* name, const QString& text = {}) {
  auto* label = new desk::Label(text, parent);
  desk::Name(label, name);
  return label;
}

// Only an unsorted list keeps its lines in the order they were added. lstPlayers needs that, as
// its row numbers index roster_; the club lists are used by their text alone and can be sorted.
desk::ListBox* NewList(QWidget* parent, bool sorted, const char* name, const QString& caption) {
  auto* list = new desk::ListBox(sorted, parent);
  desk::Name(list, name, caption);
  return list;
}

QAction* NewAction(QMenu* menu, const char* name, const QString& caption) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

}  // namespace

// The controls and menus must exist before ConnectEvents, which passes their pointers to connect.
// No file is read here; that waits for Load.
TradeWindow::TradeWindow(PelorinApp& app) : app_(app) {
  setObjectName("frmTva");
  setWindowTitle("Trade Window - Choose Teams");
  CreateControls();
  CreateMenus();
  ConnectEvents();
}

void TradeWindow::CreateControls() {
  auto* central = new QWidget(this);
  setCentralWidget(central);

  Label2 = NewLabel(central, "Label2", "Move Players");
  QFont titleFont = Label2->font();
  titleFont.setBold(true);
  // Scaled from the current font, so the title follows the user's settings: 10 points become 15.
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
  Label2->setFont(titleFont);
  Label2->setAlignment(Qt::AlignCenter);

  Label5 = NewLabel(central, "Label5", "Team From");
  lstClubs = NewList(central, true, "lstClubs", Label5->text());
  Label6 = NewLabel(central, "Label6", "Team To");
  lstClubs2 = NewList(central, true, "lstClubs2", Label6->text());

  Label1 = NewLabel(central, "Label1", "Move");
  lblPlayerName = NewLabel(central, "lblPlayerName");
  Label3 = NewLabel(central, "Label3", "From");
  lblFromClub = NewLabel(central, "lblFromClub");
  Label4 = NewLabel(central, "Label4", "To");
  lblToClub = NewLabel(central, "lblToClub");
  lblWorking = NewLabel(central, "lblWorking", "WORKING");
  lblWorking->setFrameShape(QFrame::Box);
  lblWorking->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  lblWorking->hide();

  Label7 = NewLabel(central, "Label7", "Players");
  lstPlayers = NewList(central, false, "lstPlayers", Label7->text());
  cmdMove = new QPushButton("Confirm", central);
  desk::Name(cmdMove, "cmdMove");
  cmdMove->setEnabled(false);

  // The roster load passes each last name through it; it is never shown.
  lblTemp = NewLabel(central, "lblTemp", "Label8");
  lblTemp->hide();

  for (desk::Label* caption : {Label1, Label3, Label4}) caption->setAlignment(Qt::AlignCenter);
  for (desk::Label* chosen : {lblPlayerName, lblFromClub, lblToClub}) {
    chosen->setAlignment(Qt::AlignCenter);
    QFont font = chosen->font();
    font.setBold(true);
    chosen->setFont(font);
  }

  auto* left = new QVBoxLayout;
  left->addWidget(Label5);
  left->addWidget(lstClubs, 1);
  left->addWidget(Label6);
  left->addWidget(lstClubs2, 1);

  auto* centre = new QVBoxLayout;
  centre->addStretch(1);
  for (QWidget* line : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(lblPlayerName),
                        static_cast<QWidget*>(Label3), static_cast<QWidget*>(lblFromClub),
                        static_cast<QWidget*>(Label4), static_cast<QWidget*>(lblToClub)}) {
    centre->addWidget(line);
  }
  centre->addStretch(1);
  centre->addWidget(lblWorking, 0, Qt::AlignHCenter);

  auto* right = new QVBoxLayout;
  right->addWidget(Label7);
  right->addWidget(lstPlayers, 1);
  right->addWidget(cmdMove, 0, Qt::AlignRight);

  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 3);
  columns->addLayout(centre, 2);
  columns->addLayout(right, 3);

  auto* page = new QVBoxLayout(central);
  page->addWidget(Label2);
  page->addLayout(columns, 1);

  lstClubs->setMinimumWidth(desk::Twips(3000));
  lstClubs2->setMinimumWidth(desk::Twips(3000));
  lstPlayers->setMinimumWidth(desk::Twips(3600));
  resize(desk::Twips(11000), desk::Twips(7200));
}

void TradeWindow::CreateMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->setObjectName("mnyfrmTvaFile");
  mnyfrmTvaFileUpdate = NewAction(file, "mnyfrmTvaFileUpdate", "&Update Page");
  mnyfrmTvaFileUpdate->setShortcut(QKeySequence(Qt::Key_F1));
  mnyfrmTvaFileSave = NewAction(file, "mnyfrmTvaFileSave", "&Save Current Rosters");
  mnyfrmTvaFileSave->setShortcut(QKeySequence(Qt::Key_F2));
  mnyfrmTvaFileSave->setEnabled(false);
  file->addSeparator();
  mnyfrm2FileBack = NewAction(file, "mnyfrm2FileBack", "&Back To Main Menu");

  QMenu* mode = menuBar()->addMenu("&Mode");
  mode->setObjectName("mnyfrmTvaMode");
  mnyMovePlayers = NewAction(mode, "mnyMovePlayers", "M&ove");
  mnyMovePlayers->setCheckable(true);
  mnyMovePlayers->setChecked(true);
  // The only mode there is: choosing it again leaves its check mark.
  auto* modes = new QActionGroup(this);
  modes->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
  modes->addAction(mnyMovePlayers);
  mnyModeView = NewAction(mode, "mnyModeView", "&View Teams");
  mnyfrmTvaCuntryPlayers = NewAction(mode, "mnyfrmTvaCuntryPlayers", "View &Country's Players");
  mnyfrmTvaCuntryPlayers->setEnabled(false);

  QMenu* other = menuBar()->addMenu("&Other Stuff");
  other->setObjectName("mnyfrmTvaOther");
  mnyfrmTvaAbout = NewAction(other, "mnyfrmTvaAbout", "&About");
}

void TradeWindow::ConnectEvents() {
  // Reading a roster scans two files, so it hangs on activatedEntry; the other two lists only copy
  // a choice into a label and react to chosen.
  connect(lstClubs, &desk::ListBox::activatedEntry, this, &TradeWindow::RosterLoad);
  connect(lstPlayers, &desk::ListBox::chosen, this, &TradeWindow::ChoosePlayer);
  connect(lstClubs2, &desk::ListBox::chosen, this, &TradeWindow::ChooseToClub);
  // These three connections also fire for texts set by the code itself: when MovePlayer empties
  // the labels after a move, the handlers switch Confirm off.
  connect(lblPlayerName, &desk::Label::textChangedTo, this, &TradeWindow::PlayerNameChanged);
  connect(lblToClub, &desk::Label::textChangedTo, this, &TradeWindow::ToClubChanged);
  connect(lblFromClub, &desk::Label::textChangedTo, this, &TradeWindow::FromClubChanged);
  connect(cmdMove, &QPushButton::clicked, this, &TradeWindow::MovePlayer);
  connect(mnyfrmTvaFileUpdate, &QAction::triggered, this, &TradeWindow::UpdatePage);
  connect(mnyfrm2FileBack, &QAction::triggered, this, &TradeWindow::BackToMainMenu);
  connect(mnyModeView, &QAction::triggered, this, &TradeWindow::ViewTeams);
  connect(mnyfrmTvaAbout, &QAction::triggered, this, [this] { app_.ShowAbout(); });
}

void TradeWindow::Load() {
  AppState& state = app_.State();
  state.PrefixLength = CountryPrefixRule(state.FromCountry);
  QPointer<TradeWindow> self(this);
  // Shown and given one yield before the scan, so that the window can appear while the lists are
  // still filling.
  show();
  if (!YieldStillOpen(self)) return;

  lblWorking->show();
  // Keeps a roster load from starting inside one of the scan's yields; it is enabled again once
  // both lists are complete.
  lstClubs->setEnabled(false);
  // Copies, because a handler run during a yield could change the state, and all teams must be
  // compared with the same countries.
  const std::string fromCountry = state.FromCountry;
  const std::string toCountry = state.ToCountry;
  const std::size_t prefixLength = PrefixLengthOf(state);
  bool open = true;
  gamedb::DbFile file = gamedb::OpenDbFile(gamedb::TeamFileName);
  (void)gamedb::ScanTeams(
      file, gamedb::TeamFirstPosition, [&](const gamedb::TeamRecord& team, gamedb::Position) {
        // The two tests are independent: a team can enter both lists, for instance when both
        // countries are the same. The FROM test uses the fixed length of 4, the TO test the length
        // set by the country rule.
        if (gamedb::NationMatches(team, fromCountry, kFromNationLength)) {
          lstClubs->AddEntry(Shown(gamedb::TeamDisplayName(team, prefixLength, true)));
        }
        if (gamedb::NationMatches(team, toCountry, prefixLength)) {
          lstClubs2->AddEntry(Shown(gamedb::TeamDisplayName(team, prefixLength, false)));
        }
        // One yield per team, matching or not, after its entries are added. A false result stops
        // the scan before the next team could touch the lists.
        open = YieldStillOpen(self);
        return open ? gamedb::ScanStep::Next : gamedb::ScanStep::Stop;
      });
  gamedb::CloseDbFile(file);
  // The file is closed by now, but the lists and lblWorking may no longer exist, so nothing of the
  // window is touched.
  if (!open) return;
  lstClubs->setEnabled(true);
  lblWorking->hide();
}

// Lists the players of the activated FROM club. The club list and Confirm stay disabled
// throughout, so the yields cannot start a second load that would mix two clubs in one roster.
void TradeWindow::RosterLoad(int row) {
  QPointer<TradeWindow> self(this);
  lstClubs->setEnabled(false);
  cmdMove->setEnabled(false);
  lblWorking->show();
  lblFromClub->setText(lstClubs->EntryText(row));
  // Taken before the first yield, so that both files are searched for the same club even if the
  // label changes meanwhile.
  const std::string clubText = FileText(lblFromClub->text());
  if (!YieldStillOpen(self)) return;
  ClearPlayers();
  if (!YieldStillOpen(self)) return;

  // The key is the club text itself, compared over its own length, so a
  // club whose name begins with it is listed too.
  const std::size_t n = clubText.size();
  AppState& state = app_.State();
  const gamedb::PlayerFilePair order = gamedb::PlayerFileOrder(state.FromCountry);
  // The padded names go to the state for UpdatePage and MovePlayer; the scans below use the
  // unpadded names in `order`.
  state.FirstPlayerFile = gamedb::SpacePadded(order.first, kFileNameWidth);
  state.SecondPlayerFile = gamedb::SpacePadded(order.second, kFileNameWidth);
  const auto listPlayer = [this](gamedb::PlayerRef player) {
    lblTemp->setText(Shown(player.record.LastName()));
    AddPlayer(lblTemp->text() + ", " + Shown(player.record.FirstName()), std::move(player));
  };
  // The files are read one after the other, so the players of the first stand above those of the
  // second. Each scan returns false only when the window went, which is why these exits leave the
  // controls as they are.
  if (!ListClubPlayersYielding(self, order.first, clubText, n, listPlayer)) return;
  if (!YieldStillOpen(self)) return;
  if (!ListClubPlayersYielding(self, order.second, clubText, n, listPlayer)) return;

  // Confirm comes back whatever the labels hold; MovePlayer checks them itself before it does
  // anything.
  cmdMove->setEnabled(true);
  lstClubs->setEnabled(true);
  lblWorking->hide();
  desk::YieldToEvents();
}

void TradeWindow::ChoosePlayer(int row) {
  // Covers a row of -1 as well as one beyond the roster, which may have been emptied.
  if (row < 0 || static_cast<std::size_t>(row) >= roster_.size()) return;
  // Set before the label, so that a handler started by the text change finds the choice already in
  // agreement with the name.
  chosenPlayer_ = roster_[static_cast<std::size_t>(row)];
  lblPlayerName->setText(Shown(chosenPlayer_->record.LastName()));
}

void TradeWindow::ChooseToClub(int row) { lblToClub->setText(lstClubs2->EntryText(row)); }

// Looks at its own label only, as ToClubChanged does. An enabled Confirm therefore does not mean
// that all three choices are made; the guard in MovePlayer decides that.
void TradeWindow::PlayerNameChanged(const QString& text) { cmdMove->setEnabled(!text.isEmpty()); }

void TradeWindow::ToClubChanged(const QString& text) { cmdMove->setEnabled(!text.isEmpty()); }

// Only ever disables. RosterLoad sets this label right after switching Confirm off, and enabling
// it here would allow a move while the roster is still loading.
void TradeWindow::FromClubChanged(const QString& text) {
  if (text.isEmpty()) cmdMove->setEnabled(false);
}

// Moves the chosen player in the player files. The request is built first, then one yield lets
// WORKING appear, then the files are rewritten; the labels and the roster are cleared only after a
// successful move.
void TradeWindow::MovePlayer() {
  if (lblPlayerName->text().isEmpty() || lblFromClub->text().isEmpty() ||
      lblToClub->text().isEmpty() || !chosenPlayer_) {
    return;
  }
  // Everything the move needs is taken before it yields, so that a handler
  // run meanwhile cannot change whom it moves or where to.
  const AppState& state = app_.State();
  MoveRequest request;
  request.chosen = *chosenPlayer_;
  // The source club is trimmed and then padded to the key width: a name of 7 characters gets 28
  // spaces. The target club below is only trimmed.
  request.fromKey =
      gamedb::SpacePadded(gamedb::TrimSpaces(FileText(lblFromClub->text())), kClubKeyWidth);
  request.toText = gamedb::TrimSpaces(FileText(lblToClub->text()));
  request.prefixLength = PrefixLengthOf(state);
  request.files = {HeldFileName(state.FirstPlayerFile), HeldFileName(state.SecondPlayerFile)};

  QPointer<TradeWindow> self(this);
  lblWorking->show();
  if (!YieldStillOpen(self)) return;

  // No yield from here to the rewrite.
  const std::optional<MoveResult> moved = MovePlayerToClub(request);
  // The labels and chosenPlayer_ are kept, so the user still sees what was asked for and can try
  // again.
  if (!moved) {
    lblWorking->hide();
    app_.Dialogs().Tell(this,
                        "The player could not be found in the player files.\n"
                        "Nothing has been changed.",
                        "Player Not Found", desk::MessageIcon::Warning);
    return;
  }
  // The left side is tested first, so this additional yield happens only when the player was in
  // the second file.
  if (moved->file == request.files.second && !YieldStillOpen(self)) return;

  lblWorking->hide();
  // Emptying the labels disables Confirm through their handlers, and the reset below drops the old
  // record, so the same move cannot be confirmed twice.
  lblPlayerName->setText({});
  lblToClub->setText({});
  lblFromClub->setText({});
  chosenPlayer_.reset();
  if (!YieldStillOpen(self)) return;
  app_.Dialogs().Tell(this, "Player has been moved!", "Move Completed", desk::MessageIcon::None);
  // The message box may run events for as long as it is open, so both a destroyed window and one
  // that is closing are ruled out before the list is touched.
  if (!self || self->IsClosing()) return;
  // The roster was read before the move and still shows the player at the old club.
  ClearPlayers();
}

// Lists the club chosen in lstClubs again, from the files named by the last RosterLoad. It differs
// from RosterLoad in showing last names only and in comparing clubs over PrefixLength characters.
void TradeWindow::UpdatePage() {
  QPointer<TradeWindow> self(this);
  lblWorking->show();
  if (!YieldStillOpen(self)) return;
  const std::string key = gamedb::SpacePadded(FileText(lstClubs->ChosenText()), kClubKeyWidth);
  ClearPlayers();
  if (!YieldStillOpen(self)) return;

  const AppState& state = app_.State();
  // Both names are copied out before the scans yield, so a change of the state midway cannot
  // affect the second scan.
  const std::string first = HeldFileName(state.FirstPlayerFile);
  const std::string second = HeldFileName(state.SecondPlayerFile);
  const std::size_t prefixLength = PrefixLengthOf(state);
  const auto listLastName = [this](gamedb::PlayerRef player) {
    // The name is taken out before the record is moved into the roster.
    const QString lastName = Shown(player.record.LastName());
    AddPlayer(lastName, std::move(player));
  };
  if (!ListClubPlayersYielding(self, first, key, prefixLength, listLastName)) return;
  if (!YieldStillOpen(self)) return;
  if (!ListClubPlayersYielding(self, second, key, prefixLength, listLastName)) return;

  lblWorking->hide();
  if (!YieldStillOpen(self)) return;
  update();
}

void TradeWindow::BackToMainMenu() {
  app_.ShowMainMenu();
  // Comes last, as this window may not outlive it; no member is used afterwards.
  app_.CloseTradeWindow();
}

void TradeWindow::ViewTeams() {
  // The team window's load yields; this window may be closed meanwhile, or
  // the team window before it was ever shown: then this one stays.
  QPointer<TradeWindow> self(this);
  app_.ShowTeamWindow();
  // Hides only when the team window still exists, so the user is not left without either window.
  if (self && app_.Team()) self->hide();
}

void TradeWindow::ClearPlayers() {
  lstPlayers->clear();
  roster_.clear();
}

void TradeWindow::AddPlayer(const QString& entry, gamedb::PlayerRef player) {
  // The record goes in before its line, so no visible line is ever without a roster entry.
  roster_.push_back(std::move(player));
  lstPlayers->AddEntry(entry);
}

}  // namespace pelorin
