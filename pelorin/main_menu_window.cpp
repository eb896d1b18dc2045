/*
 * Lets the user pick the country players come from and the one they go to, and opens the trade and
 * team windows for them. A scan of the team file fills both lists; a choice in a list is copied to
 * its label, and the two labels, not the lists' selections, are what the later steps read. Trade
 * and ViewTeam write the labels' texts into the shared AppState before they ask the application
 * for the next window, which reads them as it loads. Loading and trading let the event loop run
 * midway, so the window may be gone afterwards, and they check for that before touching a member.
 */
#include "main_menu_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QMenuBar>
#include <QPointer>
#include <QVBoxLayout>

#include "app_state.h"
#include "gamedb.h"
#include "pelorin_app.h"
#include "player_search.h"

namespace pelorin {

namespace {

// The width of AppState's FromCountry and ToCountry, which must stay the same as this: "Italy" is
// stored as its 5 letters and 30 spaces.
constexpr std::size_t CountryWidth = 35;

// The bytes of a country as the files hold it. The labels only ever show
// texts that FromCp1252 made, so the conversion back cannot fail.
std::string FileText(const QString& shown) { return desk::ToCp1252(shown).value_or(std::string()); }

// Plain text is set because a QLabel otherwise guesses the format and could read a caption as rich
// text.
QLabel* Caption(const QString& text, const char* objectName, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  desk::Name(label, objectName);
  label->setTextFormat(Qt::PlainText);
  return label;
}

// A label that shows a chosen country as the file spells it (plain text, as
// every desk::Label).
desk::Label* ChoiceLabel(const char* objectName, QWidget* parent) {
  auto* label = new desk::Label(parent);
  desk::Name(label, objectName);
  return label;
}

}  // namespace

// Reads no file: the lists stay empty until LoadCountries runs. The application is held by
// reference, so it must outlive the window.
MainMenuWindow::MainMenuWindow(PelorinApp& app) : app_(app) {
  setObjectName("frmEtt");
  setWindowTitle("Main Menu - Choose countries involved");
  CreateControls();
  CreateMenus();
  resize(desk::Twips(8400), desk::Twips(5700));
}

void MainMenuWindow::CreateControls() {
  auto* central = new QWidget(this);
  setCentralWidget(central);

  lblTitle = Caption("The Pelorin", "lblTitle", central);
  QFont titleFont = lblTitle->font();
  titleFont.setPointSize(20);
  titleFont.setBold(true);
  lblTitle->setFont(titleFont);
  Label3 = Caption("32-bit", "Label3", central);
  Label1 = Caption("Country FROM", "Label1", central);
  Label2 = Caption("Country TO", "Label2", central);

  lstFromCountry = new desk::ListBox(true, central);
  desk::Name(lstFromCountry, "lstFromCountry", Label1->text());
  Label1->setBuddy(lstFromCountry);
  lstCountry2 = new desk::ListBox(true, central);
  desk::Name(lstCountry2, "lstCountry2", Label2->text());
  Label2->setBuddy(lstCountry2);
  // Both lists stay disabled until a scan has run to its end with the window still open;
  // LoadCountries enables them.
  lstFromCountry->setEnabled(false);
  lstCountry2->setEnabled(false);

  Label5 = Caption("From", "Label5", central);
  lblFromCountry = ChoiceLabel("lblFromCountry", central);
  Label6 = Caption("To", "Label6", central);
  lblCountry2 = ChoiceLabel("lblCountry2", central);

  cmdTrade = new QPushButton("&Trade", central);
  desk::Name(cmdTrade, "cmdTrade");
  cmdTrade->setEnabled(false);

  // The stretches above and below keep the two choices in the middle of the height between the
  // lists.
  auto* choice = new QVBoxLayout;
  choice->addStretch();
  choice->addWidget(Label5, 0, Qt::AlignHCenter);
  choice->addWidget(lblFromCountry, 0, Qt::AlignHCenter);
  choice->addSpacing(desk::Twips(480));
  choice->addWidget(Label6, 0, Qt::AlignHCenter);
  choice->addWidget(lblCountry2, 0, Qt::AlignHCenter);
  choice->addStretch();

  auto* layout = new QGridLayout(central);
  layout->setContentsMargins(desk::Twips(240), desk::Twips(120), desk::Twips(240),
                             desk::Twips(240));
  layout->addWidget(lblTitle, 0, 0, 1, 3, Qt::AlignHCenter);
  layout->addWidget(Label3, 1, 0, 1, 3, Qt::AlignHCenter);
  layout->addWidget(Label1, 2, 0);
  layout->addWidget(Label2, 2, 2);
  layout->addWidget(lstFromCountry, 3, 0);
  layout->addLayout(choice, 3, 1);
  layout->addWidget(lstCountry2, 3, 2);
  layout->addWidget(cmdTrade, 4, 0, 1, 3, Qt::AlignHCenter);
  // Columns 0 and 2, the lists, share the spare width equally. The middle one has a minimum, so
  // that short country names, or none yet, do not let the lists close in on it.
  layout->setColumnMinimumWidth(1, desk::Twips(2700));
  layout->setColumnStretch(0, 1);
  layout->setColumnStretch(2, 1);
  layout->setRowStretch(3, 1);

  connect(lstFromCountry, &desk::ListBox::chosen, this, &MainMenuWindow::FromCountryChosen);
  connect(lstCountry2, &desk::ListBox::chosen, this, &MainMenuWindow::ToCountryChosen);
  // The rule follows the labels rather than the lists, so it holds whatever sets a label's text.
  connect(lblFromCountry, &desk::Label::textChangedTo, this, &MainMenuWindow::ApplyTradeRule);
  connect(lblCountry2, &desk::Label::textChangedTo, this, &MainMenuWindow::ApplyTradeRule);
  connect(cmdTrade, &QPushButton::clicked, this, &MainMenuWindow::Trade);
}

void MainMenuWindow::CreateMenus() {
  // Takes handlers of this window alone. Quit and About go to slots of the application, so they
  // are added and connected by hand below.
  auto item = [this](QMenu* menu, const QString& caption, const char* objectName,
                     void (MainMenuWindow::*handler)(), QKeySequence shortcut = {}) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(objectName);
    action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, handler);
    return action;
  };

  mnyFile = menuBar()->addMenu("&File");
  mnyFile->setObjectName("mnyFile");
  mnyFileSetPath =
      item(mnyFile, "&Set Path", "mnyFileSetPath", &MainMenuWindow::SetPath, Qt::Key_F1);
  mnyLoadCountries = item(mnyFile, "Load &Countries", "mnyLoadCountries",
                          &MainMenuWindow::LoadCountries, Qt::Key_F2);
  mnyFileViewTeam =
      item(mnyFile, "View &Team", "mnyFileViewTeam", &MainMenuWindow::ViewTeam, Qt::Key_F3);
  // Enabled by the first choice of a FROM country, the one value ViewTeam needs.
  mnyFileViewTeam->setEnabled(false);
  mnyFind = item(mnyFile, "Find Player", "mnyFind", &MainMenuWindow::FindPlayer, Qt::Key_F4);
  mnyFile->addSeparator();
  mnyFileQuit = mnyFile->addAction("&Quit");
  mnyFileQuit->setObjectName("mnyFileQuit");
  connect(mnyFileQuit, &QAction::triggered, &app_, &PelorinApp::Quit);

  mnyOther = menuBar()->addMenu("&Other Stuff");
  mnyOther->setObjectName("mnyOther");
  mnyOtherAbout = mnyOther->addAction("&About");
  mnyOtherAbout->setObjectName("mnyOtherAbout");
  connect(mnyOtherAbout, &QAction::triggered, &app_, &PelorinApp::ShowAbout);
}

// Changes the current directory of the whole process, so relative file names opened later are
// looked for in the new folder. The lists keep the previous folder's countries until LoadCountries
// runs again.
void MainMenuWindow::SetPath() {
  const QString path = app_.Dialogs().AskText(this, "Enter path to db1-files",
                                              "Enter path to your Garvo directory", "C:\\GARVO\\");
  // Cancel, an empty text, a missing folder or a file: the folder stays as
  // it was, and no message says so.
  if (!path.isEmpty()) (void)QDir::setCurrent(path);
}

void MainMenuWindow::LoadCountries() {
  // Emptied first, or a second load would show each country twice.
  lstFromCountry->clear();
  lstCountry2->clear();
  gamedb::DbFile file = gamedb::OpenDbFile(gamedb::TeamFileName);
  // Events are handled during the scan, so F2 could otherwise start a second scan inside this one,
  // which would clear the lists and fill them alongside it. The file is opened first: should that
  // throw, the item is still enabled for another try.
  mnyLoadCountries->setEnabled(false);
  cmdTrade->setEnabled(false);

  // The user may quit during a yield; from then on neither this window nor
  // its members may be touched.
  PelorinApp& app = app_;
  const QPointer<MainMenuWindow> self(this);
  // Tests self before anything else and asks the application through the local reference, so it
  // can be called when this window no longer exists.
  auto gone = [&] { return !self || app.IsQuitting(); };
  (void)gamedb::ScanTeams(
      file, gamedb::TeamFirstPosition, [&](const gamedb::TeamRecord& record, gamedb::Position) {
        // Clubs are passed over. Both lists get the same names in the same order, so a row means
        // the same country in each.
        if (gamedb::IsCountry(record)) {
          const QString name = desk::FromCp1252(gamedb::VisibleText(record.TeamName()));
          lstFromCountry->AddEntry(name);
          lstCountry2->AddEntry(name);
        }
        // Comes after the entries are added, at every record and not just at countries, so nothing
        // of the window is touched between the yield and the check.
        desk::YieldToEvents();
        return gone() ? gamedb::ScanStep::Stop : gamedb::ScanStep::Next;
      });
  // The file is a local, not a member, so it can be closed even when the window has gone.
  gamedb::CloseDbFile(file);
  if (gone()) return;

  // cmdTrade stays disabled until one of the two labels changes.
  mnyLoadCountries->setEnabled(true);
  lstFromCountry->setEnabled(true);
  lstCountry2->setEnabled(true);
}

void MainMenuWindow::FromCountryChosen(int row) {
  lblFromCountry->setText(lstFromCountry->EntryText(row));
  mnyFileViewTeam->setEnabled(true);
}

void MainMenuWindow::ToCountryChosen(int row) { lblCountry2->setText(lstCountry2->EntryText(row)); }

// Tests for empty texts only: the same country on both sides is allowed and means a trade within
// it.
void MainMenuWindow::ApplyTradeRule() {
  cmdTrade->setEnabled(!lblFromCountry->text().isEmpty() && !lblCountry2->text().isEmpty());
}

void MainMenuWindow::Trade() {
  // The same condition as ApplyTradeRule, checked again so that no blank country reaches AppState,
  // however this is called.
  if (lblFromCountry->text().isEmpty() || lblCountry2->text().isEmpty()) {
    app_.Dialogs().Tell(this,
                        "You have to select two countries, if you want to trade \r"
                        "within a country, please choose that country twice",
                        ".....Sorry");
    return;
  }
  // Must be written before LoadTradeWindow, since the new window's load reads these values.
  AppState& state = app_.State();
  state.FromCountry = gamedb::SpacePadded(FileText(lblFromCountry->text()), CountryWidth);
  state.ToCountry = gamedb::SpacePadded(FileText(lblCountry2->text()), CountryWidth);

  PelorinApp& app = app_;
  const QPointer<MainMenuWindow> self(this);
  app.LoadTradeWindow();
  desk::YieldToEvents();
  // Were the trade window closed meanwhile, hiding the main menu would leave
  // no window to work in.
  if (!self || app.IsQuitting() || app.Trade() == nullptr) return;
  // Hidden rather than closed: closing would reach closeEvent, which quits the program.
  hide();
}

void MainMenuWindow::ViewTeam() {
  if (lblFromCountry->text().isEmpty()) return;
  AppState& state = app_.State();
  state.FromCountry = gamedb::SpacePadded(FileText(lblFromCountry->text()), CountryWidth);
  // Worked out from the padded text. For "Spain" the rule gives 6, one more than the name has
  // letters, so the sixth character compared is the first space of the padding.
  state.PrefixLength = CountryPrefixRule(state.FromCountry);
  app_.ShowTeamWindow();
}

// Needs no loaded list and no chosen country, which is why its menu item is enabled from the
// start.
void MainMenuWindow::FindPlayer() { RunPlayerSearch(this, app_.Dialogs()); }

// Closing the main menu ends the whole program, not just this window.
void MainMenuWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  app_.Quit();
}

}  // namespace pelorin
