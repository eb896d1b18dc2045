// Moving between the windows, and the window manager's close control: the
// program never goes on with no window the user can reach.
#include <QTimer>

#include "about_box.h"
#include "main_menu_driver.h"
#include "team_window.h"
#include "trade_window.h"

namespace {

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
