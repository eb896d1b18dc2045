// SPDX-License-Identifier: GPL-3.0-or-later
// frmEtt, the main menu: the data folder, the country lists, the choice of a
// FROM and a TO country, and the ways on to the trade and team windows.
#pragma once

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>

#include "desk.h"

namespace pelorin {

class PelorinApp;

// Quit marks it closing (ClosingFlag): an operation paused in a yield stops.
class MainMenuWindow : public QMainWindow, public desk::ClosingFlag {
  Q_OBJECT
 public:
  // Creates the window hidden, its controls in their start state; reads no
  // file.
  explicit MainMenuWindow(PelorinApp& app);

  // The handlers, one per user action.
  void SetPath();
  // Choose Game Folder...: the platform's folder chooser, then as Set Path.
  void ChooseGameFolder();
  void LoadCountries();
  void ViewTeam();
  void FindPlayer();
  void Trade();
  void FromCountryChosen(int row);
  void ToCountryChosen(int row);
  // Trade enabling rule: both chosen countries are non-empty.
  void ApplyTradeRule();
  // The status line: the game folder the files are opened in, in full, and
  // whether it is the remembered one Pelorin opened at start. Told when the
  // window is shown, not when it is made before the splash: measuring the
  // line lays out its text.
  void ShowGameFolder();

 protected:
  // The window manager's close control on the main menu ends the program,
  // as Quit does.
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateControls();
  void CreateMenus();
  void ConnectEvents();
  // Set Path and Choose Game Folder: the folder becomes current and
  // remembered, and is recovered before anything reads it; one that cannot
  // be used is told, and the folder stays as it was.
  void UseGameFolder(const QString& folder);

  PelorinApp& app_;

  desk::ListBox* fromCountryList_;
  desk::ListBox* toCountryList_;
  desk::Label* fromCountryLabel_;
  desk::Label* toCountryLabel_;
  QPushButton* tradeButton_;
  QLabel* gameFolderLabel_;

  QAction* setPathAction_;
  QAction* chooseFolderAction_;
  QAction* loadCountriesAction_;
  QAction* viewTeamAction_;
  QAction* findPlayerAction_;
  QAction* historyAction_;
  QAction* quitAction_;
  QAction* aboutAction_;
};

}  // namespace pelorin
