// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: the splash until it is clicked, then the main menu in its start
// state; nothing is read or created in the data folder on the way.
#include <QAccessible>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <filesystem>

#include "about_box.h"
#include "game_folder.h"
#include "main_menu_driver.h"
#include "splash_window.h"

namespace {

namespace fs = std::filesystem;
using pelorin_test::Child;
using pelorin::StartFolder;

// Where Pelorin starts, against what it remembers: the folder it was started
// in (or that its command line named) when that one has the game files or
// the remembered one has none; the remembered one otherwise, and the status
// line says so. A start folder with the files is remembered.
TEST(StartUp, OpensTheRememberedGameFolderWhenStartedInOneWithoutTheFiles) {
  struct Case {
    const char* name;
    bool startHasFiles;
    bool rememberedHasFiles;
    bool named;
    StartFolder expected;
  };
  for (const Case& start : {
           Case{"FilesWhereStarted", true, true, false, StartFolder::AsStarted},
           Case{"FilesOnlyInTheRemembered", false, true, false, StartFolder::Remembered},
           Case{"NamedOnTheCommandLine", false, true, true, StartFolder::AsStarted},
           Case{"FilesNowhere", false, false, false, StartFolder::AsStarted},
       }) {
    SCOPED_TRACE(start.name);
    fixtures::TempFolder folder;
    const fs::path remembered = folder.Path() / "garvo";
    const fs::path started = folder.Path() / "home";
    fs::create_directories(remembered);
    fs::create_directories(started);
    if (start.rememberedHasFiles) fixtures::WriteTeamFile(remembered / "tmdata.db1", {});
    if (start.startHasFiles) fixtures::WriteTeamFile(started / "tmdata.db1", {});
    pelorin::RememberGameFolder(QString::fromStdWString(remembered.wstring()));
    fs::current_path(started);

    const StartFolder chosen = pelorin::ChooseStartFolder(start.named);
    EXPECT_EQ(chosen, start.expected);
    const fs::path expectedFolder =
        start.expected == StartFolder::Remembered ? remembered : started;
    EXPECT_EQ(fs::current_path(), expectedFolder);
    EXPECT_EQ(pelorin::RememberedGameFolder(),
              QString::fromStdWString((start.startHasFiles ? started : remembered).wstring())
                  .replace('\\', '/'));

    fixtures::ScriptedDialogs dialogs;
    pelorin::PelorinApp app(dialogs);
    app.Start(chosen);
    QTest::mouseClick(app.Splash(), Qt::LeftButton);
    const QString shown = "Game folder: " + QDir::toNativeSeparators(QString::fromStdWString(
                                                expectedFolder.wstring()));
    EXPECT_EQ(Child<QLabel>(app.MainMenu(), "lblGameFolder")->text(),
              chosen == StartFolder::Remembered
                  ? shown + " (remembered: the folder Pelorin was started in has no tmdata.db1)"
                  : shown);
    EXPECT_TRUE(dialogs.Calls().empty());
  }
}

TEST(StartUp, SplashShowsAloneUntilClicked) {
  fixtures::TempFolder folder;
  fixtures::ScriptedDialogs dialogs;
  pelorin::PelorinApp app(dialogs);
  app.Start();

  ASSERT_NE(app.Splash(), nullptr);
  EXPECT_TRUE(app.Splash()->isVisible());
  ASSERT_NE(app.MainMenu(), nullptr);
  ASSERT_NE(app.About(), nullptr);
  EXPECT_FALSE(app.MainMenu()->isVisible());
  EXPECT_FALSE(app.About()->isVisible());

  QTest::mouseClick(app.Splash(), Qt::RightButton);
  EXPECT_NE(app.Splash(), nullptr);
  EXPECT_FALSE(app.MainMenu()->isVisible());

  QTest::mouseClick(app.Splash(), Qt::LeftButton);
  EXPECT_EQ(app.Splash(), nullptr);
  EXPECT_TRUE(app.MainMenu()->isVisible());
  EXPECT_FALSE(app.About()->isVisible());
  // Neither the start nor the main menu opened a database file (opening
  // creates a missing one).
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
  EXPECT_EQ(dialogs.Calls().size(), 0u);
}

TEST(StartUp, EnterSpaceOrEscapeEndTheSplashAndOtherKeysDoNot) {
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Escape}) {
    SCOPED_TRACE(QKeySequence(key).toString().toStdString());
    fixtures::ScriptedDialogs dialogs;
    pelorin::PelorinApp app(dialogs);
    app.Start();
    window_driver::Activate(app.Splash());
    for (const Qt::Key other : {Qt::Key_F1, Qt::Key_A, Qt::Key_Tab}) {
      QTest::keyClick(app.Splash(), other);
    }
    ASSERT_NE(app.Splash(), nullptr);
    EXPECT_FALSE(app.MainMenu()->isVisible());

    QTest::keyClick(QApplication::focusWidget(), key);
    EXPECT_EQ(app.Splash(), nullptr);
    EXPECT_TRUE(app.MainMenu()->isVisible());
  }
}

TEST(StartUp, TheSplashAndItsPictureHaveAccessibleNames) {
  fixtures::ScriptedDialogs dialogs;
  pelorin::PelorinApp app(dialogs);
  app.Start();
  QAccessibleInterface* splash = QAccessible::queryAccessibleInterface(app.Splash());
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->text(QAccessible::Name), "Garvo Pelorin");
  EXPECT_TRUE(splash->text(QAccessible::Description).contains("Enter"));

  QAccessibleInterface* picture =
      QAccessible::queryAccessibleInterface(Child<QWidget>(app.Splash(), "Picture1"));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->role(), QAccessible::Graphic);
  EXPECT_EQ(picture->text(QAccessible::Name), "Football pitch");
  EXPECT_EQ(picture->parent(), splash);
}

TEST(StartUp, ThePictureIsDrawnAtTheDevicePixelRatio) {
  fixtures::ScriptedDialogs dialogs;
  pelorin::PelorinApp app(dialogs);
  app.Start();
  QWidget* picture = Child<QWidget>(app.Splash(), "Picture1");
  QImage image(picture->size() * 2, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(2);
  picture->render(&image);

  // A picture drawn at one pixel per point and scaled up is made of 2x2
  // blocks of one colour; drawn at the ratio, its lines and curves are not.
  int finerBlocks = 0;
  for (int y = 0; y + 1 < image.height(); y += 2) {
    for (int x = 0; x + 1 < image.width(); x += 2) {
      const QRgb corner = image.pixel(x, y);
      if (image.pixel(x + 1, y) != corner || image.pixel(x, y + 1) != corner ||
          image.pixel(x + 1, y + 1) != corner) {
        ++finerBlocks;
      }
    }
  }
  EXPECT_GT(finerBlocks, 100);
}

TEST(StartUp, TheWindowIconIsTheInstalledIcon) {
  fixtures::ScriptedDialogs dialogs;
  pelorin::PelorinApp app(dialogs);
  app.Start();
  // Given once the splash is on the screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(app.Splash()));
  QCoreApplication::processEvents();
  const QIcon icon = app.Splash()->windowIcon();
  for (const int side : {16, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(side);
    // Compared as a pixmap holds pixels, premultiplied.
    const QImage installed =
        QImage(QStringLiteral(PELORIN_SOURCE_DIR
                              "/packaging/icons/%1/io.github.pelorin.Pelorin.png")
                   .arg(side))
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(installed.isNull());
    EXPECT_TRUE(icon.pixmap(QSize(side, side), 1.0)
                    .toImage()
                    .convertToFormat(QImage::Format_ARGB32_Premultiplied) == installed);
  }
}

TEST(StartUp, AClickOnThePictureOrAnyLabelEndsTheSplash) {
  for (const char* target :
       {"Picture1", "lblGame", "lblProgram", "lblCourtesy", "lblCredit", "lblYear"}) {
    SCOPED_TRACE(target);
    fixtures::ScriptedDialogs dialogs;
    pelorin::PelorinApp app(dialogs);
    app.Start();
    QWidget* part = Child<QWidget>(app.Splash(), target);
    ASSERT_NE(part, nullptr);
    const QPointer<pelorin::SplashWindow> splash = app.Splash();

    QTest::mouseClick(part, Qt::LeftButton);
    EXPECT_TRUE(app.MainMenu()->isVisible());
    EXPECT_FALSE(splash && splash->isVisible());
    // It is destroyed once the event loop is back.
    pelorin_test::FlushDeletes();
    EXPECT_TRUE(splash.isNull());
  }
}

TEST(StartUp, ClosingTheSplashFromTheWindowManagerStillLeadsToTheMainMenu) {
  fixtures::ScriptedDialogs dialogs;
  pelorin::PelorinApp app(dialogs);
  app.Start();
  app.Splash()->close();
  EXPECT_EQ(app.Splash(), nullptr);
  EXPECT_TRUE(app.MainMenu()->isVisible());
}

class MainMenuStart : public pelorin_test::MainMenuTest {};

TEST_F(MainMenuStart, ControlsAreInTheirStartState) {
  EXPECT_EQ(Menu()->windowTitle(), "Main Menu - Choose countries involved");
  for (desk::ListBox* list : {FromList(), ToList()}) {
    EXPECT_EQ(list->count(), 0);
    EXPECT_FALSE(list->isEnabled());
  }
  EXPECT_EQ(FromList()->accessibleName(), "Country FROM");
  EXPECT_EQ(ToList()->accessibleName(), "Country TO");
  EXPECT_EQ(FromLabel()->text(), "");
  EXPECT_EQ(ToLabel()->text(), "");
  EXPECT_FALSE(TradeButton()->isEnabled());
  EXPECT_EQ(TradeButton()->text(), "&Trade");

  struct Expected {
    const char* name;
    const char* caption;
    QKeySequence shortcut;
    bool enabled;
  };
  for (const Expected& item : {
           Expected{"mnyFileSetPath", "&Set Path", Qt::Key_F1, true},
           Expected{"mnyLoadCountries", "Load &Countries", Qt::Key_F2, true},
           Expected{"mnyFileViewTeam", "View &Team", Qt::Key_F3, false},
           Expected{"mnyFind", "Find Player", Qt::Key_F4, true},
           Expected{"mnyHistory", "&History", QKeySequence(Qt::CTRL | Qt::Key_H), true},
           Expected{"mnyFileQuit", "&Quit", {}, true},
           Expected{"mnyOtherAbout", "&About", {}, true},
       }) {
    SCOPED_TRACE(item.name);
    QAction* action = Item(item.name);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), item.caption);
    EXPECT_EQ(action->shortcut(), item.shortcut);
    EXPECT_EQ(action->isEnabled(), item.enabled);
  }
  // The File menu: Set Path and Choose Game Folder side by side, the four
  // other items, a separator, Quit.
  const QList<QAction*> file = Child<QMenu>(Menu(), "mnyFile")->actions();
  ASSERT_EQ(file.size(), 8);
  EXPECT_EQ(file[0], Item("mnyFileSetPath"));
  EXPECT_EQ(file[1], Item("mnyFileChooseFolder"));
  EXPECT_TRUE(file[6]->isSeparator());
  EXPECT_EQ(file[7], Item("mnyFileQuit"));
}

TEST_F(MainMenuStart, AboutBoxIsNotModalAndOkHidesItUntilAskedAgain) {
  WriteCountries({"Wales"});
  pelorin::AboutBox* about = app.About();
  Item("mnyOtherAbout")->trigger();
  EXPECT_TRUE(about->isVisible());
  EXPECT_EQ(about->windowTitle(), "About Pelorin v1.00");
  EXPECT_FALSE(about->isModal());
  // Fixed to its contents once shown, though not measured when made.
  EXPECT_EQ(about->minimumSize(), about->maximumSize());
  EXPECT_EQ(about->size(), about->sizeHint());

  // The main menu goes on working beside it.
  LoadCountries();
  EXPECT_EQ(pelorin_test::Entries(FromList()), QStringList{"Wales"});
  EXPECT_TRUE(about->isVisible());

  QTest::mouseClick(Child<QPushButton>(about, "Command1"), Qt::LeftButton);
  EXPECT_FALSE(about->isVisible());
  Item("mnyOtherAbout")->trigger();
  EXPECT_EQ(app.About(), about);
  EXPECT_TRUE(about->isVisible());

  // Escape closes it too.
  QTest::keyClick(Child<QPushButton>(about, "Command1"), Qt::Key_Escape);
  EXPECT_FALSE(about->isVisible());
}

}  // namespace
