/*
 * Shows one team and its players, and lets the user edit a player's names, nationality, caps and
 * goals. Open fills the team list; choosing or typing a team runs SelectTeam, which shows the team
 * and lists its roster, and choosing a roster line runs LookUpPlayer, which reads that record
 * again for the player frame. Edits gather in pendingEdits_ and go to the file when ConfirmEdit
 * runs. Events can arrive while a method yields, so SelectTeam and the player look-up compare a
 * counter afterwards and give up if a later choice has overtaken them.
 */
#include "team_window.h"

#include <algorithm>

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyleOptionFocusRect>
#include <QValidator>
#include <QVBoxLayout>
#include <utility>

#include "app_state.h"
#include "desk.h"
#include "dialogs.h"
#include "list_box.h"
#include "pelorin_app.h"
#include "pictures.h"
#include "player_details.h"
#include "team_details.h"

namespace pelorin {

namespace {

const QColor kDarkBlue(0, 0, 128);
const QColor kDarkRed(128, 0, 0);
const QColor kRed(255, 0, 0);

// What a list or label shows of a file text.
QString Shown(std::string_view text) { return desk::FromCp1252(gamedb::VisibleText(text)); }

// A negative length would become a huge number in the unsigned type, -1 turning into the largest
// size there is, so zero and anything below it give 0.
std::size_t PrefixLengthOf(const AppState& state) {
  return state.PrefixLength > 0 ? static_cast<std::size_t>(state.PrefixLength) : 0;
}

// WindowText is the palette role a label paints its text with. Line edits use the Text role
// instead, which is why NewByteBox sets its colours itself.
void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  widget->setPalette(palette);
}

void SetBold(QWidget* widget) {
  QFont font = widget->font();
  font.setBold(true);
  widget->setFont(font);
}

// A static caption of the window.
desk::Label* NewCaption(QWidget* parent, const char* name, const QString& text) {
  auto* label = new desk::Label(text, parent);
  desk::Name(label, name);
  SetTextColour(label, kDarkBlue);
  return label;
}

// A label that shows a text from the files (desk::Label shows it as plain text).
template <class LabelType = desk::Label>
LabelType* NewValue(QWidget* parent, const char* name, const QColor& colour = {}) {
  auto* label = new LabelType(parent);
  desk::Name(label, name);
  // The default QColor is invalid, so a caller that names no colour, as for the home and away
  // colour labels, keeps the palette's own text colour.
  if (colour.isValid()) SetTextColour(label, colour);
  return label;
}

QAction* NewAction(QMenu* menu, const char* name, const QString& caption) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

// A name label of the player frame that the user edits: a double-click, or
// Enter, Return or F2 once Tab has brought the focus to it, asks for the new
// text. It draws a focus rectangle so that a keyboard user sees where he is.
class EditableLabel : public desk::Label {
 public:
  explicit EditableLabel(QWidget* parent) : desk::Label(parent) {
    // Lets both Tab and a click give the label the focus; without it, key presses would not reach
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2) {
      event->accept();
      // The keys raise the same signal as the mouse, so one connection per label in ConnectEvents
      // serves both ways of editing.
      emit doubleClicked();
      return;
    }
    desk::Label::keyPressEvent(event);
  }

  void paintEvent(QPaintEvent* event) override {
    // The label paints itself first, so the focus rectangle lies on top of the text rather than
    // under it.
    desk::Label::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.backgroundColor = palette().color(QPalette::Window);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
  }
};

// The caps and goals boxes hold a byte: digits only, 0 to 255. An empty box
// holds 0 and shows it once the user leaves it.
class ByteValidator : public QValidator {
 public:
  using QValidator::QValidator;

  // Invalid makes the line edit refuse the change: with 25 in the box, typing 6 would give 256, so
  // the box stays at 25. An empty text is Intermediate, which lets the user clear the box before
  // typing a new number and makes Qt call fixup when the focus leaves.
  State validate(QString& input, int&) const override {
    const std::optional<std::string> bytes = desk::ToCp1252(input);
    if (!bytes || !BoxValue(*bytes)) return Invalid;
    return input.isEmpty() ? Intermediate : Acceptable;
  }

  void fixup(QString& input) const override {
    if (input.isEmpty()) input = QStringLiteral("0");
  }
};

QLineEdit* NewByteBox(QWidget* parent, const char* name, const QString& caption) {
  auto* box = new QLineEdit(parent);
  desk::Name(box, name, caption);
  box->setFrame(false);
  box->setAlignment(Qt::AlignCenter);
  box->setValidator(new ByteValidator(box));
  box->setInputMethodHints(Qt::ImhDigitsOnly);
  QPalette palette = box->palette();
  palette.setColor(QPalette::Text, kDarkRed);
  palette.setColor(QPalette::Base, palette.color(QPalette::Window));
  box->setPalette(palette);
  box->setMaximumWidth(desk::Twips(700));
  return box;
}

// The value of a box the user just edited, and the box's text with leading
// zeros dropped so that it shows the number as the file will hold it.
std::optional<std::uint8_t> EditedByte(QLineEdit* box, const QString& text) {
  const std::optional<std::string> bytes = desk::ToCp1252(text);
  const std::optional<std::uint8_t> value = bytes ? BoxValue(*bytes) : std::nullopt;
  // Typing 5 after a 0 gives the text 05 and the value 5, so the box is rewritten as 5. The length
  // test leaves a single 0 alone. setText does not emit textEdited, so rewriting the box here does
  // not call CapsEdited or GoalsEdited a second time.
  if (value && text.size() > 1 && text.front() == u'0') {
    box->setText(QString::fromStdString(ByteText(*value)));
  }
  return value;
}

// Equal stretches at both ends keep the widgets together in the middle of the row. The layout has
// no parent yet; the addLayout call that receives it takes ownership.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  for (QWidget* widget : widgets) row->addWidget(widget);
  row->addStretch(1);
  return row;
}

}  // namespace

// The order matters: ConnectEvents uses the pointers that CreateControls and CreateMenus set.
TeamWindow::TeamWindow(PelorinApp& app) : app_(app) {
  setObjectName("frmTre");
  setWindowTitle("Team Information and Roster");
  CreateControls();
  CreateMenus();
  ConnectEvents();
}

void TeamWindow::CreateControls() {
  auto* central = new QWidget(this);
  setCentralWidget(central);

  // The busy marker of Confirm Edit; hidden otherwise.
  lblTom = new desk::Label(central);
  desk::Name(lblTom, "lblTom");
  lblTom->setAlignment(Qt::AlignCenter);
  lblTom->setFrameShape(QFrame::Box);
  lblTom->hide();

  lblSelectTeam = NewCaption(central, "lblSelectTeam", "Select a team here:");
  cmbTeams = new QComboBox(central);
  desk::Name(cmbTeams, "cmbTeams", lblSelectTeam->text());
  cmbTeams->setEditable(true);
  // The typed text is what the user typed: no entry is added for it, and no
  // completion turns it into an entry's text.
  cmbTeams->setInsertPolicy(QComboBox::NoInsert);
  cmbTeams->setCompleter(nullptr);
  cmbTeams->setMaxVisibleItems(20);
  // Leaving the text field must not choose an entry whose text equals it:
  // only Enter (TeamTyped) and choosing an entry select a team.
  QObject::disconnect(cmbTeams->lineEdit(), SIGNAL(editingFinished()), cmbTeams, nullptr);

  lstPlayersTre = new desk::ListBox(false, central);
  desk::Name(lstPlayersTre, "lstPlayersTre", "Roster");
  cmdPlayerOrTeam = new QPushButton("Player/Team", central);
  desk::Name(cmdPlayerOrTeam, "cmdPlayerOrTeam");
  // Stays disabled until LookUpPlayer has put a first player in the player frame, so that the
  // button cannot lead to an empty one.
  cmdPlayerOrTeam->setEnabled(false);

  frames_ = new QStackedWidget(central);
  frames_->setObjectName("frames");
  frames_->addWidget(CreateTeamFrame());
  frames_->addWidget(CreatePlayerFrame());
  frames_->setCurrentWidget(frameTeamInfo);
  // The frames' place. Only the height is set outright: the width comes from
  // a strut in each frame, so a long colour name widens the window rather
  // than being cut.
  frames_->setMinimumHeight(desk::Twips(4095));

  auto* left = new QVBoxLayout;
  left->addWidget(lblSelectTeam);
  left->addWidget(cmbTeams);
  left->addWidget(lstPlayersTre, 1);
  left->addWidget(cmdPlayerOrTeam);

  auto* columns = new QHBoxLayout;
  // The left column alone has a stretch factor, so extra width goes to the team list and roster
  // before the frames.
  columns->addLayout(left, 1);
  columns->addWidget(frames_);

  auto* page = new QVBoxLayout(central);
  page->addWidget(lblTom, 0, Qt::AlignHCenter);
  page->addLayout(columns, 1);

  resize(desk::Twips(5430), desk::Twips(4710));
}

QGroupBox* TeamWindow::CreateTeamFrame() {
  frameTeamInfo = new QGroupBox("Team Information");
  frameTeamInfo->setObjectName("frameTeamInfo");
  QWidget* f = frameTeamInfo;

  lblTeam_Name = NewValue(f, "lblTeam_Name", kRed);
  SetBold(lblTeam_Name);
  lblNation = NewValue(f, "lblNation", kDarkRed);
  auto* playsAt = NewCaption(f, "lblPlaysAt", "Plays their football at");
  lblStadium = NewValue(f, "lblStadium", kDarkRed);
  for (QLabel* centred : {static_cast<QLabel*>(lblTeam_Name), static_cast<QLabel*>(lblNation),
                          static_cast<QLabel*>(playsAt), static_cast<QLabel*>(lblStadium)}) {
    centred->setAlignment(Qt::AlignCenter);
    centred->setWordWrap(true);
  }
  lblFormation = NewValue(f, "lblFormation", kDarkRed);
  lblStyle = NewValue(f, "lblStyle", kDarkRed);
  lblHome1 = NewValue(f, "lblHome1");
  lblHome2 = NewValue(f, "lblHome2");
  lblAway1 = NewValue(f, "lblAway1");
  lblAway2 = NewValue(f, "lblAway2");
  lblDivision = NewValue(f, "lblDivision", kDarkRed);
  lblDivision->setWordWrap(true);

  auto* rows = new QVBoxLayout(frameTeamInfo);
  // Wide enough for the longest colour row the tables can give.
  const int longestRow = frameTeamInfo->fontMetrics().horizontalAdvance(
      QStringLiteral("Away Colours:  Dark Green  &  Dark Green"));
  // The strut is a lower bound on the width, measured in the frame's own font, so a larger font
  // widens the frame as well. The sample row uses Dark Green, at ten characters among the longest
  // names in the colour table; a longer name added there needs a longer sample here.
  rows->addStrut(std::max(desk::Twips(3135), longestRow + 2 * rows->spacing()));
  rows->addWidget(lblTeam_Name);
  rows->addWidget(lblNation);
  rows->addWidget(playsAt);
  rows->addWidget(lblStadium);
  rows->addLayout(Row({NewCaption(f, "lblTeamPlaysA", "Team plays a"), lblFormation,
                       NewCaption(f, "lblFormationEnd", "formation.")}));
  rows->addLayout(Row({NewCaption(f, "lblUsesThe", "And uses the"), lblStyle,
                       NewCaption(f, "lblStyleEnd", "style.")}));
  // A label without a buddy shows its text as it stands: one ampersand.
  rows->addLayout(Row({NewCaption(f, "lblHomeColours", "Home Colours:"), lblHome1,
                       NewCaption(f, "lblHomeAnd", "&"), lblHome2}));
  rows->addLayout(Row({NewCaption(f, "lblAwayColours", "Away Colours:"), lblAway1,
                       NewCaption(f, "lblAwayAnd", "&"), lblAway2}));
  rows->addLayout(Row({NewCaption(f, "lblDivisionCaption", "Division:"), lblDivision}));
  rows->addStretch(1);
  return frameTeamInfo;
}

QGroupBox* TeamWindow::CreatePlayerFrame() {
  framePlayerInfo = new QGroupBox("Player Information");
  framePlayerInfo->setObjectName("framePlayerInfo");
  QWidget* f = framePlayerInfo;

  lblFirstName = NewValue<EditableLabel>(f, "lblFirstName");
  lblLastName = NewValue<EditableLabel>(f, "lblLastName");
  // Unlike the names around it, this is a plain label: its text is derived from the record by
  // PositionsText, and no dialog edits it.
  lblPositions = NewValue(f, "lblPositions", kDarkRed);
  lblPositions->setWordWrap(true);
  lblPlayerNation = NewValue<EditableLabel>(f, "lblPlayerNation", kDarkRed);

  auto* grid = new QGridLayout;
  const std::pair<const char*, const char*> captions[] = {
      {"lblFirstNameCaption", "First name:"},
      {"lblLastNameCaption", "Last name:"},
      {"lblPositionsCaption", "Position(s):"},
      {"lblNationalityCaption", "Nationality:"},
  };
  desk::Label* values[] = {lblFirstName, lblLastName, lblPositions, lblPlayerNation};
  // Captions and values are paired by index, so both arrays must keep the same order, and the
  // bound of 4 must match their length.
  for (int row = 0; row < 4; ++row) {
    desk::Label* caption = NewCaption(f, captions[row].first, captions[row].second);
    SetBold(caption);
    grid->addWidget(caption, row, 0, Qt::AlignTop);
    grid->addWidget(values[row], row, 1);
  }
  grid->setColumnStretch(1, 1);

  desk::Label* capsCaption = NewCaption(f, "lblCapsCaption", "Caps:");
  desk::Label* goalsCaption = NewCaption(f, "lblGoalsCaption", "Goals:");
  SetBold(capsCaption);
  SetBold(goalsCaption);
  txtCaps = NewByteBox(f, "txtCaps", capsCaption->text());
  txtGoals = NewByteBox(f, "txtGoals", goalsCaption->text());

  picPlayer = new QLabel(f);
  picPlayer->setObjectName("picPlayer");
  picPlayer->setPixmap(PitchPicture(QSize(desk::Twips(1200), desk::Twips(800))));
  picPlayer->setAlignment(Qt::AlignCenter);

  lblComment = NewValue(f, "lblComment", kDarkRed);
  lblComment2 = NewValue(f, "lblComment2", kDarkBlue);
  for (desk::Label* comment : {lblComment, lblComment2}) {
    comment->setAlignment(Qt::AlignCenter);
    comment->setWordWrap(true);
  }

  auto* rows = new QVBoxLayout(framePlayerInfo);
  rows->addStrut(desk::Twips(3135));
  rows->addLayout(grid);
  rows->addLayout(Row({capsCaption, txtCaps, goalsCaption, txtGoals}));
  rows->addWidget(picPlayer);
  rows->addWidget(lblComment);
  rows->addWidget(lblComment2);
  rows->addStretch(1);
  return framePlayerInfo;
}

void TeamWindow::CreateMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->setObjectName("mnyfrmTreFile");
  mnyConfirm = NewAction(file, "mnyConfirm", "Confirm Edit");
  mnyConfirm->setShortcut(QKeySequence(Qt::Key_F1));
  // An edit to a name or number enables the command; a new look-up or a finished confirmation
  // disables it again. While it is disabled, its F1 shortcut does nothing.
  mnyConfirm->setEnabled(false);
  file->addSeparator();
  mnyFileBackToTrade = NewAction(file, "mnyFileBackToTrade", "&Back to Trade Menu");
  mnyFileBackToMain = NewAction(file, "mnyFileBackToMain", "Back to &Main Menu");

  QMenu* other = menuBar()->addMenu("&Other Stuff");
  other->setObjectName("mnyfrmTreOther");
  mnyfrmTreAbout = NewAction(other, "mnyfrmTreAbout", "&About");
}

void TeamWindow::ConnectEvents() {
  // The activated signal comes from the user's choice and not from setCurrentIndex, so filling the
  // list in GetATeam selects no team. It also comes when the current entry is chosen again, which
  // reads that team afresh.
  connect(cmbTeams, &QComboBox::activated, this, &TeamWindow::TeamChosen);
  // The filter sits on the combo box and on its text field, so Enter is caught whichever of the
  // two receives the key.
  cmbTeams->installEventFilter(this);
  cmbTeams->lineEdit()->installEventFilter(this);
  connect(cmdPlayerOrTeam, &QPushButton::clicked, this, &TeamWindow::PlayerOrTeam);
  connect(lstPlayersTre, &desk::ListBox::chosen, this, &TeamWindow::LookUpPlayer);

  connect(lblFirstName, &desk::Label::doubleClicked, this,
          [this] { EditName(NameField::FirstName, lblFirstName); });
  connect(lblLastName, &desk::Label::doubleClicked, this,
          [this] { EditName(NameField::LastName, lblLastName); });
  connect(lblPlayerNation, &desk::Label::doubleClicked, this,
          [this] { EditName(NameField::Nationality, lblPlayerNation); });
  // textEdited comes after the key took effect and only from the user, so
  // the pending value is the number the box shows.
  connect(txtCaps, &QLineEdit::textEdited, this, &TeamWindow::CapsEdited);
  connect(txtGoals, &QLineEdit::textEdited, this, &TeamWindow::GoalsEdited);

  connect(mnyConfirm, &QAction::triggered, this, &TeamWindow::ConfirmEdit);
  connect(mnyFileBackToTrade, &QAction::triggered, this, &TeamWindow::BackToTradeMenu);
  connect(mnyFileBackToMain, &QAction::triggered, this, &TeamWindow::BackToMainMenu);
  connect(mnyfrmTreAbout, &QAction::triggered, this, [this] { app_.ShowAbout(); });
}

bool TeamWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress &&
      (watched == cmbTeams || watched == cmbTeams->lineEdit())) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Returning true keeps Enter from the combo box. An editable QComboBox would otherwise look
    // for an entry with the typed text and activate it, which would start a second selection
    // through TeamChosen on top of TeamTyped.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      event->accept();
      TeamTyped();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---- Team view ----

void TeamWindow::Open() {
  // The QPointer becomes null if the window is deleted during the yield. In that case no member
  // may be touched, so the method returns without starting the scan.
  QPointer<TeamWindow> self(this);
  if (!YieldStillOpen(self)) return;
  GetATeam();
}

void TeamWindow::GetATeam() {
  const AppState& state = app_.State();
  // The key's length is also the number of characters to compare, so surrounding spaces have to go
  // first: with a space after it, England would ask for eight characters instead of seven.
  const std::string key = gamedb::TrimSpaces(state.FromCountry);
  // Read once before the scan, so that the entries follow one rule even if the setting changes
  // while the scan yields.
  const std::size_t prefixLength = PrefixLengthOf(state);
  QPointer<TeamWindow> self(this);
  bool open = true;
  gamedb::DbFile file = gamedb::OpenDbFile(gamedb::TeamFileName);
  (void)gamedb::ScanTeams(
      file, gamedb::TeamFirstPosition,
      [&](const gamedb::TeamRecord& record, gamedb::Position position) {
        if (gamedb::NationMatches(record, key, key.size())) {
          // The entry keeps the record it was listed from: choosing it shows
          // that record, whatever other team begins with the same text.
          cmbTeams->addItem(desk::FromCp1252(TeamListEntry(record, prefixLength)), position.value);
        }
        // The yield follows each record, matching or not, so the window keeps responding during a
        // long scan. Once the window is gone, open is false: the scan stops, the local file is
        // still closed, and the combo box is left untouched.
        open = YieldStillOpen(self);
        return open ? gamedb::ScanStep::Next : gamedb::ScanStep::Stop;
      });
  gamedb::CloseDbFile(file);
  // Adding the first entry makes it current; the text stays empty until the
  // user chooses.
  if (open) cmbTeams->setCurrentIndex(-1);
}

void TeamWindow::TeamChosen(int index) {
  const QVariant listedAt = cmbTeams->itemData(index);
  // An index without an entry, such as -1, has no stored position; nothing is selected and the
  // present team stays on show.
  if (!listedAt.isValid()) return;
  SelectTeam(cmbTeams->itemText(index), gamedb::Position{listedAt.toInt()});
}

// Typed text carries no position, so SelectTeam searches the file by name. A list entry goes
// straight to its own record, which matters when two teams share a name.
void TeamWindow::TeamTyped() { SelectTeam(cmbTeams->currentText(), std::nullopt); }

void TeamWindow::SelectTeam(const QString& sel, std::optional<gamedb::Position> listedAt) {
  const std::optional<std::string> name = desk::ToCp1252(sel);
  // This test comes before anything is cleared, so a name that Windows-1252 cannot hold leaves the
  // present team and roster as they were.
  if (!name) {
    RefuseCharacters();
    return;
  }
  // Numbers this selection so that it can tell later whether it is still the latest. If it is 5
  // and the user picks another team during the yield, selections_ becomes 6 and this call returns
  // without listing players. Otherwise the rosters of both teams would end up in one list.
  const unsigned selection = ++selections_;
  ClearRoster();
  frames_->setCurrentWidget(frameTeamInfo);
  // Taken before the yield, so the roster comes from the files of the country that was in force
  // when the team was chosen.
  const gamedb::PlayerFilePair playerFiles = gamedb::PlayerFileOrder(app_.State().FromCountry);

  std::optional<gamedb::TeamRecord> team;
  if (listedAt) {
    team = ReadTeamRecordAt(*listedAt);
  } else if (std::optional<gamedb::TeamRef> found = gamedb::FindTeamByName(*name)) {
    team = found->record;
  }
  if (team) {
    // The heading repeats the text that was chosen or typed, not a name taken from the record that
    // was found.
    lblTeam_Name->setText(sel);
    VisaLagInformation(DecodeTeamDetails(*team));
  } else {
    // No team of that name: nothing of an earlier team stays on show as if
    // it were this one, and no roster is listed.
    ClearTeamInformation();
  }

  QPointer<TeamWindow> self(this);
  // The window is tested first, because selections_ is a member and may be read only while the
  // object exists. The old roster is already cleared here, so an unknown team leaves the list
  // empty.
  if (!YieldStillOpen(self) || selection != selections_ || !team) return;

  std::vector<gamedb::PlayerRef> players =
      gamedb::ListClubPlayers(playerFiles, *name, name->size());
  for (gamedb::PlayerRef& player : players) {
    // The list line and the roster_ element are added in step, so row n of the list is roster_[n],
    // which LookUpPlayer relies on. The line has to be made first, because the next statement
    // moves the player away.
    lstPlayersTre->AddEntry(desk::FromCp1252(RosterLine(player.record)));
    roster_.push_back(std::move(player));
  }
}

// Fills the labels for a team's details but leaves lblTeam_Name to the caller, since the heading
// is not part of TeamDetails.
void TeamWindow::VisaLagInformation(const TeamDetails& details) {
  lblNation->setText(desk::FromCp1252(details.nation));
  lblStadium->setText(desk::FromCp1252(details.stadium));
  lblFormation->setText(desk::FromCp1252(details.formation));
  lblStyle->setText(desk::FromCp1252(details.style));
  lblHome1->setText(desk::FromCp1252(details.home1));
  lblHome2->setText(desk::FromCp1252(details.home2));
  lblAway1->setText(desk::FromCp1252(details.away1));
  lblAway2->setText(desk::FromCp1252(details.away2));
  lblDivision->setText(desk::FromCp1252(details.division));
}

void TeamWindow::ClearTeamInformation() {
  lblTeam_Name->setText({});
  // A default TeamDetails holds empty strings, so the same method that fills the labels also
  // blanks them.
  VisaLagInformation(TeamDetails{});
}

// Both are cleared together; an entry left in one of them would break the match between list rows
// and roster_.
void TeamWindow::ClearRoster() {
  lstPlayersTre->clear();
  roster_.clear();
}

void TeamWindow::PlayerOrTeam() {
  if (cmbTeams->currentText().isEmpty()) {
    app_.Dialogs().Tell(
        this, QStringLiteral("You will have to select a team \rbefore you can see the info."),
        QStringLiteral("Choose a team..."));
    return;
  }
  frames_->setCurrentWidget(frames_->currentWidget() == framePlayerInfo
                                ? static_cast<QWidget*>(frameTeamInfo)
                                : static_cast<QWidget*>(framePlayerInfo));
  // The yield comes last and its result is ignored, because nothing after it uses the window.
  QPointer<TeamWindow> self(this);
  (void)YieldStillOpen(self);
}

void TeamWindow::BackToTradeMenu() {
  // The next window is shown before this one closes, so the application is not left without a
  // window; by default Qt quits when the last one closes. The team window is closed last, since
  // app_ is a member of it.
  app_.ShowTradeWindow();
  app_.CloseTeamWindow();
}

void TeamWindow::BackToMainMenu() {
  app_.ShowMainMenu();
  app_.CloseTradeWindow();
  app_.CloseTeamWindow();
}

// ---- Player view ----

void TeamWindow::LookUpPlayer(int row) {
  // Edits of the player shown before are dropped before the new record is read, so a confirmation
  // during the look-up cannot write them.
  mnyConfirm->setEnabled(false);
  pendingEdits_.Drop();
  lblPositions->setText({});
  // The list can report a row that has no roster entry, such as -1 when nothing is chosen; such a
  // row is ignored and does not use up a look-up number.
  if (row < 0 || static_cast<std::size_t>(row) >= roster_.size()) return;
  // Works like the selection number: a later choice raises lookups_, and this look-up then stops.
  // The number is passed on because VisaSpelarInfo yields once more and has to repeat the test.
  const unsigned lookup = ++lookups_;

  // The record is read where the line was listed from, and shown only while
  // it still holds the player the line names.
  const std::optional<gamedb::PlayerRef> player =
      RereadListedPlayer(roster_[static_cast<std::size_t>(row)]);
  if (!player) {
    app_.Dialogs().Tell(this,
                        QStringLiteral("This player's record has changed since the roster was "
                                       "listed.\rPlease choose the team again."),
                        QStringLiteral("Roster out of date"));
    return;
  }
  QPointer<TeamWindow> self(this);
  if (!YieldStillOpen(self) || lookup != lookups_) return;
  // False means that the window has gone or a later look-up has taken over, so the button is not
  // touched here.
  if (!VisaSpelarInfo(*player, lookup)) return;
  cmdPlayerOrTeam->setEnabled(true);
}

bool TeamWindow::VisaSpelarInfo(const gamedb::PlayerRef& player, unsigned lookup) {
  frames_->setCurrentWidget(framePlayerInfo);
  QPointer<TeamWindow> self(this);
  // Returning here leaves currentPlayer_ and the labels in agreement, because neither has been
  // changed yet.
  if (!YieldStillOpen(self) || lookup != lookups_) return false;

  // CurrentPlayer changes together with what the frame shows; an edit made
  // during the yields was of the player shown before, and is dropped.
  currentPlayer_ = player;
  pendingEdits_.Drop();
  mnyConfirm->setEnabled(false);

  const gamedb::PlayerRecord& record = player.record;
  lblFirstName->setText(Shown(record.FirstName()));
  lblLastName->setText(Shown(record.LastName()));
  lblPlayerNation->setText(Shown(record.Nationality()));
  // setText does not emit textEdited, so filling the boxes records no pending edit and leaves
  // Confirm Edit disabled.
  txtCaps->setText(QString::fromStdString(ByteText(record.Caps())));
  txtGoals->setText(QString::fromStdString(ByteText(record.Goals())));
  lblPositions->setText(desk::FromCp1252(PositionsText(record)));
  lblComment->setText(desk::FromCp1252(FirstComment(record)));
  lblComment2->setText(desk::FromCp1252(SecondComment(record)));
  return true;
}

// ---- Player editing ----

void TeamWindow::EditName(NameField which, desk::Label* label) {
  // Until a first player has been shown there is no record to edit, and the double-click does
  // nothing.
  if (!currentPlayer_) return;
  const NameEditRule& rule = EditRuleOf(which);
  QPointer<TeamWindow> self(this);
  // The dialog starts from the record and not from the label, so an edit that is still pending is
  // not what it offers. The window can close while the dialog is open, hence the test of self
  // before IsClosing, which needs a living object.
  const QString answer = app_.Dialogs().AskText(
      this, QString::fromLatin1(rule.prompt.data(), static_cast<qsizetype>(rule.prompt.size())),
      QString::fromLatin1(rule.title.data(), static_cast<qsizetype>(rule.title.size())),
      Shown(currentPlayer_->record.Raw(rule.field)));
  if (!self || IsClosing()) return;

  const std::optional<std::string> text = desk::ToCp1252(answer);
  if (!text) {
    RefuseCharacters();
    return;
  }
  std::optional<std::string> fitted = FitNameEdit(*text, rule.field.width);
  // Without a fitted text the label, the pending edits and the menu command stay as they were.
  if (!fitted) return;
  // The label shows the text as fitted to the field's width, not as typed. It is set first because
  // the next line moves the string away.
  label->setText(desk::FromCp1252(*fitted));
  pendingEdits_.SetName(which, std::move(*fitted));
  mnyConfirm->setEnabled(true);
  (void)YieldStillOpen(self);
}

void TeamWindow::CapsEdited(const QString& text) {
  // Just the caps are marked as edited; a pending goals value or name is kept beside it. Clearing
  // the box counts as an edit to 0. Text without a value changes nothing.
  if (const std::optional<std::uint8_t> value = EditedByte(txtCaps, text)) {
    pendingEdits_.SetCaps(*value);
    mnyConfirm->setEnabled(true);
  }
}

void TeamWindow::GoalsEdited(const QString& text) {
  if (const std::optional<std::uint8_t> value = EditedByte(txtGoals, text)) {
    pendingEdits_.SetGoals(*value);
    mnyConfirm->setEnabled(true);
  }
}

void TeamWindow::ConfirmEdit() {
  if (!currentPlayer_) return;
  lblPositions->setText({});
  ShowWriting(true);
  // The result is the record as written, or none when the player could not be found in the file;
  // the dialog below reports the second case.
  const std::optional<gamedb::PlayerRecord> written = WriteEdits(*currentPlayer_, pendingEdits_);
  // Later edits are pre-filled with what the file now holds.
  if (written) currentPlayer_->record = *written;
  // Done whether or not the write succeeded, so edits that could not be saved are given up rather
  // than kept for another try.
  mnyConfirm->setEnabled(false);
  pendingEdits_.Drop();
  ShowWriting(false);
  if (!written) {
    app_.Dialogs().Tell(this,
                        QStringLiteral("The player's record is no longer in its file.\r"
                                       "Nothing was written."),
                        QStringLiteral("Edit not saved"));
  }
}

void TeamWindow::ShowWriting(bool writing) {
  // Locks the ways out of the player frame and the window while the file is written. Enabling the
  // button again afterwards is right because ConfirmEdit gets this far just when a player has been
  // shown.
  cmdPlayerOrTeam->setEnabled(!writing);
  mnyFileBackToMain->setEnabled(!writing);
  mnyFileBackToTrade->setEnabled(!writing);
  if (writing) lblTom->setText(QStringLiteral("WORKING"));
  lblTom->setVisible(writing);
}

// Both callers, SelectTeam and EditName, come here before they change anything, which keeps the
// second sentence of the message true. A new caller must do the same.
void TeamWindow::RefuseCharacters() {
  app_.Dialogs().Tell(this,
                      QStringLiteral("The text holds a character that the game's files cannot "
                                     "store.\rNothing was changed."),
                      QStringLiteral("Character not allowed"), desk::MessageIcon::Warning);
}

}  // namespace pelorin
