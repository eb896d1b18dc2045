// SPDX-License-Identifier: GPL-3.0-or-later
// Moving between the windows, and the window manager's close control: the
// program never goes on with no window the user can reach.
#include <QTimer>

#include "about_box.h"
#include "main_menu_driver.h"
#include "team_window.h"
#include "trade_window.h"

namespace {

using pelorin_test::Child;
using pelorin_test::Entries;

class Navigation : public pelorin_test::MainMenuTest {
 protected:
  void SetUp() override {
    WriteCountries({"Italy", "Spain"});
    LoadCountries();
    Choose("Italy", "Spain");
  }
  void Trade() { QTest::mouseClick(TradeButton(), Qt::LeftButton); }
};

TEST_F(Navigation, ClosingTheMainMenuEndsTheProgram) {
  app.ShowAbout();
  Menu()->close();
  EXPECT_TRUE(app.IsQuitting());
  EXPECT_FALSE(Menu()->isVisible());
  EXPECT_FALSE(app.About()->isVisible());
}

TEST_F(Navigation, ClosingTheTradeWindowGoesBackToTheMainMenu) {
  Trade();
  const QPointer<pelorin::TradeWindow> trade = app.Trade();
  ASSERT_TRUE(trade && trade->isVisible());
  ASSERT_FALSE(Menu()->isVisible());

  trade->close();
  EXPECT_TRUE(Menu()->isVisible());
  EXPECT_EQ(app.Trade(), nullptr);
  EXPECT_FALSE(app.IsQuitting());
  pelorin_test::FlushDeletes();
  EXPECT_TRUE(trade.isNull());

  // A new Trade creates the window anew.
  Trade();
  EXPECT_NE(app.Trade(), nullptr);
}

TEST_F(Navigation, ClosingTheTeamWindowShowsTheTradeWindowItCameFrom) {
  Trade();
  pelorin::TradeWindow* trade = app.Trade();
  // The trade window's View Teams: it hides itself and shows the team window.
  trade->hide();
  app.ShowTeamWindow();
  ASSERT_NE(app.Team(), nullptr);

  app.Team()->close();
  EXPECT_EQ(app.Team(), nullptr);
  EXPECT_EQ(app.Trade(), trade);
  EXPECT_TRUE(trade->isVisible());
  EXPECT_FALSE(Menu()->isVisible());
}

TEST_F(Navigation, ClosingTheTeamWindowOpenedFromTheMainMenuLeavesTheMainMenu) {
  Item("mnyFileViewTeam")->trigger();
  ASSERT_NE(app.Team(), nullptr);
  app.Team()->close();
  EXPECT_EQ(app.Team(), nullptr);
  EXPECT_EQ(app.Trade(), nullptr);
  EXPECT_TRUE(Menu()->isVisible());
}

TEST_F(Navigation, ATradeWindowClosedDuringTradeLeavesTheMainMenuVisible) {
  // The user closes the trade window during a yield of Trade.
  QTimer::singleShot(0, &app, [this] {
    if (app.Trade()) app.Trade()->close();
  });
  Trade();
  EXPECT_EQ(app.Trade(), nullptr);
  EXPECT_TRUE(Menu()->isVisible());
}

TEST_F(Navigation, TradeWhileTheTradeWindowIsOpenKeepsThatWindow) {
  Item("mnyFileViewTeam")->trigger();
  Trade();
  pelorin::TradeWindow* trade = app.Trade();
  // frmTre shows the main menu again while the trade window stays open.
  app.ShowMainMenu();
  Trade();
  EXPECT_EQ(app.Trade(), trade);
  EXPECT_FALSE(Menu()->isVisible());
}

TEST_F(Navigation, TradeBringsATradeWindowHiddenBehindTheTeamWindowToTheFront) {
  Trade();
  pelorin::TradeWindow* trade = app.Trade();
  // The trade window's View Teams hides it; the main menu comes back.
  trade->hide();
  app.ShowTeamWindow();
  app.ShowMainMenu();

  Trade();
  EXPECT_EQ(app.Trade(), trade);
  EXPECT_TRUE(trade->isVisible());
  EXPECT_FALSE(Menu()->isVisible());
  EXPECT_NE(app.Team(), nullptr);
}

// From the first key to the trade window with the keyboard alone.
TEST(KeyboardAlone, ReachesTheTradeWindowWithTheFocusOnTheFromClubs) {
  pelorin_test::Session session;
  session.WriteTeams({fixtures::Country("Italy"), fixtures::Country("Spain"),
                      fixtures::Team("Roma", "", "Italy"), fixtures::Team("Betis", "", "Spain")});
  pelorin::MainMenuWindow* menu = session.Menu();
  window_driver::Activate(menu);
  const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };

  QTest::keyClick(menu, Qt::Key_F2);
  EXPECT_EQ(QApplication::focusWidget(), session.FromList());
  press(Qt::Key_Down);
  press(Qt::Key_Tab);
  press(Qt::Key_End);
  EXPECT_EQ(session.FromLabel()->text(), "Italy");
  EXPECT_EQ(session.ToLabel()->text(), "Spain");
  press(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), session.TradeButton());
  press(Qt::Key_Return);

  pelorin::TradeWindow* trade = session.app.Trade();
  ASSERT_NE(trade, nullptr);
  EXPECT_EQ(trade->focusWidget(), Child<desk::ListBox>(trade, "lstClubs"));
  EXPECT_TRUE(Entries(Child<desk::ListBox>(trade, "lstClubs")).contains("Roma"));
}

TEST_F(Navigation, QuitDuringLoadCountriesStopsTheLoadAtItsNextYield) {
  WriteCountries(std::vector<std::string>(50, "Wales"));
  // Runs inside the load's first yield, as a click on Quit would.
  QTimer::singleShot(0, Item("mnyFileQuit"), &QAction::trigger);
  LoadCountries();

  EXPECT_TRUE(app.IsQuitting());
  EXPECT_EQ(FromList()->count(), 1);
  EXPECT_FALSE(Menu()->isVisible());
}

}  // namespace
