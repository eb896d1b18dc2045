// frmEtt, the main menu: the data folder, the country lists, the choice of a
// FROM and a TO country, and the ways on to the trade and team windows.
#pragma once

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>

#include "desk.h"
#include "list_box.h"

namespace pelorin {

class PelorinApp;

class MainMenuWindow : public QMainWindow {
  Q_OBJECT
 public:
  // Creates the window hidden, its controls in their start state; reads no
  // file.
  explicit MainMenuWindow(PelorinApp& app);

  // The handlers, one per user action.
  void SetPath();
  void LoadCountries();
  void ViewTeam();
  void FindPlayer();
  void Trade();
  void FromCountryChosen(int row);
  void ToCountryChosen(int row);
  // Trade enabling rule: both chosen countries are non-empty.
  void ApplyTradeRule();

 protected:
  // The window manager's close control on the main menu ends the program,
  // as Quit does.
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateMenus();
  void CreateControls();

  PelorinApp& app_;

  QLabel* lblTitle;
  QLabel* Label3;
  QLabel* Label1;
  QLabel* Label2;
  desk::ListBox* lstFromCountry;
  desk::ListBox* lstCountry2;
  QLabel* Label5;
  desk::Label* lblFromCountry;
  QLabel* Label6;
  desk::Label* lblCountry2;
  QPushButton* cmdTrade;

  QMenu* mnyFile;
  QAction* mnyFileSetPath;
  QAction* mnyLoadCountries;
  QAction* mnyFileViewTeam;
  QAction* mnyFind;
  QAction* mnyFileQuit;
  QMenu* mnyOther;
  QAction* mnyOtherAbout;
};

}  // namespace pelorin
