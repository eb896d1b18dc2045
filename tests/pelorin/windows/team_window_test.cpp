// SPDX-License-Identifier: GPL-3.0-or-later
// frmTre driven as a user drives it, by mouse and by keyboard, on a small
// world: the team list, the team details, the roster, the player view, the
// edits and what lands in the files.
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "about_box.h"
#include "layout.h"
#include "main_menu_driver.h"
#include "team_window.h"
#include "trade_window.h"

namespace {

namespace team = gamedb::team_field;
namespace player = gamedb::player_field;
using fixtures::Bytes;
using fixtures::DialogCall;
using pelorin_test::Child;
using pelorin_test::Entries;

using layout::PlayerHeader;
using layout::PlayerSize;

// Builds on fixtures::Team with values that separate translated codes from untranslated ones: the
// details view is expected to show RED as Red, LWIN as Light Wine and PASS as PASSING, while PNK
// has no expected wording and appears as stored. Changing a code here changes the texts that
// ChoosingAnEntryShowsItsTeamAndItsRosterFromBothFiles expects.
gamedb::TeamRecord Detailed(std::string_view teamName, std::string_view shortName,
                            std::string_view nation, std::string_view stadium) {
  gamedb::TeamRecord record = fixtures::Team(teamName, shortName, nation);
  record.Put(team::Stadium, stadium);
  record.Put(team::Formation, "4-4-2");
  record.Put(team::Style, "PASS");
  record.Put(team::Home1, "RED");
  record.Put(team::Home2, "WHI");
  record.Put(team::Away1, "LWIN");
  record.Put(team::Away2, "PNK");
  record.Put(team::Division, "EPR");
  return record;
}

// Caps default to 3 and goals to 1, and several tests rely on those numbers: the Discard and
// Cancel cases of the pending-edit test expect to find 3 caps still in the file. Pass caps only
// where a test must tell one player from another by it, as Ekbom has 40.
gamedb::PlayerRecord Footballer(std::string_view first, std::string_view last,
                                std::string_view club, std::uint8_t caps = 3) {
  gamedb::PlayerRecord record = fixtures::Player(first, last, club, "England");
  record.SetByte(player::Caps, caps);
  record.SetByte(player::Goals, 1);
  // These two bytes drive visible text. With 153 set, lblPositions reads Goalkeeper, and 17 at 184
  // gives the sentence about lightning in lblComment2, while lblComment stays empty.
  record.SetByte(153, 1);   // Goalkeeper
  record.SetByte(184, 17);  // fast
  // Fills the last three bytes of the 193-byte record with a value that is neither zero nor a
  // space. Tests that compare a whole record or a whole file would therefore notice if saving an
  // edit cleared or shifted the record's tail.
  for (std::size_t offset = 190; offset <= 192; ++offset) record.SetByte(offset, 0xEE);
  return record;
}

// Where a byte of a player file lies: record index and offset inside it.
std::pair<std::size_t, std::size_t> PlayerByte(std::size_t fileOffset) {
  // The arithmetic is unsigned, so an offset inside the header wraps round to a huge record index.
  // Callers compare the index with the edited record, which makes a stray change to the header
  // fail there as well. Offset PlayerHeader + 2 * PlayerSize + 30 gives {2, 30}, the start of the
  // last name in record 2.
  return {(fileOffset - PlayerHeader) / PlayerSize, (fileOffset - PlayerHeader) % PlayerSize};
}

// Each test gets its own fixture object, so SetUp writes the files and loads the countries anew
// and no edit carries over. Tests call OpenTeamWindow first, or set window from app.Team()
// themselves, because the helpers below look their widgets up through that member. Boxes are
// answered from a queue in dialogs, so an answer has to be queued before the action that opens its
// box.
class TeamWindowTest : public ::testing::Test, public pelorin_test::Session {
 protected:
  // The files must exist before LoadCountries reads them, and England must be picked in the main
  // menu before a team window opens, since that choice decides which teams it lists.
  void SetUp() override {
    // Stands before the other teams with Bran in their names, so a lookup by prefix over the file
    // meets it first. Its nation keeps it out of the English list, which lets tests tell a chosen
    // entry from a typed name.
    gamedb::TeamRecord scottishBran = Detailed("Brancaster", "Branc", "Scotland", "Links Park");
    gamedb::TeamRecord retired = Detailed("Brannvik Old", "Brannvik", "England", "Gone Ground");
    // Shares the short name Brannvik with the listed Brannvik Town and comes earlier in the file.
    // Finding the chosen entry again by name could land on Gone Ground, where the tests expect
    // Kvarnvallen.
    retired.bytes[team::Word146] = 1;
    fixtures::SetRaw(retired, team::Nation, "Wales");  // not listed
    gamedb::TeamRecord spaced = Detailed("Otterby United", "", "England", "Otter Lane");
    // Written raw so that the two trailing spaces stay in the field. The list and the team label
    // are both expected to show them, so display names are not trimmed.
    fixtures::SetRaw(spaced, team::ShortName, "Otterby  ");
    WriteTeams({
        fixtures::Country("England"),
        scottishBran,
        retired,
        Detailed("Brannvik Town", "Brannvik", "England", "Kvarnvallen"),
        Detailed("Ashby Rovers", "", "England", "Ashby Park"),
        Detailed("Bran Athletic", "Bran", "England", "Bran Road"),
        Detailed("Dale North", "Dale", "England", "North Dale"),
        Detailed("Dale South", "Dale", "England", "South Dale"),
        spaced,
        Detailed("Sevilla", "", "Spain", "Nervion"),
        Detailed("Englanders", "ENG", "Englandshire", "Far Field"),
    });
    fixtures::WritePlayerFile("pldata1.db1", Players1());
    fixtures::WritePlayerFile("pldata2.db1", Players2());
    LoadCountries();
    pelorin_test::ClickEntry(FromList(), "England");
  }

  // Rebuilds the list at each call, so a test can take it as the file's original content, change
  // one entry and write it back. Tests address records by their place here: Ekberg is 1, Ekbom 2
  // and Nils Ekstrom 4, so new players belong at the end, and even then the tests that rely on
  // Ekstrom being last need a look.
  static std::vector<gamedb::PlayerRecord> Players1() {
    gamedb::PlayerRecord spacedName = Footballer("Nils", "", "Brannvik");
    // The last name carries eight trailing spaces. The roster line drops them and reads "Ekstrom,
    // Nils", but the edit box is pre-filled with them, which one case of TheThreeTextEdits depends
    // on.
    fixtures::SetRaw(spacedName, player::LastName, "Ekstrom        ");
    return {
        Footballer("Ulf", "Berg", "Ashby Rovers"),
        Footballer("Per", "Ekberg", "Brannvik"),
        Footballer("Ola", "Ekbom", "Brannvik Town", 40),
        Footballer("Sam", "Ross", "Dale"),
        spacedName,
    };
  }
  // Lars Dahl sits at record 1 behind a Spanish club's player, so reading the wrong file or the
  // wrong record for his roster line gives another name.
  static std::vector<gamedb::PlayerRecord> Players2() {
    return {Footballer("Juan", "Lopez", "Sevilla"), Footballer("Lars", "Dahl", "Brannvik")};
  }

  // View Team on the main menu.
  pelorin::TeamWindow* OpenTeamWindow() {
    // Triggering the item runs the opening to its end, including the yields while the teams are
    // listed, so the window can be fetched on the next line.
    Item("mnyFileViewTeam")->trigger();
    window = app.Team();
    // EXPECT rather than ASSERT, because the fatal form needs a function that returns void. A
    // window that failed to open is reported here, and the test then goes on with a null pointer.
    EXPECT_TRUE(window && window->isVisible());
    return window;
  }

  QComboBox* Teams() const { return Child<QComboBox>(window, "cmbTeams"); }
  desk::ListBox* Roster() const { return Child<desk::ListBox>(window, "lstPlayersTre"); }
  QString Text(const char* label) const { return Child<QLabel>(window, label)->text(); }
  QLineEdit* Box(const char* name) const { return Child<QLineEdit>(window, name); }
  QAction* Action(const char* name) const { return Child<QAction>(window, name); }
  // Looks for a QGroupBox but returns a plain QWidget, enough for the visibility checks; a test
  // that needs the frame's title asks Child for the group box itself.
  QWidget* Frame(const char* name) const { return Child<QGroupBox>(window, name); }
  QPushButton* PlayerOrTeam() const { return Child<QPushButton>(window, "cmdPlayerOrTeam"); }

  QStringList TeamEntries() const {
    QStringList entries;
    for (int i = 0; i < Teams()->count(); ++i) entries << Teams()->itemText(i);
    return entries;
  }

  // A mouse click on the entry in the drop-down list.
  void ClickTeam(int index) {
    // The list has to be open before visualRect gives a usable place for the row. The click goes
    // to the viewport, which is the widget that receives an item view's mouse events.
    Teams()->showPopup();
    QAbstractItemView* view = Teams()->view();
    const QRect where = view->visualRect(Teams()->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, where.center());
    // A fatal failure here ends this helper only, not the test that called it. The check itself
    // shows that the click was taken as a choice, which closes the list.
    ASSERT_FALSE(view->isVisible());
  }
  // findText matches the whole text with its case by default, so "Bran" does not stop at
  // "Brannvik". For equal entries it gives the first; the second "Dale" can be reached through its
  // index only.
  void ClickTeam(const QString& text) { ClickTeam(Teams()->findText(text)); }

  void TypeTeam(const QString& text) {
    Teams()->setFocus();
    // Selecting first makes the typed keys replace whatever an earlier choice left in the field.
    // The lookup comes with Return, not with the keys.
    Teams()->lineEdit()->selectAll();
    QTest::keyClicks(Teams(), text);
    QTest::keyClick(Teams(), Qt::Key_Return);
  }

  void ClickPlayer(int row) { window_driver::ClickRow(Roster(), row); }
  void ClickPlayer(const QString& line) { window_driver::ClickEntry(Roster(), line); }

  // Replaces the text of a caps or goals box key by key; an emptied box
  // shows 0, which the first digit typed replaces.
  void Type(QLineEdit* box, const QString& keys) {
    box->setFocus();
    // The caret has to stand after the last digit, or Backspace would leave digits behind it. From
    // "40" the box goes to "4" and then to "0", where the loop ends. The box must accept keys: a
    // disabled one would never reach "0" and the loop would not finish.
    QTest::keyClick(box, Qt::Key_End);
    while (box->text() != "0") QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, keys);
  }

  // Makes the team window the active one, so that its function keys reach
  // it (after a pick from the drop-down list of cmbTeams, too).
  void ActivateWindow() { window_driver::Activate(window); }

  // Confirms through the real shortcut, which Qt delivers in the active window, hence the
  // activation first. Tests that care about the result rather than the key trigger mnyConfirm
  // directly.
  void ConfirmByKey() {
    ActivateWindow();
    QTest::keyClick(window, Qt::Key_F1);
  }

  // Keeps the message boxes and leaves out questions and text prompts, so a test can count what
  // the user was told even after dialogs has recorded an edit prompt. ClearCalls on dialogs
  // empties this list too.
  std::vector<DialogCall> Told() const {
    std::vector<DialogCall> told;
    for (const DialogCall& call : dialogs.Calls()) {
      if (call.kind == DialogCall::Kind::Tell) told.push_back(call);
    }
    return told;
  }

  // A bare name is resolved against the current directory, which is the game folder until Set Path
  // changes it. A test that changes the path has to read through full paths instead.
  static Bytes File(const char* name) { return fixtures::ReadBytes(name); }

  // A QPointer turns null by itself once the window is destroyed. The closing tests use this to
  // see the deletion, and the Save, Discard or Cancel loop uses it to open the window just once.
  QPointer<pelorin::TeamWindow> window;
};

TEST_F(TeamWindowTest, ListsTheTeamsOfTheCountryInFileOrderByTheirDisplayName) {
  OpenTeamWindow();
  // The display name is the short name, or the team name where that is empty, as for Ashby Rovers.
  // The country's own record is listed too, and Englandshire counts because its nation begins with
  // England. Brancaster, the retired Brannvik and Sevilla belong to other nations and drop out.
  EXPECT_EQ(TeamEntries(), (QStringList{"England", "Brannvik", "Ashby Rovers", "Bran", "Dale",
                                        "Dale", "Otterby  ", "ENG"}));
  // A QComboBox selects its first entry by itself when it is filled, so an empty text means that
  // the window has undone that. Otherwise England would seem chosen with no details shown.
  EXPECT_EQ(Teams()->currentText(), QString());
  EXPECT_EQ(Roster()->count(), 0);
  EXPECT_TRUE(Frame("frameTeamInfo")->isVisible());
  EXPECT_FALSE(Frame("framePlayerInfo")->isVisible());
  EXPECT_FALSE(PlayerOrTeam()->isEnabled());
  EXPECT_FALSE(Action("mnyConfirm")->isEnabled());
  EXPECT_FALSE(Child<QLabel>(window, "lblTom")->isVisible());
  EXPECT_EQ(Text("lblTeam_Name"), QString());
}

TEST_F(TeamWindowTest, TheWindowCarriesItsCaptionsNamesAndMenus) {
  OpenTeamWindow();
  EXPECT_EQ(window->objectName(), "frmTre");
  // windowTitle returns the text with its [*] placeholder. Qt replaces the placeholder on screen
  // with a mark, or with nothing, depending on isWindowModified, so the placeholder has to stay in
  // the title for pending edits to be visible.
  EXPECT_EQ(window->windowTitle(), "Team Information and Roster[*]");
  EXPECT_FALSE(window->isWindowModified());
  EXPECT_EQ(Teams()->accessibleName(), "Select a team here:");
  EXPECT_TRUE(Teams()->isEditable());
  EXPECT_EQ(Box("txtCaps")->accessibleName(), "Caps:");
  EXPECT_EQ(Box("txtGoals")->accessibleName(), "Goals:");
  EXPECT_EQ(PlayerOrTeam()->text(), "Player/Team");
  EXPECT_EQ(Child<QGroupBox>(window, "frameTeamInfo")->title(), "Team Information");
  EXPECT_EQ(Child<QGroupBox>(window, "framePlayerInfo")->title(), "Player Information");
  EXPECT_EQ(Action("mnyConfirm")->text(), "Confirm Edit");
  EXPECT_EQ(Action("mnyConfirm")->shortcut(), QKeySequence(Qt::Key_F1));
  EXPECT_EQ(Action("mnyfrmTreUndo")->text(), "U&ndo Last Change");
  EXPECT_EQ(Action("mnyfrmTreUndo")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
  EXPECT_EQ(Action("mnyFileBackToTrade")->text(), "&Back to Trade Menu");
  EXPECT_EQ(Action("mnyFileBackToMain")->text(), "Back to &Main Menu");
  EXPECT_EQ(Action("mnyfrmTreAbout")->text(), "&About");
  EXPECT_EQ(Child<QLabel>(window, "lblTeam_Name")->palette().color(QPalette::WindowText),
            QColor(255, 0, 0));
  EXPECT_EQ(Child<QLabel>(window, "lblStadium")->palette().color(QPalette::WindowText),
            QColor(128, 0, 0));
  EXPECT_EQ(Box("txtCaps")->palette().color(QPalette::Text), QColor(128, 0, 0));
}

TEST_F(TeamWindowTest, ChoosingAnEntryShowsItsTeamAndItsRosterFromBothFiles) {
  OpenTeamWindow();
  ClickTeam("Brannvik");

  EXPECT_EQ(Teams()->currentText(), "Brannvik");
  EXPECT_EQ(Text("lblTeam_Name"), "Brannvik");
  EXPECT_EQ(Text("lblNation"), "England");
  // Tells the listed Brannvik Town from the retired record with the same short name, which comes
  // earlier in the file and has Gone Ground.
  EXPECT_EQ(Text("lblStadium"), "Kvarnvallen");
  EXPECT_EQ(Text("lblFormation"), "4-4-2");
  EXPECT_EQ(Text("lblStyle"), "PASSING");
  EXPECT_EQ(Text("lblHome1"), "Red");
  EXPECT_EQ(Text("lblHome2"), "White");
  EXPECT_EQ(Text("lblAway1"), "Light Wine");
  EXPECT_EQ(Text("lblAway2"), "PNK");
  EXPECT_EQ(Text("lblDivision"), "FA Carling Premiership");
  // England: pldata1.db1 first; every club that begins with the name.
  EXPECT_EQ(Entries(Roster()),
            (QStringList{"Ekberg, Per", "Ekbom, Ola", "Ekstrom, Nils", "Dahl, Lars"}));
}

TEST_F(TeamWindowTest, EachEntryShowsTheRecordItWasListedFrom) {
  OpenTeamWindow();
  // "Bran" begins the earlier Scottish "Branc" and "Brannvik": its own
  // record all the same.
  ClickTeam("Bran");
  EXPECT_EQ(Text("lblStadium"), "Bran Road");
  EXPECT_EQ(Text("lblNation"), "England");

  // Two equal entries, two teams.
  ClickTeam(4);
  // The index is needed because both entries read Dale. Entries 4 and 5 come from different
  // records, and the stadium is what tells them apart.
  EXPECT_EQ(Text("lblStadium"), "North Dale");
  ClickTeam(5);
  EXPECT_EQ(Text("lblStadium"), "South Dale");
  // Both Dale teams share this roster, since players are matched by the club name, and that is the
  // same for the two.
  EXPECT_EQ(Entries(Roster()), QStringList{"Ross, Sam"});

  // By keyboard: the arrow keys choose the next and the previous entry.
  Teams()->setFocus();
  // From entry 5 one Down reaches Otterby at 6, and two Ups go back over 5 to 4. The details
  // follow the arrow keys without Enter while the drop-down list is closed.
  QTest::keyClick(Teams(), Qt::Key_Down);
  EXPECT_EQ(Text("lblTeam_Name"), "Otterby  ");
  EXPECT_EQ(Text("lblStadium"), "Otter Lane");
  QTest::keyClick(Teams(), Qt::Key_Up);
  QTest::keyClick(Teams(), Qt::Key_Up);
  EXPECT_EQ(Text("lblStadium"), "North Dale");
  // And in the drop-down list: Down, then Enter.
  Teams()->showPopup();
  QTest::keyClick(Teams()->view(), Qt::Key_Down);
  QTest::keyClick(Teams()->view(), Qt::Key_Return);
  EXPECT_FALSE(Teams()->view()->isVisible());
  EXPECT_EQ(Text("lblStadium"), "South Dale");
}

TEST_F(TeamWindowTest, ATypedTextIsLookedUpByName) {
  OpenTeamWindow();
  // Leaving the text field chooses nothing, even a text that an entry has.
  ActivateWindow();
  Teams()->setFocus();
  QTest::keyClicks(Teams(), "Ashby Rovers");
  Roster()->setFocus();
  ASSERT_FALSE(Teams()->hasFocus());
  EXPECT_EQ(Text("lblTeam_Name"), QString());

  // The first record in file order whose short or team name begins with the
  // text and whose Word146 is 0, whatever its nation.
  TypeTeam("Bran");
  // The label repeats the typed text, not the short name Branc of the record found. The nation and
  // the stadium show that the record is the Scottish one, although the window lists England.
  EXPECT_EQ(Text("lblTeam_Name"), "Bran");
  EXPECT_EQ(Text("lblNation"), "Scotland");
  EXPECT_EQ(Text("lblStadium"), "Links Park");
  // The roster also goes by the typed text: every club beginning with Bran matches, which takes in
  // both Brannvik and Brannvik Town.
  EXPECT_EQ(Entries(Roster()),
            (QStringList{"Ekberg, Per", "Ekbom, Ola", "Ekstrom, Nils", "Dahl, Lars"}));
  // Typing adds no entry.
  EXPECT_EQ(Teams()->count(), 8);

  TypeTeam("Ashby");
  // Ashby Rovers has an empty short name, so this match comes from the team name.
  EXPECT_EQ(Text("lblStadium"), "Ashby Park");
  EXPECT_EQ(Entries(Roster()), QStringList{"Berg, Ulf"});

  // Nothing of that name: nothing of the last team stays on show.
  TypeTeam("Zeta");
  EXPECT_EQ(Text("lblTeam_Name"), QString());
  EXPECT_EQ(Text("lblStadium"), QString());
  EXPECT_EQ(Text("lblStyle"), QString());
  EXPECT_EQ(Roster()->count(), 0);
  EXPECT_TRUE(Told().empty());

  // A character the files cannot hold (pasted: no key types it) matches
  // nothing, and is said so.
  Teams()->lineEdit()->setText(QString::fromUtf8("Ashby \u2603"));
  QTest::keyClick(Teams(), Qt::Key_Return);
  ASSERT_EQ(Told().size(), 1u);
  EXPECT_EQ(Told()[0].title, "Character not allowed");
}

TEST_F(TeamWindowTest, PlayerTeamSwapsTheFramesAndAsksForATeamFirst) {
  OpenTeamWindow();
  ClickTeam("Brannvik");
  // Picking a player is what brings up the player frame and enables the button; right after
  // opening, the window has it disabled.
  ClickPlayer("Ekbom, Ola");
  ASSERT_TRUE(Frame("framePlayerInfo")->isVisible());
  ASSERT_TRUE(PlayerOrTeam()->isEnabled());

  QTest::mouseClick(PlayerOrTeam(), Qt::LeftButton);
  EXPECT_TRUE(Frame("frameTeamInfo")->isVisible());
  EXPECT_FALSE(Frame("framePlayerInfo")->isVisible());
  PlayerOrTeam()->setFocus();
  // A QPushButton reacts to Space by itself but to Return only as a default or auto-default
  // button, so both keys are pressed to show that the frames swap either way.
  QTest::keyClick(PlayerOrTeam(), Qt::Key_Space);
  EXPECT_TRUE(Frame("framePlayerInfo")->isVisible());
  EXPECT_EQ(Text("lblLastName"), "Ekbom");
  QTest::keyClick(PlayerOrTeam(), Qt::Key_Return);
  EXPECT_TRUE(Frame("frameTeamInfo")->isVisible());
  QTest::keyClick(PlayerOrTeam(), Qt::Key_Return);
  EXPECT_TRUE(Frame("framePlayerInfo")->isVisible());

  // Choosing a team shows the team frame, the player labels as they were.
  ClickTeam("Ashby Rovers");
  EXPECT_TRUE(Frame("frameTeamInfo")->isVisible());
  // The button stays enabled because a player has been shown before, even though the new team's
  // roster has no choice yet.
  EXPECT_TRUE(PlayerOrTeam()->isEnabled());

  Teams()->lineEdit()->selectAll();
  // Deletes the text without pressing Return, so no lookup runs and the last team's details are
  // still in place. The button goes by the empty text and asks for a team instead of swapping.
  QTest::keyClick(Teams(), Qt::Key_Delete);
  ASSERT_EQ(Teams()->currentText(), QString());
  QTest::mouseClick(PlayerOrTeam(), Qt::LeftButton);
  ASSERT_EQ(Told().size(), 1u);
  EXPECT_EQ(Told()[0].text, "You will have to select a team \rbefore you can see the info.");
  EXPECT_EQ(Told()[0].title, "Choose a team...");
  EXPECT_EQ(Told()[0].icon, desk::MessageIcon::None);
  EXPECT_TRUE(Frame("frameTeamInfo")->isVisible());
}

TEST_F(TeamWindowTest, ARosterLineShowsExactlyItsOwnPlayer) {
  OpenTeamWindow();
  ClickTeam("Brannvik");

  // Two last names that share their first three letters; one player in the
  // second file; all of them before record 349.
  ClickPlayer("Ekbom, Ola");
  EXPECT_EQ(Text("lblFirstName"), "Ola");
  EXPECT_EQ(Text("lblLastName"), "Ekbom");
  EXPECT_EQ(Box("txtCaps")->text(), "40");
  ClickPlayer("Ekberg, Per");
  EXPECT_EQ(Text("lblFirstName"), "Per");
  EXPECT_EQ(Text("lblLastName"), "Ekberg");
  EXPECT_EQ(Box("txtCaps")->text(), "3");

  // By keyboard: Down to the last line, the player of the second file.
  Roster()->setFocus();
  // End goes to the fourth line, the one that comes from pldata2.db1. The keyboard choice has to
  // load the player just as a click does.
  QTest::keyClick(Roster(), Qt::Key_End);
  EXPECT_EQ(Text("lblLastName"), "Dahl");
  EXPECT_EQ(Text("lblFirstName"), "Lars");
  EXPECT_EQ(Text("lblPlayerNation"), "England");
  EXPECT_EQ(Box("txtGoals")->text(), "1");
  EXPECT_EQ(Text("lblPositions"), "Goalkeeper");
  EXPECT_EQ(Text("lblComment"), QString());
  EXPECT_EQ(Text("lblComment2"), "He's fast like lightning!");
  ASSERT_TRUE(window->CurrentPlayer());
  EXPECT_EQ(window->CurrentPlayer()->file, "pldata2.db1");
  // Dahl is record 1 of his file, one step of 193 bytes past 633, so 826. The file name is checked
  // with it because the same position exists in pldata1.db1 too.
  EXPECT_EQ(window->CurrentPlayer()->position.value, 633 + 193);
  EXPECT_TRUE(Told().empty());
}

TEST_F(TeamWindowTest, ALineWhoseRecordNoLongerHoldsItsPlayerIsRefused) {
  OpenTeamWindow();
  ClickTeam("Brannvik");
  ClickPlayer("Ekbom, Ola");

  // Another program reordered the file since the roster was listed.
  std::vector<gamedb::PlayerRecord> reordered = Players1();
  // After the swap, Ekbom's line points to Ekberg's record and the other way round. Both places
  // hold a valid player of the same team, so comparing the stored player with the line is what
  // catches it.
  std::swap(reordered[1], reordered[2]);
  fixtures::WritePlayerFile("pldata1.db1", reordered);
  // Clicking the line that is already chosen reads the record again, which is why two messages are
  // expected and not one.
  ClickPlayer("Ekbom, Ola");
  ClickPlayer("Ekberg, Per");

  ASSERT_EQ(Told().size(), 2u);
  EXPECT_EQ(Told()[0].title, "Roster out of date");
  EXPECT_EQ(Told()[0].text,
            "This player's record has changed since the roster was listed.\r"
            "Please choose the team again.");
  // Nothing else is shown: the player frame still shows the last player.
  EXPECT_EQ(Text("lblLastName"), "Ekbom");
  // The refusal empties the positions text but leaves the names, and CurrentPlayer keeps its old
  // position 633 + 2 * 193 = 1019. Confirm stays disabled, so nothing can be written there through
  // this state.
  EXPECT_EQ(Text("lblPositions"), QString());
  EXPECT_EQ(window->CurrentPlayer()->position.value, 633 + 2 * 193);
  EXPECT_FALSE(Action("mnyConfirm")->isEnabled());
}

TEST_F(TeamWindowTest, LastNameAndCapsReachExactlyThatRecord) {
  // All three files are read before the window opens, so the comparisons also cover anything that
  // opening, choosing or showing might write.
  const Bytes teams = File("tmdata.db1");
  const Bytes second = File("pldata2.db1");
  const Bytes before = File("pldata1.db1");
  OpenTeamWindow();
  ClickTeam("Brannvik");
  ClickPlayer("Ekbom, Ola");

  dialogs.AnswerText(QString::fromUtf8("Bjørkman"));
  QTest::mouseDClick(Child<QLabel>(window, "lblLastName"), Qt::LeftButton);
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].text, "Enter player's NEW last name:");
  EXPECT_EQ(dialogs.Calls()[0].title, "Change Last Name");
  EXPECT_EQ(dialogs.Calls()[0].preset, "Ekbom");
  // Bjørkman has 8 characters, and 27 spaces fill it up to the 35 of the field. The padding
  // belongs to the label; a later prompt is pre-filled without it.
  EXPECT_EQ(Text("lblLastName"), QString::fromUtf8("Bjørkman") + QString(27, ' '));
  EXPECT_TRUE(Action("mnyConfirm")->isEnabled());

  Type(Box("txtCaps"), "25");
  EXPECT_EQ(Box("txtCaps")->text(), "25");
  ConfirmByKey();

  const Bytes after = File("pldata1.db1");
  EXPECT_EQ(File("tmdata.db1"), teams);
  EXPECT_EQ(File("pldata2.db1"), second);
  gamedb::PlayerRecord expected = Players1()[2];
  // The files store one byte per character, so ø is the single byte F8 here and not the two bytes
  // it takes in UTF-8.
  expected.Put(player::LastName, "Bj\xF8rkman");
  expected.SetByte(player::Caps, 25);
  EXPECT_EQ(fixtures::PlayerAt(after, 2), expected);
  // Goes over the bytes that changed and demands that they lie in record 2, in the last name at 30
  // to 64 or in the caps byte. A write of the right values at a second place would fail here
  // although the record itself compares equal.
  for (const std::size_t offset : fixtures::DifferingOffsets(before, after)) {
    const auto [index, inRecord] = PlayerByte(offset);
    EXPECT_EQ(index, 2u);
    EXPECT_TRUE((inRecord >= 30 && inRecord < 65) || inRecord == player::Caps) << inRecord;
  }

  // Done: the status line says so, the positions text stays, F1 does
  // nothing until a new edit.
  EXPECT_EQ(window->statusBar()->currentMessage(),
            QString::fromUtf8("Saved: Ola Bjørkman, written to pldata1.db1."));
  EXPECT_FALSE(window->isWindowModified());
  EXPECT_FALSE(Action("mnyConfirm")->isEnabled());
  EXPECT_EQ(Text("lblPositions"), "Goalkeeper");
  EXPECT_FALSE(Child<QLabel>(window, "lblTom")->isVisible());
  EXPECT_TRUE(PlayerOrTeam()->isEnabled());
  EXPECT_TRUE(Action("mnyFileBackToMain")->isEnabled());
  EXPECT_TRUE(Action("mnyFileBackToTrade")->isEnabled());
  // With the edit already written, a second F1 must leave the file byte for byte as it is.
  QTest::keyClick(window, Qt::Key_F1);
  EXPECT_EQ(File("pldata1.db1"), after);

  // A later edit is pre-filled with what the file now holds.
  dialogs.CancelText();
  QTest::mouseDClick(Child<QLabel>(window, "lblLastName"), Qt::LeftButton);
  EXPECT_EQ(dialogs.Calls().back().preset, QString::fromUtf8("Bjørkman"));
}

// One row of TheThreeTextEdits. An empty stored means that the edit must leave the label, the
// Confirm item and the file alone, whether the answer was cancelled, began with a space or held a
// character that cannot be stored.
struct TextEditCase {
  const char* label;
  std::size_t offset;  // of the field in the record
  std::size_t width;
  QString answer;
  std::string stored;  // the raw field after Confirm Edit; empty: unchanged
  bool prefilled = false;  // the answer is the box's pre-filled text
  bool refused = false;    // told that the files cannot hold a character
};

// Runs `atPaint` at every paint of a widget.
class PaintSpy : public QObject {
 public:
  PaintSpy(QWidget* widget, std::function<void()> atPaint) : atPaint_(std::move(atPaint)) {
    widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) atPaint_();
    // False lets the event go on to the widget, which still paints itself; true would swallow the
    // paint.
    return false;
  }

 private:
  std::function<void()> atPaint_;
};

// Ctrl+Z names the session's last change in a box, then undoes it.
TEST_F(TeamWindowTest, CtrlZNamesTheEditJustMadeAndPutsBackEveryByte) {
  const Bytes before = File("pldata1.db1");
  OpenTeamWindow();
  ClickTeam("Brannvik");
  ClickPlayer("Ekbom, Ola");
  dialogs.AnswerText(QString::fromUtf8("Bjørkman"));
  QTest::mouseDClick(Child<QLabel>(window, "lblLastName"), Qt::LeftButton);
  Type(Box("txtCaps"), "25");
  ConfirmByKey();
  ASSERT_NE(File("pldata1.db1"), before);
  // The text prompt of the edit is on record by now. Clearing it leaves exactly the two boxes of
  // the undo to count, the question and the notice afterwards.
  dialogs.ClearCalls();

  dialogs.AnswerButton(desk::Answer::Yes);
  ActivateWindow();
  QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(dialogs.Calls().size(), 2u);
  // One confirmed edit is one change, however many fields it touched: the question lists the name
  // and the caps together, each from its old to its new value.
  EXPECT_EQ(dialogs.Calls()[0].text,
            QString::fromUtf8("Undo this change?\r\rEdited Ekbom: last name Ekbom → Bjørkman, "
                              "caps 40 → 25"));
  EXPECT_EQ(dialogs.Calls()[1].title, "Change Undone");
  EXPECT_EQ(File("pldata1.db1"), before);
  // The roster names him as the file now does.
  EXPECT_EQ(Roster()->EntryText(Roster()->ChosenRow()), "Ekbom, Ola");
}

// Confirm Edit does not yield, yet its marker shows while the record is
// written.
TEST_F(TeamWindowTest, ConfirmEditPaintsWorkingBeforeTheWrite) {
  const Bytes before = File("pldata1.db1");
  OpenTeamWindow();
  ClickTeam("Brannvik");
  ClickPlayer("Ekbom, Ola");
  Type(Box("txtCaps"), "25");
  QLabel* marker = Child<QLabel>(window, "lblTom");

  std::vector<bool> paintedBeforeTheWrite;
  // Each paint of the marker compares the file with its first state, so the list records true
  // while nothing is written yet. The first entry alone decides, since later paints may come after
  // the write.
  PaintSpy spy(marker, [&] { paintedBeforeTheWrite.push_back(File("pldata1.db1") == before); });
  ConfirmByKey();

  ASSERT_FALSE(paintedBeforeTheWrite.empty());
  EXPECT_TRUE(paintedBeforeTheWrite.front());
  EXPECT_EQ(marker->text(), "WORKING");
  EXPECT_NE(File("pldata1.db1"), before);
}

TEST_F(TeamWindowTest, TheThreeTextEdits) {
  // Long enough for the wider fields; each case cuts the filling it needs. Olle takes 4 of 30
  // bytes and leaves 26, Sverige takes 7 of 35 and leaves 28. Forty letters fill their field and
  // the rest is cut off.
  const std::string nuls(35, '\0');
  const TextEditCase cases[] = {
      {"lblFirstName", 0, 30, "Olle", "Olle" + nuls.substr(0, 26)},
      {"lblPlayerNation", 65, 35, QString::fromUtf8("Sverige"), "Sverige" + nuls.substr(0, 28)},
      {"lblLastName", 30, 35, QString(40, 'k'), std::string(35, 'k')},
      {"lblFirstName", 0, 30, QString(40, 'f'), std::string(30, 'f')},
      // The pre-filled text accepted unchanged: its spaces become NULs.
      {"lblLastName", 30, 35, "Ekstrom        ", "Ekstrom" + nuls.substr(0, 28), true},
      {"lblLastName", 30, 35, QString(), ""},  // cancelled
      {"lblLastName", 30, 35, " Ekholm", ""},
      {"lblPlayerNation", 65, 35, QString::fromUtf8("Sverige \u2603"), "", false, true},
  };
  OpenTeamWindow();
  for (const TextEditCase& c : cases) {
    SCOPED_TRACE(c.answer.toStdString());
    // The file as at first, and its roster listed afresh: the line of an
    // earlier case's edit names the player as that edit wrote him.
    fixtures::WritePlayerFile("pldata1.db1", Players1());
    // Choosing the team again lists the roster from the rewritten file. With the old lines, the
    // one for Nils could bear an earlier case's name and ClickPlayer would not find him.
    ClickTeam("Brannvik");
    const Bytes before = File("pldata1.db1");
    ClickPlayer("Ekstrom, Nils");
    const QString shown = Text(c.label);
    dialogs.ClearCalls();

    dialogs.AnswerText(c.answer);
    QTest::mouseDClick(Child<QLabel>(window, c.label), Qt::LeftButton);
    ASSERT_GE(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].kind, DialogCall::Kind::AskText);
    if (c.prefilled) {
      EXPECT_EQ(dialogs.Calls()[0].preset, c.answer);
    }
    const std::vector<DialogCall> told = Told();
    ASSERT_EQ(told.size(), c.refused ? 1u : 0u);
    if (c.refused) {
      EXPECT_EQ(told[0].title, "Character not allowed");
      EXPECT_EQ(told[0].text,
                "The text holds a character that the game's files cannot store.\r"
                "Nothing was changed.");
    }
    // A stored edit enables Confirm, and an answer that changes nothing leaves it disabled. The
    // answer with a leading space falls in the second group without any message.
    EXPECT_EQ(Action("mnyConfirm")->isEnabled(), !c.stored.empty());
    if (c.stored.empty()) {
      EXPECT_EQ(Text(c.label), shown);
    }
    // Triggered in the unchanged cases too, so the byte comparison below shows that no half-made
    // edit reaches the file.
    Action("mnyConfirm")->trigger();

    const Bytes after = File("pldata1.db1");
    const gamedb::PlayerRecord written = fixtures::PlayerAt(after, 4);
    if (c.stored.empty()) {
      EXPECT_EQ(after, before);
    } else {
      EXPECT_EQ(written.Raw({c.offset, c.width}), c.stored);
      // Limits the changed bytes to the edited field of record 4, so the neighbouring fields have
      // to survive an overlong answer, such as 40 letters for a field of 35.
      for (const std::size_t offset : fixtures::DifferingOffsets(before, after)) {
        const auto [index, inRecord] = PlayerByte(offset);
        EXPECT_EQ(index, 4u);
        EXPECT_TRUE(inRecord >= c.offset && inRecord < c.offset + c.width) << inRecord;
      }
    }
  }
}

TEST_F(TeamWindowTest, TheNameLabelsAreEditedFromTheKeyboard) {
  OpenTeamWindow();
  ClickTeam("Brannvik");
  ClickPlayer("Ekbom, Ola");
  QLabel* first = Child<QLabel>(window, "lblFirstName");
  QLabel* nation = Child<QLabel>(window, "lblPlayerNation");

  dialogs.AnswerText("Olof");
  first->setFocus();
  // F2 and Return each open the prompt on the focused label. Each answer is queued just before its
  // key, so the first name and the nationality cannot be mixed up.
  QTest::keyClick(first, Qt::Key_F2);
  dialogs.AnswerText("Norge");
  nation->setFocus();
  QTest::keyClick(nation, Qt::Key_Return);
  ASSERT_EQ(dialogs.Calls().size(), 2u);
  EXPECT_EQ(dialogs.Calls()[0].text, "Enter player's NEW first name:");
  EXPECT_EQ(dialogs.Calls()[0].title, "Change First Name");
  EXPECT_EQ(dialogs.Calls()[0].preset, "Ola");
  EXPECT_EQ(dialogs.Calls()[1].text, "Enter player's NEW nationality here:");
  EXPECT_EQ(dialogs.Calls()[1].title, "Change Nationality");
  EXPECT_EQ(dialogs.Calls()[1].preset, "England");
  ConfirmByKey();

  const gamedb::PlayerRecord written = fixtures::PlayerAt(File("pldata1.db1"), 2);
  // One confirm writes both edits, so the second prompt must not have dropped the first edit. The
  // last name shows that a field nobody edited stays as it was.
  EXPECT_EQ(gamedb::VisibleText(written.FirstName()), "Olof");
  EXPECT_EQ(gamedb::VisibleText(written.Nationality()), "Norge");
  EXPECT_EQ(gamedb::VisibleText(written.LastName()), "Ekbom");
}

TEST_F(TeamWindowTest, CapsAndGoalsStoreTheNumberTheBoxShows) {
  OpenTeamWindow();
  ClickTeam("Brannvik");
  ClickPlayer("Dahl, Lars");
  ActivateWindow();
  QLineEdit* caps = Box("txtCaps");
  QLineEdit* goals = Box("txtGoals");

  // Digits only, never above 255: the refused keys leave the box as it was.
  Type(caps, "3x0-0");
  EXPECT_EQ(caps->text(), "30");
  Type(goals, "2.56");
  EXPECT_EQ(goals->text(), "25");
  QTest::keyClicks(goals, "5");
  EXPECT_EQ(goals->text(), "255");
  QTest::keyClick(goals, Qt::Key_Backspace);
  // At the start of 25 the typed zero would give 025, which has the same value; the box turns it
  // back into 25.
  QTest::keyClick(goals, Qt::Key_Home);
  QTest::keyClicks(goals, "0");  // a leading zero shows as the number
  EXPECT_EQ(goals->text(), "25");
  Action("mnyConfirm")->trigger();

  gamedb::PlayerRecord expected = Players2()[1];
  expected.SetByte(player::Caps, 30);
  expected.SetByte(player::Goals, 25);
  EXPECT_EQ(fixtures::PlayerAt(File("pldata2.db1"), 1), expected);

  // An emptied box holds 0 and shows it at once, the caret after it.
  caps->setFocus();
  QTest::keyClick(caps, Qt::Key_End);
  // From 30 the first Backspace leaves 3 and the second empties the box, which fills in the 0.
  // With the caret after it, the next digit typed goes where a user expects it.
  QTest::keyClick(caps, Qt::Key_Backspace);
  QTest::keyClick(caps, Qt::Key_Backspace);
  EXPECT_EQ(caps->text(), "0");
  EXPECT_EQ(caps->cursorPosition(), 1);
  Action("mnyConfirm")->trigger();
  EXPECT_EQ(fixtures::PlayerAt(File("pldata2.db1"), 1).Caps(), 0);
  EXPECT_EQ(fixtures::PlayerAt(File("pldata2.db1"), 1).Goals(), 25);

  // Enter alone marks the box as edited, with the number it shows.
  ASSERT_FALSE(Action("mnyConfirm")->isEnabled());
  QTest::keyClick(goals, Qt::Key_Return);
  EXPECT_TRUE(Action("mnyConfirm")->isEnabled());

  // A digit that would pass 255 is refused with a beep, the text kept; what
  // the box shows is what Confirm stores.
  QSignalSpy refused(caps, &QLineEdit::inputRejected);
  QTest::keyClicks(caps, "999");
  EXPECT_EQ(caps->text(), "99");
  EXPECT_EQ(refused.count(), 1);
  QTest::keyClick(caps, Qt::Key_Backspace);
  QTest::keyClicks(caps, "56");
  EXPECT_EQ(caps->text(), "95");
  EXPECT_EQ(refused.count(), 2);
  Action("mnyConfirm")->trigger();
  EXPECT_EQ(fixtures::PlayerAt(File("pldata2.db1"), 1).Caps(), 95);
}

TEST_F(TeamWindowTest, TheEditableLabelsAndThePictureAreNamedForAScreenReader) {
  OpenTeamWindow();
  ClickTeam("Brannvik");
  ClickPlayer("Dahl, Lars");
  struct Expected {
    const char* label;
    const char* name;
    const char* value;
  };
  for (const Expected& field : {Expected{"lblFirstName", "First name", "Lars"},
                                Expected{"lblLastName", "Last name", "Dahl"},
                                Expected{"lblPlayerNation", "Nationality", "England"}}) {
    SCOPED_TRACE(field.label);
    QAccessibleInterface* label =
        QAccessible::queryAccessibleInterface(Child<QLabel>(window, field.label));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(QAccessible::Name), field.name);
    EXPECT_EQ(label->text(QAccessible::Value), field.value);
    // The description begins with the current value, as in "Lars, editable". A screen reader
    // therefore says both what the label holds and that it can be changed.
    EXPECT_TRUE(label->text(QAccessible::Description)
                    .startsWith(QString::fromLatin1(field.value) + ", editable"))
        << label->text(QAccessible::Description).toStdString();
  }

  // The press action edits, as a double-click does.
  QAccessibleInterface* last =
      QAccessible::queryAccessibleInterface(Child<QLabel>(window, "lblLastName"));
  QAccessibleActionInterface* actions = last->actionInterface();
  ASSERT_NE(actions, nullptr);
  ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
  dialogs.AnswerText("Dahlin");
  // Runs through the same prompt as a double-click, and the queued answer closes it, so the call
  // has returned with the edit made by the time the title is checked.
  actions->doAction(QAccessibleActionInterface::pressAction());
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].title, "Change Last Name");
  // Trimmed because the label pads the edited name with spaces to the width of its field.
  EXPECT_EQ(last->text(QAccessible::Value).trimmed(), "Dahlin");

  QAccessibleInterface* picture =
      QAccessible::queryAccessibleInterface(Child<QWidget>(window, "picPlayer"));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->role(), QAccessible::Graphic);
  EXPECT_EQ(picture->text(QAccessible::Name), "Football pitch");
}

// The frames' given colours, which a dark palette leaves far below 4.5:1.
TEST_F(TeamWindowTest, OnADarkPaletteTheFramesTextsAreLighterTonesOfTheirHues) {
  // Kept before the change so it can be put back. The palette belongs to the whole application and
  // would otherwise colour the tests that run after this one.
  const QPalette light = QApplication::palette();
  QPalette dark = light;
  dark.setColor(QPalette::Window, QColor(53, 53, 53));
  dark.setColor(QPalette::WindowText, Qt::white);
  dark.setColor(QPalette::Base, QColor(42, 42, 42));
  dark.setColor(QPalette::Text, Qt::white);
  QApplication::setPalette(dark);
  // The destructor puts the palette back on every way out of the test, including the return that a
  // failed ASSERT makes.
  struct Restore {
    QPalette palette;
    ~Restore() { QApplication::setPalette(palette); }
  } restore{light};
  // Checks the setting itself: against this window colour both given colours stay below 1.5, so a
  // window that kept them unchanged could not reach the 4.5 asked for below.
  EXPECT_LT(desk::ContrastRatio(QColor(0, 0, 128), dark.color(QPalette::Window)), 1.5);
  EXPECT_LT(desk::ContrastRatio(QColor(128, 0, 0), dark.color(QPalette::Window)), 1.5);

  // Opened after the palette is in place, so the frames choose their colours with the dark
  // background already known.
  OpenTeamWindow();
  struct Given {
    const char* label;
    QColor colour;
  };
  for (const Given& given : {Given{"lblPlaysAt", QColor(0, 0, 128)},
                             Given{"lblStadium", QColor(128, 0, 0)},
                             Given{"lblTeam_Name", QColor(255, 0, 0)},
                             Given{"lblPositions", QColor(128, 0, 0)},
                             Given{"lblComment2", QColor(0, 0, 128)}}) {
    SCOPED_TRACE(given.label);
    const QPalette shown = Child<QLabel>(window, given.label)->palette();
    const QColor text = shown.color(QPalette::WindowText);
    EXPECT_GE(desk::ContrastRatio(text, shown.color(QPalette::Window)), 4.5);
    // Navy has hue 240 and maroon and red have hue 0. The text may become lighter but must keep
    // its hue, so plain white would fail here.
    EXPECT_EQ(text.hslHue(), given.colour.hslHue());
    EXPECT_GT(text.lightness(), given.colour.lightness());
  }
  const QPalette box = Box("txtCaps")->palette();
  EXPECT_GE(desk::ContrastRatio(box.color(QPalette::Text), box.color(QPalette::Base)), 4.5);
}

// An edit not yet written shows in the title's [*] marker; choosing another
// player asks about it: Save writes it first, Discard drops it, Cancel keeps
// it and the player with it.
TEST_F(TeamWindowTest, AnotherPlayerWithAnEditPendingAsksSaveDiscardOrCancel) {
  struct Case {
    desk::Answer answer;
    std::uint8_t capsWritten;   // of Ekberg, in the file afterwards
    const char* lastNameShown;  // in the player frame afterwards
    bool stillPending;
  };
  // Cancel leaves an edit pending, and the next choice of a team would ask about it. The block at
  // the end of the loop writes it, so no case hands an edit on to the next.
  for (const Case& asked : {
           Case{desk::Answer::Save, 99, "Ekbom", false},
           Case{desk::Answer::Discard, 3, "Ekbom", false},
           Case{desk::Answer::Cancel, 3, "Ekberg", true},
       }) {
    SCOPED_TRACE(static_cast<int>(asked.answer));
    fixtures::WritePlayerFile("pldata1.db1", Players1());
    if (!window) OpenTeamWindow();
    // Lists the roster from the rewritten file and drops the last choice, so that every case
    // starts with Ekberg at 3 caps and nothing pending.
    ClickTeam("Brannvik");
    ClickPlayer("Ekberg, Per");
    EXPECT_FALSE(window->isWindowModified());
    Type(Box("txtCaps"), "99");
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_TRUE(window->windowTitle().endsWith("[*]"));

    dialogs.ClearCalls();
    dialogs.AnswerButton(asked.answer);
    ClickPlayer("Ekbom, Ola");
    ASSERT_FALSE(dialogs.Calls().empty());
    EXPECT_EQ(dialogs.Calls()[0].kind, DialogCall::Kind::AskSaveDiscardCancel);
    EXPECT_EQ(dialogs.Calls()[0].title, "Unsaved Edit");
    EXPECT_EQ(dialogs.Calls()[0].text,
              "The edit of Per Ekberg is not written to the file yet.\rSave it before going on?");
    EXPECT_EQ(fixtures::PlayerAt(File("pldata1.db1"), 1).Caps(), asked.capsWritten);
    EXPECT_EQ(Text("lblLastName"), asked.lastNameShown);
    EXPECT_EQ(window->isWindowModified(), asked.stillPending);
    EXPECT_EQ(Action("mnyConfirm")->isEnabled(), asked.stillPending);
    // On Cancel the roster has to move its mark back to Ekberg. Otherwise the list would point to
    // Ekbom while the frame and the pending edit belong to someone else.
    EXPECT_EQ(Roster()->ChosenText(),
              asked.stillPending ? QString("Ekberg, Per") : QString("Ekbom, Ola"));
    if (asked.stillPending) {
      // Kept: Confirm Edit writes it into the player still shown.
      Action("mnyConfirm")->trigger();
      EXPECT_EQ(fixtures::PlayerAt(File("pldata1.db1"), 1).Caps(), 99);
      EXPECT_FALSE(window->isWindowModified());
    }
  }
}

// Another team, the window's close control and its Back items ask too; with
// nothing pending nothing is asked.
TEST_F(TeamWindowTest, AnotherTeamOrClosingWithAnEditPendingAsksFirst) {
  OpenTeamWindow();
  ClickTeam("Brannvik");
  ClickPlayer("Dahl, Lars");
  Type(Box("txtGoals"), "12");

  dialogs.AnswerButton(desk::Answer::Cancel);
  ClickTeam("Ashby Rovers");
  // The combo box has already taken the new entry when the question comes, so Cancel has to set
  // the text back as well as keep the roster and the edit.
  EXPECT_EQ(Teams()->currentText(), "Brannvik");
  EXPECT_EQ(Entries(Roster()).size(), 4);
  EXPECT_TRUE(window->isWindowModified());

  dialogs.AnswerButton(desk::Answer::Cancel);
  // close returns false when the window refuses its close event, so the same question guards the
  // close control. The Back item is stopped in the same way on the next try.
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  dialogs.AnswerButton(desk::Answer::Cancel);
  Action("mnyFileBackToMain")->trigger();
  EXPECT_EQ(app.Team(), window.data());

  dialogs.AnswerButton(desk::Answer::Save);
  window->close();
  EXPECT_EQ(app.Team(), nullptr);
  // Save writes into Dahl's record in the second file before the window goes. The first record of
  // pldata1.db1 is checked as well, since the attempted change was to its club.
  EXPECT_EQ(fixtures::PlayerAt(File("pldata2.db1"), 1).Goals(), 12);
  EXPECT_EQ(fixtures::PlayerAt(File("pldata1.db1"), 0), Players1()[0]);

  // Nothing pending: Back and a new team ask nothing.
  dialogs.ClearCalls();
  OpenTeamWindow();
  ClickTeam("Brannvik");
  ClickPlayer("Dahl, Lars");
  ClickTeam("Ashby Rovers");
  Action("mnyFileBackToMain")->trigger();
  // None of the queued answers is left over, so each of them met a question. An answer left in the
  // queue would go to a later question and hide its absence.
  EXPECT_EQ(dialogs.UnusedAnswers(), 0u);
  for (const DialogCall& call : dialogs.Calls()) {
    EXPECT_NE(call.kind, DialogCall::Kind::AskSaveDiscardCancel);
  }
}

TEST_F(TeamWindowTest, QuitWithAnEditPendingAsksFirst) {
  OpenTeamWindow();
  ClickTeam("Brannvik");
  ClickPlayer("Dahl, Lars");
  Type(Box("txtGoals"), "12");
  dialogs.AnswerButton(desk::Answer::Cancel);
  Item("mnyFileQuit")->trigger();
  // Cancel stops the whole application from quitting, not just this window from closing. The edit
  // stays pending, so the second attempt asks again and gets Discard.
  EXPECT_FALSE(app.IsQuitting());
  EXPECT_TRUE(window->isVisible());
  dialogs.AnswerButton(desk::Answer::Discard);
  Item("mnyFileQuit")->trigger();
  EXPECT_TRUE(app.IsQuitting());
  EXPECT_EQ(fixtures::PlayerAt(File("pldata2.db1"), 1), Players2()[1]);
}

TEST_F(TeamWindowTest, ConfirmTellsWhenTheRecordIsGone) {
  OpenTeamWindow();
  ClickTeam("Brannvik");
  ClickPlayer("Ekstrom, Nils");
  Type(Box("txtCaps"), "8");
  // The file was shortened since the lookup: record 4 is a part-record now.
  std::vector<gamedb::PlayerRecord> shorter = Players1();
  shorter.pop_back();
  // Four whole records are followed by 100 bytes, less than the 193 of a record. The file
  // therefore reaches past the start of record 4 without holding all of it, which a check of the
  // start position alone would miss.
  fixtures::WritePlayerFile("pldata1.db1", shorter, 100);
  const Bytes before = File("pldata1.db1");

  Action("mnyConfirm")->trigger();
  EXPECT_EQ(File("pldata1.db1"), before);
  ASSERT_EQ(Told().size(), 1u);
  EXPECT_EQ(Told()[0].title, "Edit not saved");
  EXPECT_EQ(Told()[0].text, "The player's record is no longer in its file.\rNothing was written.");
  // The edit is given up after the failure, not kept for another try, and the ways out of the
  // window work again.
  EXPECT_FALSE(Action("mnyConfirm")->isEnabled());
  EXPECT_TRUE(PlayerOrTeam()->isEnabled());
  EXPECT_TRUE(Action("mnyFileBackToMain")->isEnabled());
}

TEST_F(TeamWindowTest, ConfirmWritesNothingIntoARecordChangedSinceItWasShown) {
  // Keeps the first and last name, so a comparison of names alone would take this for the same
  // record. In the other two changes the club stays and the name differs.
  gamedb::PlayerRecord otherClub = Players1()[4];
  otherClub.Put(player::Club, "Gais");
  const std::pair<const char*, gamedb::PlayerRecord> changes[] = {
      {"moved to another club by another program", otherClub},
      {"another player in his place", Footballer("Sven", "Lind", "Brannvik")},
      {"renamed by another program", Footballer("Nils", "Ekstrand", "Brannvik")},
  };
  OpenTeamWindow();
  for (const auto& [change, now] : changes) {
    SCOPED_TRACE(change);
    fixtures::WritePlayerFile("pldata1.db1", Players1());
    // Follows a refused edit from the second round on. The refusal dropped that edit, which is why
    // this choice can go ahead without a question about saving.
    ClickTeam("Brannvik");
    ClickPlayer("Ekstrom, Nils");
    Type(Box("txtCaps"), "8");
    std::vector<gamedb::PlayerRecord> changed = Players1();
    changed[4] = now;
    fixtures::WritePlayerFile("pldata1.db1", changed);
    const Bytes before = File("pldata1.db1");
    dialogs.ClearCalls();

    Action("mnyConfirm")->trigger();
    EXPECT_EQ(File("pldata1.db1"), before);
    ASSERT_EQ(Told().size(), 1u);
    EXPECT_EQ(Told()[0].title, "Edit not saved");
    EXPECT_EQ(Told()[0].text,
              "This player's record has changed since the roster was listed.\r"
              "Nothing was written.");
    EXPECT_FALSE(Action("mnyConfirm")->isEnabled());
    EXPECT_TRUE(Action("mnyFileBackToMain")->isEnabled());
    EXPECT_FALSE(Child<QLabel>(window, "lblTom")->isVisible());
  }
}

TEST_F(TeamWindowTest, AfterSetPathTheWindowReadsAndWritesWhereItsPlayersCameFrom) {
  // Another game folder whose pldata1.db1 holds other players at the same
  // places.
  const std::filesystem::path other = folder.Path() / "other";
  std::filesystem::create_directory(other);
  fixtures::WriteTeamFile(other / gamedb::TeamFileName, {});
  // Five equal players, so that each position valid in the first folder is valid here too. Reading
  // from the wrong folder would find Bo Ek rather than fail for lack of a record.
  fixtures::WritePlayerFile(other / "pldata1.db1",
                            std::vector<gamedb::PlayerRecord>(5, Footballer("Bo", "Ek", "Dale")));
  fixtures::WritePlayerFile(other / "pldata2.db1", {});
  const Bytes otherBefore = fixtures::ReadBytes(other / "pldata1.db1");
  const std::filesystem::path home = folder.Path() / "pldata1.db1";
  OpenTeamWindow();
  // Done before the path changes: the roster is listed from the first folder, and its lines have
  // to keep pointing there.
  ClickTeam("Brannvik");

  dialogs.AnswerText(QString::fromStdString(other.string()));
  Item("mnyFileSetPath")->trigger();
  // Set Path moves the process's current directory, so from here on a bare file name means the
  // other folder. The checks below use full paths for that reason.
  ASSERT_EQ(std::filesystem::current_path(), other);
  ClickPlayer("Ekberg, Per");
  EXPECT_EQ(Text("lblFirstName"), "Per");
  Type(Box("txtCaps"), "8");
  Action("mnyConfirm")->trigger();

  EXPECT_TRUE(Told().empty());
  EXPECT_EQ(fixtures::ReadBytes(other / "pldata1.db1"), otherBefore);
  EXPECT_EQ(fixtures::PlayerAt(fixtures::ReadBytes(home), 1).Caps(), 8);
}

TEST_F(TeamWindowTest, TheRosterLinesFollowTheUsersOwnEditHereAndInTheTradeWindow) {
  pelorin_test::ClickEntry(ToList(), "England");
  QTest::mouseClick(TradeButton(), Qt::LeftButton);
  pelorin::TradeWindow* trade = app.Trade();
  ASSERT_NE(trade, nullptr);
  window_driver::DoubleClickEntry(Child<desk::ListBox>(trade, "lstClubs"), "Brannvik");
  desk::ListBox* tradePlayers = Child<desk::ListBox>(trade, "lstPlayers");
  window_driver::ClickEntry(tradePlayers, "Ekberg, Per");
  // Opens the team window from the trade window, which stays alive with Ekberg chosen in its list.
  // Both windows now refer to the same record.
  Child<QAction>(trade, "mnyModeView")->trigger();
  window = app.Team();
  ASSERT_TRUE(window && window->isVisible());
  ClickTeam("Brannvik");
  ClickPlayer("Ekberg, Per");

  dialogs.AnswerText("Ekholm");
  QTest::mouseDClick(Child<QLabel>(window, "lblLastName"), Qt::LeftButton);
  Action("mnyConfirm")->trigger();
  // Finds the line under its new name without choosing the team again. It must also load without
  // the out-of-date message, so the line has to be compared with the name just written.
  ClickPlayer("Ekholm, Per");

  EXPECT_TRUE(Told().empty());
  EXPECT_EQ(Text("lblLastName"), "Ekholm");
  EXPECT_TRUE(Entries(tradePlayers).contains("Ekholm, Per"));
  EXPECT_EQ(Child<QLabel>(trade, "lblPlayerName")->text(), "Ekholm");

  // The trade window's chosen player is the edited record: the move finds
  // him as shown.
  Action("mnyFileBackToTrade")->trigger();
  window_driver::ClickEntry(Child<desk::ListBox>(trade, "lstClubs2"), "Dale");
  QTest::mouseClick(Child<QPushButton>(trade, "cmdMove"), Qt::LeftButton);
  ASSERT_EQ(Told().size(), 1u);
  EXPECT_EQ(Told()[0].text, "Player has been moved!");
  // The move changes the club inside the record and leaves the player at place 1. The new last
  // name is still there, so the trade window did not write back an older copy of him.
  const gamedb::PlayerRecord moved = fixtures::PlayerAt(File("pldata1.db1"), 1);
  EXPECT_EQ(gamedb::VisibleText(moved.LastName()), "Ekholm");
  EXPECT_EQ(gamedb::VisibleText(moved.Club()), "Dale");
}

TEST_F(TeamWindowTest, BackToMainMenuClosesTheTradeAndTeamWindows) {
  // The team window is opened first because the main menu hides once the trade window appears.
  // With both open, the one Back item has to close both.
  Item("mnyFileViewTeam")->trigger();
  pelorin_test::ClickEntry(ToList(), "England");
  QTest::mouseClick(TradeButton(), Qt::LeftButton);
  ASSERT_NE(app.Trade(), nullptr);
  ASSERT_FALSE(Menu()->isVisible());
  window = app.Team();
  ASSERT_NE(window, nullptr);

  Action("mnyFileBackToMain")->trigger();
  EXPECT_TRUE(Menu()->isVisible());
  EXPECT_EQ(app.Trade(), nullptr);
  EXPECT_EQ(app.Team(), nullptr);
  // app gives the window up at once, but its deletion waits for the event loop. Running the
  // waiting deletions here is what makes the QPointer null.
  pelorin_test::FlushDeletes();
  EXPECT_TRUE(window.isNull());
}

TEST_F(TeamWindowTest, BackToTradeMenuShowsTheTradeWindowOrCreatesIt) {
  OpenTeamWindow();
  Action("mnyFileBackToTrade")->trigger();
  pelorin::TradeWindow* trade = app.Trade();
  ASSERT_NE(trade, nullptr);
  EXPECT_TRUE(trade->isVisible());
  EXPECT_EQ(app.Team(), nullptr);

  // Shown again as it was when the team window came from it.
  trade->hide();
  OpenTeamWindow();
  Action("mnyFileBackToTrade")->trigger();
  // The same pointer shows that the hidden trade window is brought back with its state rather than
  // replaced by a new one.
  EXPECT_EQ(app.Trade(), trade);
  EXPECT_TRUE(trade->isVisible());
  EXPECT_EQ(app.Team(), nullptr);
}

TEST_F(TeamWindowTest, AChoiceMadeDuringAYieldIsTheOneShown) {
  OpenTeamWindow();
  // Sets the starting point for the keys: from entry 0 the first Down gives Brannvik at 1 and the
  // nested one Ashby Rovers at 2.
  Teams()->setCurrentIndex(0);
  Teams()->setFocus();
  // Brannvik is chosen; while it yields before its roster, Ashby Rovers.
  QTimer::singleShot(0, window, [this] { QTest::keyClick(Teams(), Qt::Key_Down); });
  QTest::keyClick(Teams(), Qt::Key_Down);
  EXPECT_EQ(Text("lblTeam_Name"), "Ashby Rovers");
  EXPECT_EQ(Entries(Roster()), QStringList{"Berg, Ulf"});

  ClickTeam("Brannvik");
  // The same nesting for players: Dahl is picked while Ekbom is still being shown. CurrentPlayer
  // is checked too, since a label for Dahl with Ekbom's position behind it would send an edit to
  // the wrong record.
  QTimer::singleShot(0, window, [this] { ClickPlayer("Dahl, Lars"); });
  ClickPlayer("Ekbom, Ola");
  EXPECT_EQ(Text("lblLastName"), "Dahl");
  ASSERT_TRUE(window->CurrentPlayer());
  EXPECT_EQ(window->CurrentPlayer()->file, "pldata2.db1");
}

TEST_F(TeamWindowTest, ClosedWhileListingTheTeamsItStopsAndNeverShows) {
  // Runs while the triggered item is still listing the teams. At that point app already knows the
  // window although it is not shown yet, so it can be fetched and closed from inside its own
  // opening.
  QTimer::singleShot(0, &app, [this] {
    ASSERT_NE(app.Team(), nullptr);
    window = app.Team();
    app.CloseTeamWindow();
  });
  Item("mnyFileViewTeam")->trigger();
  EXPECT_EQ(app.Team(), nullptr);
  // Closing must leave the object alive until the interrupted listing has returned through it. The
  // deletion is carried out here, after the trigger is over.
  pelorin_test::FlushDeletes();
  EXPECT_TRUE(window.isNull());
  EXPECT_TRUE(Menu()->isVisible());
}

TEST_F(TeamWindowTest, AboutShowsTheAboutBox) {
  OpenTeamWindow();
  Action("mnyfrmTreAbout")->trigger();
  EXPECT_TRUE(app.About()->isVisible());
  // The about box opens beside the team window, which stays visible, and trigger returns without
  // waiting for the box to be closed.
  EXPECT_TRUE(window->isVisible());
}

}  // namespace
