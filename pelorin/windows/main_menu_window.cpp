// SPDX-License-Identifier: GPL-3.0-or-later
#include "main_menu_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QVBoxLayout>

#include "app_state.h"
#include "current_folder.h"
#include "game_folder.h"
#include "gamedb.h"
#include "pelorin_app.h"
#include "player_search.h"
#include "recovery.h"
#include "refused_file.h"

namespace pelorin {

namespace {

// Lets the user pick a game folder, load its countries into two lists and choose one on each side,
// then passes the choice to the trade or team window through the shared AppState. A chosen row is
// copied into a label, and it is the labels, not the list selections, that decide whether Trade is
// enabled and what Trade and View Team use. Loading countries also records the folder they came
// from. Loading and Trade both let events run midway, so they check that the window is still open
// before going on.
constexpr std::size_t kCountryWidth = 35;

}  // namespace

// ConnectEvents comes last because it needs the widgets and actions the other two create; the
// pointers to them have no initial value before that.
MainMenuWindow::MainMenuWindow(PelorinApp& app) : app_(app) {
  setObjectName("frmEtt");
  setWindowTitle("Main Menu - Choose countries involved");
  CreateControls();
  CreateMenus();
  ConnectEvents();
  resize(desk::Twips(8400), desk::Twips(5700));
}

void MainMenuWindow::CreateControls() {
  auto* central = new QWidget(this);
  setCentralWidget(central);

  auto* title = desk::MakeLabel<QLabel>(central, "lblTitle", "The Pelorin");
  desk::SetPointSize(title, 20);
  desk::SetBold(title);
  auto* edition = desk::MakeLabel<QLabel>(central, "Label3", "32-bit");
  auto* fromCountryCaption = desk::MakeLabel<QLabel>(central, "Label1", "Country FROM");
  auto* toCountryCaption = desk::MakeLabel<QLabel>(central, "Label2", "Country TO");

  fromCountryList_ =
      desk::MakeList(central, true, "lstFromCountry", fromCountryCaption->text());
  fromCountryCaption->setBuddy(fromCountryList_);
  toCountryList_ = desk::MakeList(central, true, "lstCountry2", toCountryCaption->text());
  toCountryCaption->setBuddy(toCountryList_);
  // No row can be chosen until LoadCountries has finished and enabled both lists.
  fromCountryList_->setEnabled(false);
  toCountryList_->setEnabled(false);

  auto* fromCaption = desk::MakeLabel<QLabel>(central, "Label5", "From");
  fromCountryLabel_ = desk::MakeLabel(central, "lblFromCountry");
  auto* toCaption = desk::MakeLabel<QLabel>(central, "Label6", "To");
  toCountryLabel_ = desk::MakeLabel(central, "lblCountry2");

  tradeButton_ = desk::MakeButton(central, "cmdTrade", "&Trade");
  tradeButton_->setEnabled(false);

  auto* choice = new QVBoxLayout;
  choice->addStretch();
  choice->addWidget(fromCaption, 0, Qt::AlignHCenter);
  choice->addWidget(fromCountryLabel_, 0, Qt::AlignHCenter);
  choice->addSpacing(desk::Twips(480));
  choice->addWidget(toCaption, 0, Qt::AlignHCenter);
  choice->addWidget(toCountryLabel_, 0, Qt::AlignHCenter);
  choice->addStretch();

  auto* layout = new QGridLayout(central);
  layout->setContentsMargins(desk::Twips(240), desk::Twips(120), desk::Twips(240),
                             desk::Twips(240));
  layout->addWidget(title, 0, 0, 1, 3, Qt::AlignHCenter);
  layout->addWidget(edition, 1, 0, 1, 3, Qt::AlignHCenter);
  layout->addWidget(fromCountryCaption, 2, 0);
  layout->addWidget(toCountryCaption, 2, 2);
  layout->addWidget(fromCountryList_, 3, 0);
  layout->addLayout(choice, 3, 1);
  layout->addWidget(toCountryList_, 3, 2);
  layout->addWidget(tradeButton_, 4, 0, 1, 3, Qt::AlignHCenter);
  layout->setColumnMinimumWidth(1, desk::Twips(2700));
  // The two list columns share extra width equally, and their row takes extra height; the middle
  // column has no stretch of its own.
  layout->setColumnStretch(0, 1);
  layout->setColumnStretch(2, 1);
  layout->setRowStretch(3, 1);

  // The text comes from ShowGameFolder, which PelorinApp calls just before the hidden menu is
  // shown.
  gameFolderLabel_ = desk::MakeLabel<QLabel>(this, "lblGameFolder");
  statusBar()->addWidget(gameFolderLabel_, 1);
  statusBar()->setSizeGripEnabled(false);
}

// Reads the process's current directory, so a folder change must have taken effect before this is
// called.
void MainMenuWindow::ShowGameFolder() {
  QString text = QStringLiteral("Game folder: ") + QDir::toNativeSeparators(QDir::currentPath());
  if (app_.StartedIn() == StartFolder::Remembered) {
    // The arg applies to this literal alone, so a folder path that happens to contain "%1" is left
    // as it is.
    text += QStringLiteral(" (remembered: the folder Pelorin was started in has no %1)")
                .arg(QString::fromLatin1(gamedb::TeamFileName));
  }
  gameFolderLabel_->setText(text);
}

void MainMenuWindow::CreateMenus() {
  QMenu* file = desk::AddMenu(menuBar(), "mnyFile", "&File");
  setPathAction_ = desk::AddAction(file, "mnyFileSetPath", "&Set Path", Qt::Key_F1);
  chooseFolderAction_ = desk::AddAction(file, "mnyFileChooseFolder", "Choose Game &Folder...",
                                        QKeySequence(Qt::CTRL | Qt::Key_O));
  loadCountriesAction_ =
      desk::AddAction(file, "mnyLoadCountries", "Load &Countries", Qt::Key_F2);
  viewTeamAction_ = desk::AddAction(file, "mnyFileViewTeam", "View &Team", Qt::Key_F3);
  // FromCountryChosen enables this, since the team window needs only the FROM country.
  viewTeamAction_->setEnabled(false);
  findPlayerAction_ = desk::AddAction(file, "mnyFind", "Find Player", Qt::Key_F4);
  historyAction_ =
      desk::AddAction(file, "mnyHistory", "&History", QKeySequence(Qt::CTRL | Qt::Key_H));
  file->addSeparator();
  quitAction_ = desk::AddAction(file, "mnyFileQuit", "&Quit");

  QMenu* other = desk::AddMenu(menuBar(), "mnyOther", "&Other Stuff");
  aboutAction_ = desk::AddAction(other, "mnyOtherAbout", "&About");
}

void MainMenuWindow::ConnectEvents() {
  connect(fromCountryList_, &desk::ListBox::chosen, this, &MainMenuWindow::FromCountryChosen);
  connect(toCountryList_, &desk::ListBox::chosen, this, &MainMenuWindow::ToCountryChosen);
  // The lists fill the labels, and the labels' own signal runs the rule, so it sees the new text
  // already in place.
  connect(fromCountryLabel_, &desk::Label::textChangedTo, this, &MainMenuWindow::ApplyTradeRule);
  connect(toCountryLabel_, &desk::Label::textChangedTo, this, &MainMenuWindow::ApplyTradeRule);
  connect(tradeButton_, &QPushButton::clicked, this, &MainMenuWindow::Trade);

  connect(setPathAction_, &QAction::triggered, this, &MainMenuWindow::SetPath);
  connect(chooseFolderAction_, &QAction::triggered, this, &MainMenuWindow::ChooseGameFolder);
  connect(loadCountriesAction_, &QAction::triggered, this, &MainMenuWindow::LoadCountries);
  connect(viewTeamAction_, &QAction::triggered, this, &MainMenuWindow::ViewTeam);
  connect(findPlayerAction_, &QAction::triggered, this, &MainMenuWindow::FindPlayer);
  connect(historyAction_, &QAction::triggered, &app_, &PelorinApp::ShowHistory);
  // Quit's result is dropped here: if the user cancels over a pending team edit, the program just
  // goes on.
  connect(quitAction_, &QAction::triggered, &app_, &PelorinApp::Quit);
  connect(aboutAction_, &QAction::triggered, &app_, &PelorinApp::ShowAbout);
}

void MainMenuWindow::SetPath() {
  const std::optional<QString> path = app_.Dialogs().AskText(
      this, "Enter path to db1-files", "Enter path to your Garvo directory", SetPathPreset());
  // Cancel, or OK on an empty text, leaves everything as it was.
  if (!path || path->isEmpty()) return;
  UseGameFolder(*path);
}

void MainMenuWindow::ChooseGameFolder() {
  const std::optional<QString> folder = app_.Dialogs().ChooseFolder(
      this, QStringLiteral("Choose the Garvo game folder"), QDir::currentPath());
  if (folder) UseGameFolder(*folder);
}

// The country lists and State().folder are not touched here; they follow the new folder only at
// the next Load Countries.
void MainMenuWindow::UseGameFolder(const QString& folder) {
  // An empty result means the folder is now current; otherwise it is the reason, shown to the
  // user.
  const QString refused = desk::MakeFolderCurrent(folder);
  if (!refused.isEmpty()) {
    app_.Dialogs().Tell(this,
                        refused + QStringLiteral("\nThe game folder is still %1.")
                                      .arg(QDir::toNativeSeparators(QDir::currentPath())),
                        QStringLiteral("Folder not changed"), desk::MessageIcon::Warning);
    return;
  }
  // Remembers the absolute path now current, not the text as typed, which may have been relative.
  RememberGameFolder(QDir::currentPath());
  // Must come before ShowGameFolder, or the status line would still call the folder remembered.
  app_.SetStartedIn(StartFolder::AsStarted);
  ShowGameFolder();
  // Whatever the recovery meets, Pelorin goes on.
  desk::RecoverAndTellGoingOn(app_.Dialogs(), this);
}

void MainMenuWindow::LoadCountries() {
  fromCountryList_->clear();
  toCountryList_->clear();
  // Events run during the listing, so a second load started from the menu would otherwise fill the
  // same lists twice over.
  loadCountriesAction_->setEnabled(false);
  tradeButton_->setEnabled(false);

  // The user may quit during a yield; from then on neither this window nor
  // its members may be touched.
  const QPointer<MainMenuWindow> self(this);
  // The windows opened on these countries work in the folder they came from.
  app_.State().folder = CurrentFolder();
  // Set Path stays enabled during the yields; the listing is tied to the folder recorded above,
  // not to whichever is current later.
  gamedb::FolderFiles inFolder(app_.State().folder);
  const bool read = RunTellingRefusedFile(this, app_.Dialogs(), [&] {
    (void)gamedb::ListCountries(inFolder, [&](const std::string* country) {
      // A call with null adds no line but still yields, so the windows keep answering.
      if (country) {
        const QString name = desk::Shown(*country);
        fromCountryList_->AddEntry(name);
        toCountryList_->AddEntry(name);
      }
      return desk::YieldInListing(self);
    });
  });
  if (!desk::StillOpen(self)) return;
  // A refused file has already been told to the user; clearing removes the countries added before
  // it failed, so no partial list remains.
  if (!read) {
    fromCountryList_->clear();
    toCountryList_->clear();
  }

  // The Trade button stays disabled until one of the two labels changes.
  loadCountriesAction_->setEnabled(true);
  // Also reached after a refused file: the lists are then enabled but empty, and the load can be
  // tried again.
  fromCountryList_->setEnabled(true);
  toCountryList_->setEnabled(true);
  fromCountryList_->setFocus();
}

void MainMenuWindow::FromCountryChosen(int row) {
  fromCountryLabel_->SetTextAndNotify(fromCountryList_->EntryText(row));
  viewTeamAction_->setEnabled(true);
}

void MainMenuWindow::ToCountryChosen(int row) {
  toCountryLabel_->SetTextAndNotify(toCountryList_->EntryText(row));
}

void MainMenuWindow::ApplyTradeRule() {
  // Choosing the same country on both sides passes, which is how a trade within one country is
  // made.
  tradeButton_->setEnabled(!fromCountryLabel_->text().isEmpty() &&
                           !toCountryLabel_->text().isEmpty());
}

void MainMenuWindow::Trade() {
  // The button is disabled in this case, but the method is public and checks for itself.
  if (fromCountryLabel_->text().isEmpty() || toCountryLabel_->text().isEmpty()) {
    app_.Dialogs().Tell(this,
                        "You have to select two countries, if you want to trade \r"
                        "within a country, please choose that country twice",
                        ".....Sorry");
    return;
  }
  AppState& state = app_.State();
  // AppState holds country names in the files' text form, filled with spaces to 35: "Norway" gets
  // 29 spaces after its 6 letters.
  state.fromCountry =
      gamedb::SpacePadded(desk::FileText(fromCountryLabel_->text()), kCountryWidth);
  state.toCountry = gamedb::SpacePadded(desk::FileText(toCountryLabel_->text()), kCountryWidth);

  // Loading the trade window yields, so this window may be gone afterwards. The check below tests
  // self first because app_ is itself a member of this window.
  const QPointer<MainMenuWindow> self(this);
  // An open trade window, hidden behind the team window, comes to the front.
  app_.ShowTradeWindow();
  // Were the trade window closed meanwhile, hiding the main menu would leave
  // no window to work in.
  if (!desk::YieldStillOpen(self) || app_.Trade() == nullptr) return;
  // PelorinApp shows the menu again when the trade window closes and no other main window is
  // visible.
  hide();
}

void MainMenuWindow::ViewTeam() {
  if (fromCountryLabel_->text().isEmpty()) return;
  AppState& state = app_.State();
  state.fromCountry =
      gamedb::SpacePadded(desk::FileText(fromCountryLabel_->text()), kCountryWidth);
  // Worked out from the padded name just stored, so it has to follow that assignment. Unlike
  // Trade, this leaves toCountry alone and the menu on screen.
  state.prefixLength = CountryPrefixRule(state.fromCountry);
  app_.ShowTeamWindow();
}

// Needs no loaded or chosen country, so its action is enabled from the start. The result is
// ignored because a refused file has been told and nothing here needs undoing.
void MainMenuWindow::FindPlayer() {
  (void)RunTellingRefusedFile(this, app_.Dialogs(),
                              [this] { RunPlayerSearch(this, app_.Dialogs()); });
}

void MainMenuWindow::closeEvent(QCloseEvent* event) {
  // Quit returns false when the user cancels over an unsaved team edit, and the menu then stays
  // open; it returns true at once if the program is already quitting.
  if (app_.Quit()) {
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace pelorin
