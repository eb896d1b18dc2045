// SPDX-License-Identifier: GPL-3.0-or-later
// The main menu: Set Path, Load Countries, the country choice and the Trade
// rule, Trade and View Team, the function keys.
#include <QDir>
#include <filesystem>
#include <functional>
#include <optional>

#include "faulty_files.h"
#include "game_folder.h"
#include "main_menu_driver.h"
#include "team_window.h"
#include "trade_window.h"

namespace {

namespace fs = std::filesystem;
using pelorin_test::Child;
using pelorin_test::ClickEntry;
using pelorin_test::Entries;

// "España" as the files hold it, in Windows-1252.
const std::string EspanaBytes = std::string("Espa") + '\xF1' + 'a';

// Compared as a whole, so the space before the carriage return counts too.
const QString SorryText =
    "You have to select two countries, if you want to trade \r"
    "within a country, please choose that country twice";

// Each test gets a fresh Session: its own temporary folder, scripted boxes and a Pelorin already
// at the main menu.
class MainMenu : public pelorin_test::MainMenuTest {};

TEST_F(MainMenu, LoadCountriesListsTheCountryRecordsInAlphabeticalOrder) {
  // The last argument of Team is its flag. Teams with 0, 2 and 255 must all stay out of the lists,
  // so a test for merely non-zero would not do.
  fixtures::WriteTeamFile(folder.Path() / gamedb::TeamFileName,
                          {
                              fixtures::Country("Wales"),
                              fixtures::Team("Wales Rovers", "", "Wales", 0),
                              fixtures::Country("austria"),
                              fixtures::Team("Flagged Two", "", "Wales", 2),
                              fixtures::Country(EspanaBytes),
                              fixtures::Team("Flagged Max", "", "Wales", 255),
                              fixtures::Country("England"),
                              fixtures::Country("England"),
                          },
                          100);
  LoadCountries();

  // The order ignores case: by bytes, "austria" would come after "Wales". Two records of the same
  // name give two entries, and the 0xF1 byte is shown as ñ.
  const QStringList expected{"austria", "England", "England", QString::fromUtf8("España"), "Wales"};
  EXPECT_EQ(Entries(FromList()), expected);
  EXPECT_EQ(Entries(ToList()), expected);
  EXPECT_TRUE(FromList()->isEnabled());
  EXPECT_TRUE(ToList()->isEnabled());
  EXPECT_TRUE(Item("mnyLoadCountries")->isEnabled());
  // A load alone chooses nothing, so Trade stays disabled.
  EXPECT_FALSE(TradeButton()->isEnabled());
}

TEST_F(MainMenu, LoadCountriesTwiceDoublesNothingAndKeepsTheChoice) {
  WriteCountries({"Italy", "Spain", "Wales"});
  LoadCountries();
  Choose("Spain", "Italy");
  // Makes sure Trade was enabled, so that finding it disabled after the second load means
  // something.
  ASSERT_TRUE(TradeButton()->isEnabled());

  LoadCountries();
  EXPECT_EQ(Entries(FromList()), (QStringList{"Italy", "Spain", "Wales"}));
  EXPECT_EQ(Entries(ToList()), (QStringList{"Italy", "Spain", "Wales"}));
  // The labels outlive the load although the lists are filled anew.
  EXPECT_EQ(FromLabel()->text(), "Spain");
  EXPECT_EQ(ToLabel()->text(), "Italy");
  // Disabled by the load, and again enabled only by a change of a label.
  EXPECT_FALSE(TradeButton()->isEnabled());
  // Italy is already in the label, so this click changes nothing and Trade stays disabled; Wales
  // below does change it.
  ClickEntry(ToList(), "Italy");
  EXPECT_FALSE(TradeButton()->isEnabled());
  ClickEntry(ToList(), "Wales");
  EXPECT_TRUE(TradeButton()->isEnabled());
}

TEST_F(MainMenu, ACountryWhoseNameBeginsWithNulIsAnEmptyEntryThatEmptiesTheLabel) {
  WriteTeams({fixtures::Country("Italy"), pelorin_test::NamelessCountry()});
  LoadCountries();
  // The name ends at its first NUL, so nothing of "Ghost" is shown, and the empty entry sorts
  // first.
  EXPECT_EQ(Entries(FromList()), (QStringList{"", "Italy"}));

  // The same country on both sides is a valid choice, for a trade within it.
  Choose("Italy", "Italy");
  ASSERT_TRUE(TradeButton()->isEnabled());
  ClickEntry(FromList(), "");
  EXPECT_EQ(FromLabel()->text(), "");
  EXPECT_FALSE(TradeButton()->isEnabled());
}

// A plain TEST, because each case starts a Session of its own instead of sharing a fixture's.
TEST(MainMenuTradeRule, TradeIsEnabledExactlyWhenBothLabelsHoldACountry) {
  struct Case {
    QStringList fromClicks;  // "" is the entry of a name that begins with NUL
    QStringList toClicks;
    bool enabled;
  };
  // The last click on each side decides: Italy and then the empty entry leaves the label empty and
  // Trade disabled, while the empty entry and then Spain fills it again.
  const Case cases[] = {
      {{}, {}, false},
      {{"Italy"}, {}, false},
      {{}, {"Spain"}, false},
      {{"Italy"}, {"Spain"}, true},
      {{"Italy"}, {"Italy"}, true},
      {{"Italy", ""}, {"Spain"}, false},
      {{"Italy"}, {"Spain", ""}, false},
      {{""}, {""}, false},
      {{"", "Spain"}, {"", "Italy"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(("from " + c.fromClicks.join('>') + " to " + c.toClicks.join('>')).toStdString());
    // A new run for each case, since the labels would carry a choice over into the next one even
    // through a load.
    pelorin_test::Session run;
    run.WriteTeams(
        {fixtures::Country("Spain"), pelorin_test::NamelessCountry(), fixtures::Country("Italy")});
    run.LoadCountries();
    for (const QString& entry : c.fromClicks) ClickEntry(run.FromList(), entry);
    for (const QString& entry : c.toClicks) ClickEntry(run.ToList(), entry);
    EXPECT_EQ(run.TradeButton()->isEnabled(), c.enabled);
  }
}

TEST_F(MainMenu, TradeWithACountryMissingSaysSorryAndChangesNothing) {
  WriteCountries({"Italy", "Spain"});
  LoadCountries();
  ClickEntry(FromList(), "Italy");
  // The button is disabled in this state; its handler still guards itself.
  ASSERT_FALSE(TradeButton()->isEnabled());
  // Called directly, as a click on a disabled button would not reach the handler.
  Menu()->Trade();

  ASSERT_EQ(dialogs.Calls().size(), 1u);
  const fixtures::DialogCall& call = dialogs.Calls()[0];
  EXPECT_EQ(call.kind, fixtures::DialogCall::Kind::Tell);
  EXPECT_EQ(call.text, SorryText);
  EXPECT_EQ(call.title, ".....Sorry");
  EXPECT_EQ(call.icon, desk::MessageIcon::None);
  EXPECT_EQ(app.Trade(), nullptr);
  EXPECT_TRUE(Menu()->isVisible());
  // Italy was chosen, yet the state still holds its initial 35 NULs: the check comes before either
  // country is stored.
  EXPECT_EQ(app.State().fromCountry, std::string(35, '\0'));
}

TEST_F(MainMenu, TradeStoresBothCountriesOpensTheTradeWindowAndHidesTheMainMenu) {
  WriteCountries({"Italy", EspanaBytes});
  LoadCountries();
  Choose(QString::fromUtf8("España"), "Italy");
  // The label shows the decoded name, while the state below keeps the file's own bytes.
  EXPECT_EQ(FromLabel()->text(), QString::fromUtf8("España"));

  QTest::mouseClick(TradeButton(), Qt::LeftButton);
  // "España" is 6 bytes in Windows-1252, so 29 spaces fill it up to 35; in UTF-8 it would be 7
  // bytes.
  EXPECT_EQ(app.State().fromCountry, gamedb::SpacePadded(EspanaBytes, 35));
  EXPECT_EQ(app.State().toCountry, gamedb::SpacePadded("Italy", 35));
  ASSERT_NE(app.Trade(), nullptr);
  EXPECT_TRUE(app.Trade()->isVisible());
  EXPECT_FALSE(Menu()->isVisible());
  EXPECT_EQ(dialogs.Calls().size(), 0u);
}

TEST_F(MainMenu, ViewTeamNeedsOnlyAFromCountryAndKeepsTheMainMenuVisible) {
  WriteCountries({"Italy", "Spain"});
  LoadCountries();
  // Nothing chosen yet: the item is disabled and its handler does nothing.
  EXPECT_FALSE(Item("mnyFileViewTeam")->isEnabled());
  // The direct call gets past the disabled item and reaches the handler's own guard.
  Menu()->ViewTeam();
  EXPECT_EQ(app.Team(), nullptr);

  ClickEntry(FromList(), "Italy");
  ASSERT_TRUE(Item("mnyFileViewTeam")->isEnabled());
  Item("mnyFileViewTeam")->trigger();
  EXPECT_EQ(app.State().fromCountry, gamedb::SpacePadded("Italy", 35));
  EXPECT_EQ(app.State().prefixLength, 4);
  // Still the initial NULs: View Team stores the from country only.
  EXPECT_EQ(app.State().toCountry, std::string(35, '\0'));
  ASSERT_NE(app.Team(), nullptr);
  EXPECT_TRUE(app.Team()->isVisible());
  // Trade hides the main menu; View Team leaves it open beside the team window.
  EXPECT_TRUE(Menu()->isVisible());
}

// The status line shows the folder in full, so a Set Path that failed
// shows as the folder that did not change.
TEST_F(MainMenu, SetPathChangesTheFolderOnlyToAnExistingOneAndTellsWhyNot) {
  const fs::path other = folder.Path() / "garvo";
  fs::create_directory(other);
  fixtures::WriteTeamFile(other / gamedb::TeamFileName, {fixtures::Country("Wales")});
  // Lies in the current folder, so the relative answer "plain-file" below finds it and is refused
  // for being a file, not for being absent.
  fixtures::WriteBytes(folder.Path() / "plain-file", {1, 2, 3});
  const QString start = QDir::currentPath();
  QLabel* status = Child<QLabel>(Menu(), "lblGameFolder");
  const QString startShown = "Game folder: " + QDir::toNativeSeparators(start);
  EXPECT_EQ(status->text(), startShown);
  EXPECT_TRUE(status->isVisible());

  struct Case {
    // No value stands for Cancel, as distinct from OK on an empty text.
    std::optional<QString> answer;
    QString told;  // the first line of the box; empty: no box
  };
  // Cancel and an empty answer are dropped silently; the two names that lead to no folder are
  // told.
  for (const Case& refused : {
           Case{std::nullopt, {}},
           Case{QString(), {}},
           Case{"missing-folder", "The folder missing-folder does not exist."},
           Case{"plain-file", "plain-file is not a folder."},
       }) {
    SCOPED_TRACE(refused.answer.value_or("(cancelled)").toStdString());
    dialogs.ClearCalls();
    // The script has to be set before the trigger, which shows the prompt and takes the answer at
    // once.
    if (refused.answer) {
      dialogs.AnswerText(*refused.answer);
    } else {
      dialogs.CancelText();
    }
    Item("mnyFileSetPath")->trigger();
    // The prompt itself is the first recorded call, so a silent refusal counts 1 and a told one 2.
    ASSERT_EQ(dialogs.Calls().size(), refused.told.isEmpty() ? 1u : 2u);
    EXPECT_EQ(dialogs.Calls()[0].text, "Enter path to db1-files");
    EXPECT_EQ(dialogs.Calls()[0].title, "Enter path to your Garvo directory");
    // The game's own folder is offered until one is remembered.
    EXPECT_EQ(dialogs.Calls()[0].preset, "C:\\GARVO\\");
    if (!refused.told.isEmpty()) {
      EXPECT_EQ(dialogs.Calls()[1].text, refused.told + "\nThe game folder is still " +
                                             QDir::toNativeSeparators(start) + ".");
      EXPECT_EQ(dialogs.Calls()[1].title, "Folder not changed");
      EXPECT_EQ(dialogs.Calls()[1].icon, desk::MessageIcon::Warning);
    }
    // A refusal must leave both the process's current folder and the status line as they were.
    EXPECT_EQ(QDir::currentPath(), start);
    EXPECT_EQ(status->text(), startShown);
  }

  dialogs.ClearCalls();
  dialogs.AnswerText(QString::fromStdString(other.string()));
  Item("mnyFileSetPath")->trigger();
  EXPECT_EQ(dialogs.Calls().size(), 1u);
  // The game folder is the process's current folder, so it is checked there and not only in the
  // status line.
  EXPECT_EQ(fs::current_path(), other);
  const QString otherShown = QDir::toNativeSeparators(QString::fromStdString(other.string()));
  EXPECT_EQ(status->text(), "Game folder: " + otherShown);
  // Wales exists only in the new folder's team file, so listing it shows that the load reads from
  // there.
  LoadCountries();
  EXPECT_EQ(Entries(FromList()), QStringList{"Wales"});

  // Remembered: the next Set Path offers it.
  dialogs.ClearCalls();
  // Cancelled because only the offered preset matters here.
  dialogs.CancelText();
  Item("mnyFileSetPath")->trigger();
  EXPECT_EQ(dialogs.Calls()[0].preset, otherShown);
  // TempFolder puts the previous folder back at the end.
}

TEST_F(MainMenu, ChooseGameFolderOpensTheFolderChooserAndMakesTheChosenOneCurrent) {
  const fs::path other = folder.Path() / "garvo folder";
  fs::create_directory(other);
  fixtures::WriteTeamFile(other / gamedb::TeamFileName, {fixtures::Country("Wales")});
  QAction* choose = Item("mnyFileChooseFolder");
  EXPECT_EQ(choose->text(), "Choose Game &Folder...");
  EXPECT_EQ(choose->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
  const QString start = QDir::currentPath();

  // Cancelled: nothing changes.
  dialogs.AnswerFolder(std::nullopt);
  // The window must be active for its shortcut to react to the key.
  pelorin_test::Activate(Menu());
  QTest::keyClick(Menu(), Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].kind, fixtures::DialogCall::Kind::ChooseFolder);
  // The chooser opens at the current folder, unlike Set Path, which offers a fixed one until a
  // folder is remembered.
  EXPECT_EQ(dialogs.Calls()[0].preset, start);
  EXPECT_EQ(QDir::currentPath(), start);

  const QString chosen = QString::fromStdWString(other.wstring());
  dialogs.AnswerFolder(chosen);
  choose->trigger();
  EXPECT_EQ(fs::current_path(), other);
  // Remembered as an absolute path with Qt's forward slashes, not in the native form the status
  // line shows.
  EXPECT_EQ(pelorin::RememberedGameFolder(), QDir(chosen).absolutePath());
  LoadCountries();
  EXPECT_EQ(Entries(FromList()), QStringList{"Wales"});
}

// The folder Set Path makes current is recovered before anything reads it.
TEST_F(MainMenu, SetPathPutsBackWhatAnInterruptedWriteLeftInTheNewFolderAndTellsIt) {
  const fs::path other = folder.Path() / "garvo";
  fs::create_directory(other);
  fixtures::WritePlayerFile(other / gamedb::PlayerFile1, {fixtures::Player("Ian", "Rush", "Leeds")});
  // Read before the interrupted write is staged, as this is the state the recovery has to bring
  // back.
  const fixtures::Bytes before = fixtures::ReadBytes(other / gamedb::PlayerFile1);
  fixtures::LeaveInterruptedWrite(other, gamedb::PlayerFile1, 0);

  dialogs.AnswerText(QString::fromStdString(other.string()));
  Item("mnyFileSetPath")->trigger();
  // Call 0 is the path prompt, call 1 the report of the recovery.
  ASSERT_EQ(dialogs.Calls().size(), 2u);
  EXPECT_EQ(dialogs.Calls()[1].title, "Interrupted Change");
  EXPECT_TRUE(dialogs.Calls()[1].text.endsWith("In pldata1.db1, 1 record was put back."))
      << dialogs.Calls()[1].text.toStdString();
  EXPECT_EQ(fixtures::ReadBytes(other / gamedb::PlayerFile1), before);
  // The journal goes once its records are back; left in place, it would be found again at a later
  // recovery.
  EXPECT_FALSE(fs::exists(other / gamedb::JournalFileName));
}

// Whatever the recovery of the new folder meets, Set Path tells it and
// Pelorin goes on: a journal that is no file, or one that cannot be put back
// now (kept for a later try).
TEST_F(MainMenu, SetPathTellsARecoveryItCannotMakeAndGoesOn) {
  struct Case {
    const char* what;
    // Puts the obstacle into the folder before Set Path reaches it.
    std::function<void(const fs::path&)> plant;
    QString told;
  };
  const Case cases[] = {
      {"a folder in the journal's place",
       [](const fs::path& other) { fs::create_directory(other / gamedb::JournalFileName); },
       "is not a file of these programs but a folder"},
      {"a folder in the player file's place",
       [](const fs::path& other) {
         // The interrupted write is staged while the player file still exists. Then a folder takes
         // the file's place, so the journal is valid but has no file to restore.
         fixtures::LeaveInterruptedWrite(other, gamedb::PlayerFile1, 0);
         fs::remove(other / gamedb::PlayerFile1);
         fs::create_directory(other / gamedb::PlayerFile1);
       },
       "could not be undone now"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case's description doubles as its folder name, which keeps what one case plants away
    // from the other.
    const fs::path other = folder.Path() / c.what;
    fs::create_directory(other);
    fixtures::WritePlayerFile(other / gamedb::PlayerFile1, {fixtures::Player("Ian", "Rush", "Leeds")});
    c.plant(other);
    dialogs.ClearCalls();
    dialogs.AnswerText(QString::fromStdString(other.string()));
    Item("mnyFileSetPath")->trigger();
    ASSERT_EQ(dialogs.Calls().size(), 2u);
    EXPECT_EQ(dialogs.Calls()[1].title, "Interrupted Change");
    EXPECT_TRUE(dialogs.Calls()[1].text.contains(c.told)) << dialogs.Calls()[1].text.toStdString();
    // What stands in the journal's place is not removed: in the first case the folder itself, in
    // the second the journal still to be applied.
    EXPECT_TRUE(fs::exists(other / gamedb::JournalFileName));
    EXPECT_TRUE(Item("mnyLoadCountries")->isEnabled());
  }
}

TEST_F(MainMenu, FunctionKeysWorkWhileTheFocusIsInTheWindow) {
  WriteCountries({"Italy"});
  // Empty player files are enough for the search by F4 to run and find nobody.
  fixtures::WritePlayerFile(folder.Path() / gamedb::PlayerFile1, {});
  fixtures::WritePlayerFile(folder.Path() / gamedb::PlayerFile2, {});
  pelorin_test::Activate(Menu());
  // The keys are sent to a list and not to the window, to show that they work from a child that
  // has the focus.
  FromList()->setFocus();

  QTest::keyClick(FromList(), Qt::Key_F2);
  EXPECT_EQ(Entries(FromList()), QStringList{"Italy"});

  // Scripted for F1; the text for F4 is queued only after that box has used its answer.
  dialogs.CancelText();
  QTest::keyClick(FromList(), Qt::Key_F1);
  dialogs.AnswerText("Nobody");
  QTest::keyClick(FromList(), Qt::Key_F4);
  // Two boxes in all: F2 loaded without one, and the search that finds nobody adds none after its
  // prompt.
  ASSERT_EQ(dialogs.Calls().size(), 2u);
  EXPECT_EQ(dialogs.Calls()[0].title, "Enter path to your Garvo directory");
  EXPECT_EQ(dialogs.Calls()[1].title, "Search for a player");

  // F3 is View Team, which needs a from country; without this click its item would be disabled.
  ClickEntry(FromList(), "Italy");
  QTest::keyClick(FromList(), Qt::Key_F3);
  EXPECT_NE(app.Team(), nullptr);
}

}  // namespace
