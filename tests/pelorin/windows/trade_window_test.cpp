// SPDX-License-Identifier: GPL-3.0-or-later
// The trade window over small game files: its club lists, the roster load,
// the move, Update Page, the Confirm rules and leaving the window while it
// works, driven by mouse and keyboard. Every move is checked byte by byte.
#include "trade_window.h"

#include <QAbstractItemModel>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <filesystem>

#include "about_box.h"
#include "desk.h"
#include "layout.h"
#include "main_menu_driver.h"
#include "team_window.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::Player;
using fixtures::Team;
using gamedb::PlayerRecord;
using gamedb::TeamRecord;
using pelorin_test::Child;
using window_driver::ClickRow;
using window_driver::DoubleClickEntry;
using pelorin_test::ClickEntry;
using pelorin_test::Entries;

using layout::PlayerClubOffset;
using layout::PlayerClubWidth;
using layout::PlayerHeader;
using layout::PlayerSize;

// The source is UTF-8, so expected screen texts with letters such as ö pass through here. Record
// bytes are written with Windows-1252 escapes instead: "Malm\xF6" in a team record is expected on
// screen as Utf8("Malmö").
QString Utf8(const char* text) { return QString::fromUtf8(text); }

// Builds the team with an empty short name, then puts the given bytes into that field as they are,
// so a case can hold a leading space or embedded NULs. A text with NULs must come with its length,
// as std::string("\0\0\0\0\0Dov", 8) does; a plain literal would end at its first NUL.
TeamRecord TeamWithRawShortName(std::string_view teamName, std::string_view rawShortName,
                                std::string_view nation) {
  TeamRecord team = Team(teamName, "", nation);
  fixtures::SetRaw(team, gamedb::team_field::ShortName, rawShortName);
  return team;
}

// The same for Nation. The raw bytes matter where a compared prefix reaches past the country's
// last letter: "Italy " with its space and a NUL-filled "Italy" differ in the sixth character.
TeamRecord TeamWithRawNation(std::string_view teamName, std::string_view shortName,
                             std::string_view rawNation) {
  TeamRecord team = Team(teamName, shortName, "");
  fixtures::SetRaw(team, gamedb::team_field::Nation, rawNation);
  return team;
}

// The same for a player's Club, here to store a club filled up with spaces. A move back to that
// very club then still changes bytes in the file.
PlayerRecord PlayerWithRawClub(std::string_view firstName, std::string_view lastName,
                               std::string_view rawClub) {
  PlayerRecord player = Player(firstName, lastName, "");
  fixtures::SetRaw(player, gamedb::player_field::Club, rawClub);
  return player;
}

// The two files differ exactly in the Club field of record `index`, which
// now holds the club NUL-filled.
void ExpectOnlyClubRewritten(const Bytes& before, const Bytes& after, std::size_t index,
                             std::string_view club) {
  // Records have a fixed size after the header and are counted from 0, so record 1 starts one
  // PlayerSize past the header. The allowed range is the Club field of that one record.
  const std::size_t first = PlayerHeader + index * PlayerSize + PlayerClubOffset;
  // This loop also passes when the files do not differ at all. It proves that nothing else was
  // touched; the check of the field after it proves that the club was written.
  for (const std::size_t offset : fixtures::DifferingOffsets(before, after)) {
    EXPECT_TRUE(offset >= first && offset < first + PlayerClubWidth) << "byte " << offset;
  }
  // The whole width is compared, so letters left over from a longer club would show. Writing
  // "Wigan" over "Burnley" without the fill would leave "Wiganey".
  EXPECT_EQ(fixtures::PlayerAt(after, index).Club(), gamedb::NulPadded(club, PlayerClubWidth));
}

// Holds the trade window and the gestures the tests share. Files are written first, then Open runs
// the window load, then a roster is loaded and moved from. The controls are looked up by object
// name at each use and not kept, so the helpers need a live window.
class TradeWindowTest : public pelorin_test::MainMenuTest {
 protected:
  // Opens the trade window as Trade does, with the countries in AppState.
  void Open(std::string_view from, std::string_view to) {
    // Both countries must be in the state before the load starts, because the club lists are
    // chosen by them. The padding makes a short name go on with spaces where more characters are
    // compared than it has letters.
    app.State().fromCountry = gamedb::SpacePadded(from, 35);
    app.State().toCountry = gamedb::SpacePadded(to, 35);
    // The load is over when this call returns, but it lets events run on the way. A zero timer
    // started before Open therefore fires in the middle of the load, which several tests use.
    app.LoadTradeWindow();
    window = app.Trade();
    ASSERT_TRUE(window);
  }

  // Replaces both player files whole. A test may pass an empty list for a file it doesn't need,
  // and a later call to the fixture's writer can change one file behind an open window.
  void WritePlayers(const std::vector<PlayerRecord>& first,
                    const std::vector<PlayerRecord>& second) {
    fixtures::WritePlayerFile(folder.Path() / gamedb::PlayerFile1, first);
    fixtures::WritePlayerFile(folder.Path() / gamedb::PlayerFile2, second);
  }
  // Reads the file from the test's own folder by its full path, so the result does not depend on
  // the working directory. Tests take such a copy before the action and compare it with a second
  // one afterwards.
  [[nodiscard]] Bytes File(const char* name) const {
    return fixtures::ReadBytes(folder.Path() / name);
  }

  [[nodiscard]] desk::ListBox* FromClubs() const {
    return Child<desk::ListBox>(window, "lstClubs");
  }
  [[nodiscard]] desk::ListBox* ToClubs() const { return Child<desk::ListBox>(window, "lstClubs2"); }
  [[nodiscard]] desk::ListBox* Players() const {
    return Child<desk::ListBox>(window, "lstPlayers");
  }
  [[nodiscard]] desk::Label* Text(const char* name) const {
    return Child<desk::Label>(window, name);
  }
  [[nodiscard]] QPushButton* ConfirmButton() const { return Child<QPushButton>(window, "cmdMove"); }
  [[nodiscard]] QAction* Action(const char* name) const { return Child<QAction>(window, name); }

  // A double click on the club loads its roster, and the load has ended when this returns.
  // Anything that is to watch the load must be connected before the call.
  void LoadRoster(const QString& club) { DoubleClickEntry(FromClubs(), club); }
  // A real mouse click and not a direct call of the slot: a disabled button ignores it. Tests also
  // use it with Confirm off, to show that nothing happens then.
  void Confirm() { QTest::mouseClick(ConfirmButton(), Qt::LeftButton); }
  // Needs a roster already listed. The row counts from 0 in the players list, while the TO club is
  // found by the text its list shows, which may be the short name or the full one.
  void Move(int row, const QString& toClub) {
    ClickRow(Players(), row);
    ClickEntry(ToClubs(), toClub);
    Confirm();
  }

  // Counts the dialogs since the record was last cleared, so a test that caused one earlier must
  // call ClearCalls before the move. The size is asserted first because front() on an empty list
  // is undefined; a failure there ends this helper and not the calling test.
  void ExpectMovedMessage() const {
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    const fixtures::DialogCall& call = dialogs.Calls().front();
    EXPECT_EQ(call.kind, fixtures::DialogCall::Kind::Tell);
    EXPECT_EQ(call.text, "Player has been moved!");
    EXPECT_EQ(call.title, "Move Completed");
    EXPECT_EQ(call.icon, desk::MessageIcon::None);
  }


  // Becomes null by itself once the window is deleted. The tests that leave the window rely on
  // this to see that it is really gone and not just hidden.
  QPointer<pelorin::TradeWindow> window;
};

// ---------------------------------------------------------------------------
// The window as it opens.

TEST_F(TradeWindowTest, OpensWithItsControlsMenusAndColumns) {
  WriteTeams({Team("Arsenal FC", "Arsenal", "England")});
  Open("England", "England");

  EXPECT_EQ(window->objectName(), "frmTva");
  EXPECT_EQ(window->windowTitle(), "Trade Window - Choose Teams");
  EXPECT_TRUE(window->isVisible());
  // "Label8" is what the hidden lblTemp holds until a roster is listed; after that it holds the
  // last name of the last player listed.
  const std::vector<std::pair<const char*, const char*>> captions = {
      {"Label2", "Move Players"}, {"Label5", "Team From"},   {"Label6", "Team To"},
      {"Label1", "Move"},         {"Label3", "From"},        {"Label4", "To"},
      {"Label7", "Players"},      {"lblPlayerName", ""},     {"lblFromClub", ""},
      {"lblToClub", ""},          {"lblWorking", "WORKING"}, {"lblTemp", "Label8"}};
  for (const auto& [name, caption] : captions) EXPECT_EQ(Text(name)->text(), caption) << name;
  EXPECT_TRUE(Text("Label2")->font().bold());
  // The window load has ended by now, so its sign is hidden again.
  EXPECT_FALSE(Text("lblWorking")->isVisible());
  EXPECT_EQ(Text("lblWorking")->frameShape(), QFrame::Box);
  EXPECT_FALSE(Text("lblTemp")->isVisible());
  EXPECT_EQ(FromClubs()->accessibleName(), "Team From");
  EXPECT_EQ(ToClubs()->accessibleName(), "Team To");
  EXPECT_EQ(Players()->accessibleName(), "Players");
  EXPECT_TRUE(FromClubs()->isEnabled());
  EXPECT_EQ(ConfirmButton()->text(), "Confirm");
  // Nothing is chosen yet: Confirm needs a player and a TO club.
  EXPECT_FALSE(ConfirmButton()->isEnabled());

  // Three columns: the club lists, the sentence of the move, the players.
  const auto x = [this](QWidget* w) { return w->mapTo(window, QPoint(0, 0)).x(); };
  // Like x, this gives a place in the window's own coordinates. The controls may sit in different
  // parent widgets, whose own positions could not be compared with one another.
  const auto y = [this](QWidget* w) { return w->mapTo(window, QPoint(0, 0)).y(); };
  EXPECT_LT(y(Text("Label2")), y(FromClubs()));
  EXPECT_LT(y(FromClubs()), y(ToClubs()));
  EXPECT_LT(x(FromClubs()) + FromClubs()->width(), x(Text("lblPlayerName")));
  EXPECT_LT(x(Text("lblToClub")) + Text("lblToClub")->width(), x(Players()));
  EXPECT_LT(y(Players()), y(ConfirmButton()));

  // One row for each menu entry, with the menu it belongs to, so that an action created but put in
  // the wrong menu is noticed. An empty shortcut means that the entry must have none.
  struct Item {
    const char* menu;
    const char* menuCaption;
    const char* name;
    const char* caption;
    QKeySequence shortcut;
    bool enabled;
  };
  const std::vector<Item> items = {
      {"mnyfrmTvaFile", "&File", "mnyfrmTvaFileUpdate", "&Update Page", QKeySequence(Qt::Key_F1),
       true},
      {"mnyfrmTvaFile", "&File", "mnyfrmTvaFileSave", "&Save Current Rosters",
       QKeySequence(Qt::Key_F2), false},
      {"mnyfrmTvaFile", "&File", "mnyfrmTvaUndo", "U&ndo Last Change",
       QKeySequence(Qt::CTRL | Qt::Key_Z), true},
      {"mnyfrmTvaFile", "&File", "mnyfrm2FileBack", "&Back To Main Menu", {}, true},
      {"mnyfrmTvaMode", "&Mode", "mnyMovePlayers", "M&ove", {}, true},
      {"mnyfrmTvaMode", "&Mode", "mnyModeView", "&View Teams", {}, true},
      {"mnyfrmTvaMode", "&Mode", "mnyfrmTvaCuntryPlayers", "View &Country's Players", {}, false},
      {"mnyfrmTvaOther", "&Other Stuff", "mnyfrmTvaAbout", "&About", {}, true},
  };
  // Finds the menu and the action separately by object name and then asks whether the one holds
  // the other. The captions are compared with their ampersands, so the access keys are checked as
  // well.
  for (const Item& item : items) {
    QMenu* menu = Child<QMenu>(window, item.menu);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), item.menuCaption);
    QAction* action = Action(item.name);
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(menu->actions().contains(action)) << item.name;
    EXPECT_EQ(action->text(), item.caption);
    EXPECT_EQ(action->shortcut(), item.shortcut) << item.name;
    EXPECT_EQ(action->isEnabled(), item.enabled) << item.name;
  }
  // A separator counts as an action of its menu, so index 3 is the fourth line of File.
  EXPECT_TRUE(Child<QMenu>(window, "mnyfrmTvaFile")->actions().at(3)->isSeparator());

  // M&ove shows a check mark that choosing it does not take away.
  QAction* moveMode = Action("mnyMovePlayers");
  // A checkable action normally flips when it is triggered. Triggering it while checked is thus
  // the case that would lose the mark.
  EXPECT_TRUE(moveMode->isChecked());
  moveMode->trigger();
  EXPECT_TRUE(moveMode->isChecked());
  EXPECT_TRUE(dialogs.Calls().empty());
}

// One team file read for both lists. The same record may be shown differently on the two sides, or
// on one side alone, so each side has its own expected clubs.
struct ClubListCase {
  const char* name;
  const char* from;
  const char* to;
  std::vector<TeamRecord> teams;
  QStringList fromClubs;  // in any order
  QStringList toClubs;
};

// GoogleTest finds this overload through the type's namespace. Without it a failing case would be
// printed as the raw bytes of the struct.
void PrintTo(const ClubListCase& c, std::ostream* out) { *out << c.name; }

class ClubLists : public TradeWindowTest, public ::testing::WithParamInterface<ClubListCase> {};

// In the first case the Nation "Engl" agrees with England over the four characters of the FROM
// side but not over the five of the TO side, so Exeter is expected in the first list alone.
// "Fulham" followed by a NUL and "XYZ" shows just the text before the NUL.
TEST_P(ClubLists, ShowTheClubsOfEachCountryByTheirOwnRules) {
  const ClubListCase& c = GetParam();
  WriteTeams(c.teams);
  Open(c.from, c.to);

  QStringList fromClubs = Entries(FromClubs());
  QStringList toClubs = Entries(ToClubs());
  // The order of the clubs is not part of what is checked, so both sides are sorted. Sorting keeps
  // duplicates, so a club listed twice would still fail.
  fromClubs.sort();
  toClubs.sort();
  QStringList expectedFrom = c.fromClubs;
  QStringList expectedTo = c.toClubs;
  expectedFrom.sort();
  expectedTo.sort();
  EXPECT_EQ(fromClubs, expectedFrom);
  EXPECT_EQ(toClubs, expectedTo);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClubLists,
    ::testing::Values(
        // One country on both sides: Nation over 4 characters for FROM, over
        // 5 for TO; a leading space blanks a short name only in the FROM list;
        // five leading NULs blank it in both.
        ClubListCase{
            "same_country_both_sides",
            "England",
            "England",
            {Team("Arsenal FC", "Arsenal", "England"),
             TeamWithRawShortName("Bury Town", " Bury T", "England"),
             Team("Chester City", "", "England"),
             TeamWithRawShortName("Dover Athletic", std::string("\0\0\0\0\0Dov", 8), "England"),
             Team("Exeter City", "Exeter", "Engl"),
             TeamWithRawShortName("Fulham FC", std::string("Fulham\0XYZ", 10), "England"),
             Team("Celtic FC", "Celtic", "Scotland")},
            {"Arsenal", "Bury Town", "Chester City", "Dover Athletic", "Exeter", "Fulham"},
            {"Arsenal", " Bury T", "Chester City", "Dover Athletic", "Fulham"}},
        // Spain gives 6: the sixth character of "Italy" compared is the space
        // after it, which a NUL-filled Nation does not hold; five NULs no
        // longer blank a short name.
        ClubListCase{"six_characters_for_spain",
                     "Spain",
                     "Italy",
                     {Team("Real Madrid CF", "Real Madrid", "Spain"),
                      TeamWithRawShortName("Sevilla FC", " Sevilla", "Spain"),
                      Team("Juventus", "Juve", "Italy"),
                      TeamWithRawNation("Lazio Roma", "Lazio", "Italy     "),
                      [] {
                        // Built in a lambda called on the spot because two fields need raw bytes
                        // and the helper sets one. The space after "Italy" makes Nation agree over
                        // all six characters.
                        TeamRecord napoli = TeamWithRawNation("Napoli", "", "Italy ");
                        // With six characters compared, five NULs and an "N" are not blank, so the
                        // short name is used and not the full one. Its text ends at the first NUL,
                        // which gives the empty entry expected in the TO list.
                        fixtures::SetRaw(napoli, gamedb::team_field::ShortName,
                                         std::string("\0\0\0\0\0N", 6));
                        return napoli;
                      }(),
                      [] {
                        TeamRecord roma = TeamWithRawNation("AS Roma", "", "Italy ");
                        // Six NULs do fill the compared length, so this short name counts as blank
                        // in spite of the "R" after them, and the club is listed as "AS Roma".
                        fixtures::SetRaw(roma, gamedb::team_field::ShortName,
                                         std::string("\0\0\0\0\0\0R", 7));
                        return roma;
                      }()},
                     {"Real Madrid", "Sevilla FC"},
                     {"Lazio", "", "AS Roma"}},
        // A three-letter FROM country brings the space after it into the
        // four characters compared.
        ClubListCase{
            "country_shorter_than_compared",
            "Wal",
            "Wales",
            {TeamWithRawNation("Wal Rovers", "Rovers", "Wal "), Team("Wal United", "United", "Wal"),
             Team("Cardiff City", "Cardiff", "Wales")},
            {"Rovers"},
            {"Cardiff"}},
        // Names are Windows-1252.
        ClubListCase{
            "windows_1252",
            "Sverige",
            "Sverige",
            {Team("Malm\xF6 FF", "Malm\xF6", "Sverige"), Team("\xD6rgryte IS", "", "Sverige")},
            {Utf8("Malmö"), Utf8("Örgryte IS")},
            {Utf8("Malmö"), Utf8("Örgryte IS")}}),
    [](const ::testing::TestParamInfo<ClubListCase>& param) { return param.param.name; });

TEST_F(TradeWindowTest, TheLoadShowsWorkingAndKeepsTheFromListDisabledUntilItEnds) {
  WriteTeams({Team("Arsenal FC", "Arsenal", "England"), Team("Bury FC", "Bury", "England")});
  // Seen at the first club listed, while the scan runs.
  std::optional<std::pair<bool, bool>> seen;
  // The list does not exist before LoadTradeWindow creates it, so the connection is made from a
  // timer that fires at the load's first yield, before a club is listed. The fixture's window is
  // still unset then, hence app.Trade().
  QTimer::singleShot(0, [&] {
    desk::ListBox* clubs = Child<desk::ListBox>(app.Trade(), "lstClubs");
    QObject::connect(clubs->model(), &QAbstractItemModel::rowsInserted, clubs, [&, clubs] {
      // Every club inserted comes through here; keeping the first sighting makes sure the state is
      // the one during the scan and not the one near its end.
      if (!seen) {
        seen = {clubs->isEnabled(), Child<desk::Label>(app.Trade(), "lblWorking")->isVisible()};
      }
    });
  });
  Open("England", "England");

  ASSERT_TRUE(seen);
  EXPECT_FALSE(seen->first);
  EXPECT_TRUE(seen->second);
  EXPECT_TRUE(FromClubs()->isEnabled());
  EXPECT_FALSE(Text("lblWorking")->isVisible());
  // The load leaves the number of characters it compared in the state. England gives 5, where the
  // Spain case above compares six.
  EXPECT_EQ(app.State().prefixLength, 5);
}

// ---------------------------------------------------------------------------
// The roster load.

struct RosterCase {
  const char* name;
  const char* country;
  bool byKeyboard;
  // The exact order of the lines. England lists the first file's players before the second's,
  // Norway the other way round; within a file the records keep their order.
  QStringList players;
  const char* firstFile;
  // The last name on the last line, in UTF-8: "Müller" for England's order and "Cole" for
  // Norway's, from the same files.
  const char* lastListed;
};

void PrintTo(const RosterCase& c, std::ostream* out) { *out << c.name; }

class RosterLoad : public TradeWindowTest, public ::testing::WithParamInterface<RosterCase> {};

// The club is matched by its beginning and with regard to case. For "Bury" the player at "Bury
// Town" is listed, while those at "Burnley" and "bury" are not. Four of the six players remain,
// whatever the country, and only their order changes.
TEST_P(RosterLoad, ListsTheClubsPlayersFromBothFilesInTheCountrysOrder) {
  const RosterCase& c = GetParam();
  WriteTeams({Team("Arsenal FC", "Arsenal", c.country), Team("Bury FC", "Bury", c.country)});
  WritePlayers({Player("Alan", "Ames", "Bury"), Player("Bob", "Bell", "Burnley"),
                Player("Carl", "Cole", "Bury Town"), Player("Dan", "Dyer", "bury")},
               {Player("Erik", "Eng", "Bury"), Player("J\xFCrgen", "M\xFCller", "Bury")});
  // Listing must only read. Both files are compared with these copies at the end.
  const Bytes before1 = File(gamedb::PlayerFile1);
  const Bytes before2 = File(gamedb::PlayerFile2);
  Open(c.country, c.country);

  std::optional<std::tuple<bool, bool, bool>> seen;  // at the first player listed
  // Connected before the roster is asked for, since the whole load runs inside the key press or
  // the double click below.
  QObject::connect(Players()->model(), &QAbstractItemModel::rowsInserted, window, [&] {
    if (!seen) {
      seen = {FromClubs()->isEnabled(), ConfirmButton()->isEnabled(),
              Text("lblWorking")->isVisible()};
    }
  });
  if (c.byKeyboard) {
    FromClubs()->setFocus();
    QTest::keyClick(FromClubs(), Qt::Key_Down);  // chooses the focused first line
    QTest::keyClick(FromClubs(), Qt::Key_Down);  // then Bury
    // Return on the current club must start the same load as a double click.
    QTest::keyClick(FromClubs(), Qt::Key_Return);
  } else {
    LoadRoster("Bury");
  }

  EXPECT_EQ(Entries(Players()), c.players);
  EXPECT_EQ(Text("lblFromClub")->text(), "Bury");
  EXPECT_EQ(Text("lblTemp")->text(), Utf8(c.lastListed));
  // The file read first is kept in the state, filled with spaces to 20 characters, so the
  // comparison needs the same fill.
  EXPECT_EQ(app.State().firstPlayerFile, gamedb::SpacePadded(c.firstFile, 20));
  ASSERT_TRUE(seen);
  // In order: the FROM list disabled, Confirm disabled, WORKING shown. The disabled list keeps a
  // second roster load from being started by the user inside the first.
  EXPECT_EQ(*seen, std::make_tuple(false, false, true));
  EXPECT_TRUE(FromClubs()->isEnabled());
  // Off until a player of this list is chosen.
  EXPECT_FALSE(ConfirmButton()->isEnabled());
  EXPECT_FALSE(Text("lblWorking")->isVisible());
  // Line k is roster entry k, with where it was read.
  ASSERT_EQ(window->Roster().size(), 4u);
  // A move goes by line number, so the list and the roster must agree line by line. The record is
  // read again from the file at the kept position and must equal the kept copy.
  for (std::size_t k = 0; k < 4; ++k) {
    const gamedb::PlayerRef& entry = window->Roster()[k];
    const Bytes file = File(entry.file.c_str());
    // Turns a file position back into a record number from 0: the first record's position gives 0,
    // and a position two record sizes further gives 2.
    const std::size_t index = static_cast<std::size_t>(
        (entry.position.value - gamedb::PlayerFirstPosition.value) / gamedb::PlayerRecordSize);
    EXPECT_EQ(fixtures::PlayerAt(file, index), entry.record);
    // Takes the text before the first comma, "Ames" out of "Ames, Alan". The record holds
    // Windows-1252 bytes, so its name is converted before the two are compared.
    EXPECT_EQ(Players()->EntryText(static_cast<int>(k)).section(',', 0, 0),
              desk::FromCp1252(gamedb::VisibleText(entry.record.LastName())));
  }
  EXPECT_EQ(File(gamedb::PlayerFile1), before1);
  EXPECT_EQ(File(gamedb::PlayerFile2), before2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RosterLoad,
    ::testing::Values(RosterCase{"england_by_mouse",
                                 "England",
                                 false,
                                 {"Ames, Alan", "Cole, Carl", "Eng, Erik", Utf8("Müller, Jürgen")},
                                 gamedb::PlayerFile1,
                                 "Müller"},
                      RosterCase{"norway_by_keyboard",
                                 "Norway",
                                 true,
                                 {"Eng, Erik", Utf8("Müller, Jürgen"), "Ames, Alan", "Cole, Carl"},
                                 gamedb::PlayerFile2,
                                 "Cole"}),
    [](const ::testing::TestParamInfo<RosterCase>& param) { return param.param.name; });

// ---------------------------------------------------------------------------
// The move.

struct MoveCase {
  const char* name;
  const char* country;
  std::vector<PlayerRecord> file1;
  std::vector<PlayerRecord> file2;
  // Both club names of a case are Windows-1252 bytes. They go into the team file as they are and
  // are converted when the lists are clicked.
  const char* fromClub;  // as the lists show it
  int line;              // of lstPlayers, from 0
  const char* toClub;
  const char* file;  // where the chosen player's record lies
  std::size_t index;
  const char* storedClub;  // the new Club as bytes
};

void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }

class Moves : public TradeWindowTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(Moves, RewriteTheClubOfExactlyTheChosenPlayer) {
  const MoveCase& c = GetParam();
  // The FROM club and Örgryte have no short name, so the lists show their full names. Wigan has
  // one and is listed by it, and the short name is what the move stores.
  WriteTeams({Team(c.fromClub, "", c.country), Team("Wigan Athletic", "Wigan", c.country),
              Team("\xD6rgryte IS", "", c.country)});
  WritePlayers(c.file1, c.file2);
  const Bytes before1 = File(gamedb::PlayerFile1);
  const Bytes before2 = File(gamedb::PlayerFile2);
  Open(c.country, c.country);

  LoadRoster(desk::FromCp1252(c.fromClub));
  Move(c.line, desk::FromCp1252(c.toClub));

  ExpectMovedMessage();
  // The file names are character pointers; one side is made a std::string so that the texts are
  // compared and not the addresses.
  const bool inFirst = std::string(c.file) == gamedb::PlayerFile1;
  ExpectOnlyClubRewritten(inFirst ? before1 : before2, File(c.file), c.index, c.storedClub);
  // The file the player is not in must stay the same down to the last byte.
  EXPECT_EQ(File(inFirst ? gamedb::PlayerFile2 : gamedb::PlayerFile1), inFirst ? before2 : before1);
  // A completed move empties the sentence and the players list, so the next move starts with a
  // fresh roster and cannot use a line number from the old one.
  for (const char* label : {"lblPlayerName", "lblFromClub", "lblToClub"}) {
    EXPECT_EQ(Text(label)->text(), "") << label;
  }
  EXPECT_EQ(Players()->count(), 0);
  EXPECT_FALSE(ConfirmButton()->isEnabled());
  EXPECT_FALSE(Text("lblWorking")->isVisible());
}

const std::vector<PlayerRecord> kBury = {Player("Alan", "Ames", "Bury"),
                                         Player("Carl", "Cole", "Bury")};
// The same last name and first names that agree over the length of the last
// listed last name ("Silva", 5): one record for the search, two for the user.
const std::vector<PlayerRecord> kSilvas = {Player("Robert", "Silva", "Bury"),
                                           Player("Roberto", "Silva", "Bury")};

INSTANTIATE_TEST_SUITE_P(
    Cases, Moves,
    ::testing::Values(MoveCase{"in_the_first_file",
                               "England",
                               kBury,
                               {Player("Erik", "Eng", "Bury")},
                               "Bury",
                               1,
                               "Wigan",
                               gamedb::PlayerFile1,
                               1,
                               "Wigan"},
                      MoveCase{"in_the_second_file",
                               "England",
                               kBury,
                               {Player("Erik", "Eng", "Bury")},
                               "Bury",
                               2,
                               "Wigan",
                               gamedb::PlayerFile2,
                               0,
                               "Wigan"},
                      MoveCase{"first_of_two_alike",
                               "England",
                               kSilvas,
                               {},
                               "Bury",
                               0,
                               "Wigan",
                               gamedb::PlayerFile1,
                               0,
                               "Wigan"},
                      MoveCase{"second_of_two_alike",
                               "England",
                               kSilvas,
                               {},
                               "Bury",
                               1,
                               "Wigan",
                               gamedb::PlayerFile1,
                               1,
                               "Wigan"},
                      // A club text shorter than the compared length, NUL-filled in the
                      // file: found at its kept position all the same.
                      MoveCase{"club_shorter_than_prefix",
                               "England",
                               {Player("Ann", "Bell", "Ilk")},
                               {},
                               "Ilk",
                               0,
                               "Wigan",
                               gamedb::PlayerFile1,
                               0,
                               "Wigan"},
                      // To the club he is with: the field comes back NUL-filled.
                      MoveCase{"to_his_own_club",
                               "England",
                               {PlayerWithRawClub("Ann", "Bell", "Bury   ")},
                               {},
                               "Bury",
                               0,
                               "Bury",
                               gamedb::PlayerFile1,
                               0,
                               "Bury"},
                      MoveCase{"windows_1252_names",
                               "Sverige",
                               {},
                               {Player("Bo", "Ohlsson", "Malm\xF6 FF")},
                               "Malm\xF6 FF",
                               0,
                               "\xD6rgryte IS",
                               gamedb::PlayerFile2,
                               0,
                               "\xD6rgryte IS"}),
    [](const ::testing::TestParamInfo<MoveCase>& param) { return param.param.name; });

// The one move that starts at the main menu, so the countries reach the window through the user's
// choice and not through Open. They also differ, which puts the two clubs in separate lists.
TEST_F(TradeWindowTest, TheRoadOfOneMoveFromTheMainMenu) {
  WriteTeams({fixtures::Country("England"), fixtures::Country("Scotland"),
              Team("Bury FC", "Bury", "England"), Team("Celtic FC", "Celtic", "Scotland")});
  WritePlayers({Player("Alan", "Ames", "Bury"), Player("Carl", "Cole", "Bury")},
               {Player("Erik", "Eng", "Bury")});
  const Bytes before1 = File(gamedb::PlayerFile1);
  const Bytes before2 = File(gamedb::PlayerFile2);
  LoadCountries();
  Choose("England", "Scotland");
  QTest::mouseClick(TradeButton(), Qt::LeftButton);
  // The click has run the whole window load by now. The fixture's pointer must be set by hand,
  // since Open was not used.
  window = app.Trade();
  ASSERT_TRUE(window);
  EXPECT_FALSE(Menu()->isVisible());

  LoadRoster("Bury");
  Move(1, "Celtic");

  ExpectMovedMessage();
  ExpectOnlyClubRewritten(before1, File(gamedb::PlayerFile1), 1, "Celtic");
  EXPECT_EQ(File(gamedb::PlayerFile2), before2);
}

TEST_F(TradeWindowTest, AfterSetPathTheMoveWritesWhereTheRosterCameFrom) {
  WriteTeams({Team("Bury FC", "Bury", "England"), Team("Wigan FC", "Wigan", "England")});
  WritePlayers({Player("Alan", "Ames", "Bury")}, {});
  // Another game folder with the same files.
  const fs::path other = folder.Path() / "other";
  fs::create_directory(other);
  // The copies make both folders hold a matching record at the same place. A write to the wrong
  // folder would therefore succeed without a message, and only comparing both files shows it.
  for (const char* name : {gamedb::TeamFileName, gamedb::PlayerFile1, gamedb::PlayerFile2}) {
    fs::copy_file(folder.Path() / name, other / name);
  }
  const Bytes before = File(gamedb::PlayerFile1);
  const Bytes otherBefore = fixtures::ReadBytes(other / gamedb::PlayerFile1);
  Open("England", "England");
  LoadRoster("Bury");

  // The answer must be waiting before the action is triggered, because the dialog asks for it
  // during the call.
  dialogs.AnswerText(QString::fromStdString(other.string()));
  Item("mnyFileSetPath")->trigger();
  // Set Path changes the working directory of the whole process. Without this check the test would
  // prove nothing if the change had not happened.
  ASSERT_EQ(fs::current_path(), other);
  // Drops the calls made by Set Path, since ExpectMovedMessage wants exactly one.
  dialogs.ClearCalls();
  Move(0, "Wigan");

  ExpectMovedMessage();
  ExpectOnlyClubRewritten(before, File(gamedb::PlayerFile1), 0, "Wigan");
  EXPECT_EQ(fixtures::ReadBytes(other / gamedb::PlayerFile1), otherBefore);
}

// Loading another club's roster replaces the FROM club but leaves the TO club shown. The chosen
// player must go, as he belongs to the old list.
TEST_F(TradeWindowTest, AnotherFromClubForgetsTheChosenPlayer) {
  WriteTeams({Team("Bury FC", "Bury", "England"), Team("Wigan FC", "Wigan", "England")});
  WritePlayers({Player("Alan", "Ames", "Bury"), Player("Carl", "Cole", "Wigan")}, {});
  const Bytes before = File(gamedb::PlayerFile1);
  Open("England", "England");
  LoadRoster("Bury");
  ClickRow(Players(), 0);
  ClickEntry(ToClubs(), "Wigan");
  ASSERT_TRUE(ConfirmButton()->isEnabled());

  // The sentence would read "Move Ames From Wigan".
  LoadRoster("Wigan");
  EXPECT_EQ(Text("lblPlayerName")->text(), "");
  EXPECT_EQ(Text("lblFromClub")->text(), "Wigan");
  EXPECT_FALSE(ConfirmButton()->isEnabled());
  // A TO club alone must not switch Confirm on again.
  ClickEntry(ToClubs(), "Bury");
  EXPECT_FALSE(ConfirmButton()->isEnabled());
  Confirm();
  EXPECT_TRUE(dialogs.Calls().empty());
  EXPECT_EQ(File(gamedb::PlayerFile1), before);

  // Bury is still shown as the TO club, so choosing a player is enough to complete the sentence
  // and enable Confirm at once.
  ClickRow(Players(), 0);
  EXPECT_EQ(Text("lblPlayerName")->text(), "Cole");
  EXPECT_TRUE(ConfirmButton()->isEnabled());
}

struct ChangedFileCase {
  const char* name;
  std::vector<PlayerRecord> now;     // pldata1.db1 at Confirm
  // The record number from 0 in the new file. Silva was listed as record 1; in the first two cases
  // he is record 2 when Confirm is pressed.
  std::optional<std::size_t> index;  // of the record rewritten; none: not moved
  bool changed = false;              // not moved: told the record changed, not that it is gone
};

void PrintTo(const ChangedFileCase& c, std::ostream* out) { *out << c.name; }

class ChangedFile : public TradeWindowTest,
                    public ::testing::WithParamInterface<ChangedFileCase> {};

// The roster is listed and Silva chosen, then the first file is replaced before Confirm. The move
// must not write by the old position alone: it has to find him again, or else change nothing and
// say why.
TEST_P(ChangedFile, BetweenListingAndConfirmTheMoveFindsThePlayerAgainOrSaysSo) {
  const ChangedFileCase& c = GetParam();
  WriteTeams({Team("Burnley FC", "Burnley", "England"), Team("Wigan FC", "Wigan", "England")});
  WritePlayers({Player("Alan", "Ames", "Burnley"), Player("Roberto", "Silva", "Burnley")}, {});
  Open("England", "England");
  LoadRoster("Burnley");
  ClickRow(Players(), 1);
  ClickEntry(ToClubs(), "Wigan");

  // Written after the choice and before the copies are taken, so the comparison below shows what
  // the move did and not this change.
  fixtures::WritePlayerFile(folder.Path() / gamedb::PlayerFile1, c.now);
  const Bytes before = File(gamedb::PlayerFile1);
  const Bytes before2 = File(gamedb::PlayerFile2);
  Confirm();

  if (c.index) {
    ExpectMovedMessage();
    ExpectOnlyClubRewritten(before, File(gamedb::PlayerFile1), *c.index, "Wigan");
    return;
  }
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  const fixtures::DialogCall& call = dialogs.Calls().front();
  EXPECT_EQ(call.kind, fixtures::DialogCall::Kind::Tell);
  // The two messages tell the cases apart. He is still at his old place but with another club: the
  // record has changed. He is neither there nor elsewhere with the FROM club: not found. "Burnley
  // Reserves" at a new place falls under the second, so a club that just begins alike is not
  // enough.
  if (c.changed) {
    EXPECT_EQ(call.title, "Roster out of date");
    EXPECT_EQ(call.text,
              "This player's record has changed since the roster was listed.\r"
              "Nothing has been changed.");
  } else {
    EXPECT_EQ(call.title, "Player Not Found");
    EXPECT_EQ(call.text,
              "The player could not be found in the player files.\nNothing has been changed.");
  }
  EXPECT_EQ(File(gamedb::PlayerFile1), before);
  EXPECT_EQ(File(gamedb::PlayerFile2), before2);
  // The move ends there: the labels and the list stay for another try.
  EXPECT_EQ(Text("lblPlayerName")->text(), "Silva");
  EXPECT_EQ(Text("lblFromClub")->text(), "Burnley");
  EXPECT_EQ(Text("lblToClub")->text(), "Wigan");
  EXPECT_EQ(Players()->count(), 2);
  EXPECT_FALSE(Text("lblWorking")->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedFile,
    ::testing::Values(
        // A record came in front of him.
        ChangedFileCase{"moved_down",
                        {Player("New", "Comer", "Burnley"), Player("Alan", "Ames", "Burnley"),
                         Player("Roberto", "Silva", "Burnley")},
                        2},
        // His place now holds a namesake, whose first name the search of the
        // listing's length would have taken for his.
        ChangedFileCase{"namesake_in_his_place",
                        {Player("Alan", "Ames", "Burnley"), Player("Robert", "Silva", "Burnley"),
                         Player("Roberto", "Silva", "Burnley")},
                        2},
        ChangedFileCase{"gone", {Player("Alan", "Ames", "Burnley")}, std::nullopt},
        // Still he at his place, but another program moved him to another
        // club since the listing: that move stands.
        ChangedFileCase{"now_at_another_club",
                        {Player("Alan", "Ames", "Burnley"), Player("Roberto", "Silva", "Leeds")},
                        std::nullopt,
                        true},
        // Moved to another club and to another place: the search never takes
        // a player who has left the FROM club.
        ChangedFileCase{"elsewhere_at_another_club",
                        {Player("New", "Comer", "Burnley"), Player("Alan", "Ames", "Burnley"),
                         Player("Roberto", "Silva", "Burnley Reserves")},
                        std::nullopt}),
    [](const ::testing::TestParamInfo<ChangedFileCase>& param) { return param.param.name; });

// Lists more than forty players and picks one near the end, to show that line, roster entry and
// record stay together in a long list.
TEST_F(TradeWindowTest, MoreThanFortyPlayersStayInStepWithTheirLines) {
  WriteTeams({Team("Arsenal FC", "Arsenal", "England"), Team("Bury FC", "Bury", "England"),
              Team("Wigan FC", "Wigan", "England")});
  std::vector<PlayerRecord> squad;
  for (int i = 1; i <= 45; ++i) {
    // The leading zero keeps the numbers at two digits, so no name is the beginning of another, as
    // "Last1" would be of "Last10".
    const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
    squad.push_back(Player("First" + number, "Last" + number, "Bury"));
  }
  WritePlayers(squad, {});
  const Bytes before = File(gamedb::PlayerFile1);
  Open("England", "England");

  // By keyboard: Enter on the club, End and Up on the players. Keys go to the
  // active window's focus, as a user's do (under X without a window manager
  // nothing activates the window by itself).
  pelorin_test::Activate(window);
  FromClubs()->setFocus();
  QTest::keyClick(FromClubs(), Qt::Key_Down);  // chooses the focused first line
  QTest::keyClick(FromClubs(), Qt::Key_Down);  // then Bury
  QTest::keyClick(FromClubs(), Qt::Key_Return);
  ASSERT_EQ(Players()->count(), 45);
  EXPECT_EQ(Players()->EntryText(44), "Last45, First45");
  // The focus went on to the players while the clubs were disabled.
  EXPECT_EQ(QApplication::focusWidget(), Players());
  // Moving the current line with the keyboard chooses the player just as a click does, and the
  // label follows.
  QTest::keyClick(Players(), Qt::Key_End);

  EXPECT_EQ(Text("lblPlayerName")->text(), "Last45");
  QTest::keyClick(Players(), Qt::Key_Up);
  EXPECT_EQ(Text("lblPlayerName")->text(), "Last44");
  ClickEntry(ToClubs(), "Wigan");
  Confirm();

  ExpectMovedMessage();
  // Player number n is record n - 1, so "Last44" is record 43.
  ExpectOnlyClubRewritten(before, File(gamedb::PlayerFile1), 43, "Wigan");
}

// ---------------------------------------------------------------------------
// Update Page.

TEST_F(TradeWindowTest, UpdatePageListsLastNamesAndAClickChoosesThePlayerOfThatLine) {
  WriteTeams({Team("Bury FC", "Bury", "England"), Team("Burnley FC", "Burnley", "England"),
              Team("Wigan FC", "Wigan", "England")});
  WritePlayers({Player("Alan", "Ames", "Bury"), Player("Bob", "Bell", "Burnley"),
                Player("Carl", "Cole", "Burnley")},
               {Player("Dan", "Dyer", "Burnley Reserves")});
  const Bytes before1 = File(gamedb::PlayerFile1);
  const Bytes before2 = File(gamedb::PlayerFile2);
  Open("England", "England");
  // Bury's roster comes first so that there is an old player and an old FROM club for Update Page
  // to replace.
  LoadRoster("Bury");
  ClickRow(Players(), 0);
  ClickEntry(ToClubs(), "Wigan");
  // A single click selects the club without loading its roster; F1 then lists from that selection.
  ClickEntry(FromClubs(), "Burnley");

  // A shortcut reaches its action only in the active window.
  pelorin_test::Activate(window);
  QTest::keyClick(window, Qt::Key_F1);

  // The club chosen in the FROM list, over five characters. It is the FROM
  // club of the move now, and the player chosen before is forgotten.
  EXPECT_EQ(Entries(Players()), (QStringList{"Bell", "Cole", "Dyer"}));
  EXPECT_EQ(Text("lblPlayerName")->text(), "");
  EXPECT_EQ(Text("lblFromClub")->text(), "Burnley");
  EXPECT_EQ(Text("lblToClub")->text(), "Wigan");
  // Still the last name from the Bury roster: Update Page does not change this label, while a
  // roster load does.
  EXPECT_EQ(Text("lblTemp")->text(), "Ames");
  EXPECT_FALSE(ConfirmButton()->isEnabled());
  EXPECT_FALSE(Text("lblWorking")->isVisible());

  ClickRow(Players(), 2);
  EXPECT_EQ(Text("lblPlayerName")->text(), "Dyer");
  EXPECT_TRUE(ConfirmButton()->isEnabled());
  Confirm();
  ExpectMovedMessage();
  // The line of the new list led to record 0 of the second file, so Update Page has replaced the
  // roster along with the lines. The move goes through although his stored club is longer than the
  // FROM club shown.
  ExpectOnlyClubRewritten(before2, File(gamedb::PlayerFile2), 0, "Wigan");
  EXPECT_EQ(File(gamedb::PlayerFile1), before1);
}

TEST_F(TradeWindowTest, UpdatePageBeforeAnyRosterLoadListsNothingAndOpensNoFile) {
  WriteTeams({Team("Bury FC", "Bury", "England")});
  WritePlayers({Player("Alan", "Ames", "Bury")}, {Player("Erik", "Eng", "Bury")});
  const Bytes before1 = File(gamedb::PlayerFile1);
  Open("England", "England");
  // A club is selected, so the empty list below does not come from a missing choice.
  ClickEntry(FromClubs(), "Bury");

  Action("mnyfrmTvaFileUpdate")->trigger();

  EXPECT_EQ(Players()->count(), 0);
  EXPECT_FALSE(Text("lblWorking")->isVisible());
  EXPECT_EQ(File(gamedb::PlayerFile1), before1);
  // Counts the entries of the folder: the team file and the two player files. A file created by
  // opening a wrong or empty name would be a fourth.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 3);
}

// The work's order, and a screen of 1280 by 800 at twice the scale (640 by
// 400, less a panel): the window fits, Confirm on it.
TEST_F(TradeWindowTest, TabFollowsTheWorkAndTheWindowFitsASmallScreen) {
  WriteTeams({Team("Bury FC", "Bury", "England")});
  Open("England", "England");
  pelorin_test::Activate(window);
  FromClubs()->setFocus();
  // Tab skips disabled widgets, and Confirm is off without a choice, so it is switched on by hand
  // to take its place in the order.
  ConfirmButton()->setEnabled(true);
  std::vector<QString> order;
  // Notes who has the focus before each press, so the four names are the starting list and the
  // three stops after it.
  for (int press = 0; press < 4; ++press) {
    order.push_back(QApplication::focusWidget()->objectName());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(order, (std::vector<QString>{"lstClubs", "lstPlayers", "lstClubs2", "cmdMove"}));

  // The panel takes the top 24 of the 400 lines, which leaves 376 from y = 24 down.
  const QRect available(0, 24, 640, 376);
  const QRect fitted =
      desk::FittedGeometry(window->geometry(), window->minimumSizeHint(), available);
  EXPECT_TRUE(available.contains(fitted)) << fitted.width() << "x" << fitted.height();
  window->setGeometry(fitted);
  // The new size reaches the layout through events, so they must run before the button's place is
  // read.
  QCoreApplication::processEvents();
  const QRect confirm(ConfirmButton()->mapTo(window, QPoint(0, 0)), ConfirmButton()->size());
  EXPECT_TRUE(window->rect().contains(confirm));
  EXPECT_TRUE(ConfirmButton()->isVisible());
}

// ---------------------------------------------------------------------------
// Confirm.

TEST_F(TradeWindowTest, ConfirmIsEnabledOnlyWithAPlayerAndAToClubBothShown) {
  // Two players, so that one is left to choose after the first has moved.
  WriteTeams({Team("Bury FC", "Bury", "England"), Team("Wigan FC", "Wigan", "England")});
  WritePlayers({Player("Alan", "Ames", "Bury"), Player("Bob", "Bell", "Bury")}, {});
  Open("England", "England");
  LoadRoster("Bury");
  ClickEntry(ToClubs(), "Wigan");
  EXPECT_FALSE(ConfirmButton()->isEnabled());  // no player yet
  Move(0, "Wigan");
  ExpectMovedMessage();

  // The TO choice went with its label: the club's players listed again and
  // one of them chosen leave Confirm off until a TO club is chosen again,
  // and the club chosen before is chosen again with one click.
  EXPECT_EQ(Text("lblToClub")->text(), "");
  // The selection has to go with the label. If Wigan stayed selected, clicking it again would be
  // no change of selection.
  EXPECT_TRUE(ToClubs()->selectionModel()->selectedIndexes().isEmpty());
  LoadRoster("Bury");
  ClickRow(Players(), 0);
  EXPECT_EQ(Text("lblPlayerName")->text(), "Bell");
  EXPECT_FALSE(ConfirmButton()->isEnabled());
  ClickEntry(ToClubs(), "Wigan");
  EXPECT_EQ(Text("lblToClub")->text(), "Wigan");
  ASSERT_TRUE(ConfirmButton()->isEnabled());
  dialogs.ClearCalls();
  Confirm();
  ExpectMovedMessage();
  EXPECT_EQ(fixtures::PlayerAt(File(gamedb::PlayerFile1), 1).Club(),
            gamedb::NulPadded("Wigan", PlayerClubWidth));
}

// Presses Confirm twice with the sentence incomplete: first without a player, then with a player
// but no TO club. A click on the disabled button must reach neither the files nor a dialog.
TEST_F(TradeWindowTest, ConfirmWithALabelEmptyDoesNothing) {
  WriteTeams({Team("Bury FC", "Bury", "England"), Team("Wigan FC", "Wigan", "England")});
  WritePlayers({Player("Alan", "Ames", "Bury")}, {});
  const Bytes before = File(gamedb::PlayerFile1);
  Open("England", "England");
  LoadRoster("Bury");
  // Off at the end of the load: no player is chosen.
  ASSERT_FALSE(ConfirmButton()->isEnabled());
  Confirm();
  ClickRow(Players(), 0);
  EXPECT_FALSE(ConfirmButton()->isEnabled());  // no TO club yet
  Confirm();

  EXPECT_TRUE(dialogs.Calls().empty());
  EXPECT_EQ(File(gamedb::PlayerFile1), before);
  EXPECT_EQ(Players()->count(), 1);
  EXPECT_FALSE(Text("lblWorking")->isVisible());
}

// ---------------------------------------------------------------------------
// Navigation, and leaving while an operation is paused in a yield.

TEST_F(TradeWindowTest, BackViewTeamsAndAboutLeadWhereTheySay) {
  WriteTeams({Team("Bury FC", "Bury", "England")});
  WritePlayers({Player("Alan", "Ames", "Bury")}, {});
  Open("England", "England");
  LoadRoster("Bury");

  Action("mnyfrmTvaAbout")->trigger();
  EXPECT_TRUE(app.About()->isVisible());

  // View Teams hides the trade window and keeps it alive, unlike Back further down, which destroys
  // it.
  Action("mnyModeView")->trigger();
  ASSERT_NE(app.Team(), nullptr);
  EXPECT_TRUE(app.Team()->isVisible());
  EXPECT_FALSE(window->isVisible());
  // Shown again as it was, reading nothing.
  fs::remove(folder.Path() / gamedb::PlayerFile1);
  app.ShowTradeWindow();
  EXPECT_EQ(app.Trade(), window.data());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(Entries(Players()), QStringList{"Ames, Alan"});
  // Also shows that no attempt to open the file has created it again.
  EXPECT_FALSE(fs::exists(folder.Path() / gamedb::PlayerFile1));

  // A copy, taken before Back, because the state belongs to the application and must outlive the
  // window.
  const pelorin::AppState stateBefore = app.State();
  Action("mnyfrm2FileBack")->trigger();
  EXPECT_TRUE(Menu()->isVisible());
  EXPECT_EQ(app.Trade(), nullptr);
  // Back takes the window out of the application at once, but the object is deleted later through
  // the event loop. The pointer becomes null only after this.
  pelorin_test::FlushDeletes();
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(app.State().firstPlayerFile, stateBefore.firstPlayerFile);
  EXPECT_EQ(app.State().prefixLength, stateBefore.prefixLength);
}

// The four operations that let events run while they work. Each is left once by the menu and once
// by closing the window.
enum class Operation { WindowLoad, RosterLoad, UpdatePage, Move };
enum class Leave { Back, CloseControl };

struct LeaveCase {
  const char* name;
  Operation operation;
  Leave leave;
};

void PrintTo(const LeaveCase& c, std::ostream* out) { *out << c.name; }

class LeavingDuringAYield : public TradeWindowTest,
                            public ::testing::WithParamInterface<LeaveCase> {
 protected:
  // Takes the window as a parameter because during the window load the application's pointer is
  // the one to go by.
  void LeaveNow(pelorin::TradeWindow* trade) {
    if (GetParam().leave == Leave::Back) {
      Child<QAction>(trade, "mnyfrm2FileBack")->trigger();
    } else {
      trade->close();
    }
  }
  // Leaves at the yield that follows the second entry added to the list.
  void LeaveAfterSecondEntry(desk::ListBox* list) {
    watched_ = list;
    // The signal comes from inside the insertion, where destroying the window would pull the list
    // away from under the running call. It just starts a zero timer, which fires at the
    // operation's next yield.
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list, [this, list] {
      // The flag keeps this to one leave, even if the count reaches two again.
      if (list->count() != 2 || left_) return;
      left_ = true;
      // The window may be gone before the timer fires; the guarded pointer then makes it do
      // nothing.
      QPointer<pelorin::TradeWindow> trade = app.Trade();
      QTimer::singleShot(0, [this, trade] {
        if (!trade) return;
        // Taken just before leaving, to be compared with the count after the operation has
        // returned.
        countAtLeave_ = watched_->count();
        LeaveNow(trade);
      });
    });
  }
  bool left_ = false;
  QPointer<desk::ListBox> watched_;
  // No list has this count, so the comparison at the end fails if the timer never came to leave.
  int countAtLeave_ = -1;
};

TEST_P(LeavingDuringAYield, StopsTheOperationAndLeavesTheFilesAlone) {
  const LeaveCase& c = GetParam();
  std::vector<TeamRecord> teams;
  // With 22 clubs here and 24 players below, much is still unlisted after the second entry. An
  // operation that went on after the leave would show it in the count.
  for (int i = 0; i < 20; ++i) teams.push_back(Team("Club " + std::to_string(i), "", "England"));
  teams.push_back(Team("Burnley FC", "Burnley", "England"));
  teams.push_back(Team("Wigan FC", "Wigan", "England"));
  WriteTeams(teams);
  std::vector<PlayerRecord> squad;
  for (int i = 0; i < 12; ++i) {
    squad.push_back(Player("First", "Last" + std::to_string(i), "Burnley"));
  }
  WritePlayers(squad, squad);
  const Bytes before1 = File(gamedb::PlayerFile1);
  const Bytes before2 = File(gamedb::PlayerFile2);
  // As Trade leaves it: only the trade window shows.
  Menu()->hide();

  if (c.operation == Operation::WindowLoad) {
    // Started before the load, which creates the window and the list to be watched. It fires at
    // the first yield, early enough to see the second club arrive.
    QTimer::singleShot(0, [this] {
      window = app.Trade();
      LeaveAfterSecondEntry(Child<desk::ListBox>(window, "lstClubs"));
    });
    // Does what Open does without its check: here the window is already gone when the load
    // returns.
    app.State().fromCountry = gamedb::SpacePadded("England", 35);
    app.State().toCountry = gamedb::SpacePadded("England", 35);
    app.LoadTradeWindow();
  } else {
    Open("England", "England");
    if (c.operation == Operation::RosterLoad) {
      LeaveAfterSecondEntry(Players());
      LoadRoster("Burnley");
    } else if (c.operation == Operation::UpdatePage) {
      // The first load must finish unwatched. The connection is made after it, so that the second
      // entry counted belongs to Update Page.
      LoadRoster("Burnley");
      LeaveAfterSecondEntry(Players());
      Action("mnyfrmTvaFileUpdate")->trigger();
    } else {
      LoadRoster("Burnley");
      ClickRow(Players(), 3);
      ClickEntry(ToClubs(), "Wigan");
      // At the move's first yield, before it reads a player file.
      QPointer<pelorin::TradeWindow> trade = window;
      // Must be started before Confirm, which runs the whole move before it returns.
      QTimer::singleShot(0, [this, trade] { LeaveNow(trade); });
      // Set by hand, as no list is watched in this case. That the window has gone is shown by the
      // checks of app.Trade() and of the guarded pointer below.
      left_ = true;
      Confirm();
    }
  }

  EXPECT_TRUE(left_);
  // Nothing was listed after the yield at which the window went.
  if (watched_) {
    EXPECT_EQ(watched_->count(), countAtLeave_);
  }
  EXPECT_EQ(app.Trade(), nullptr);
  // The menu was hidden at the start, so it can only be visible here because leaving has shown it.
  EXPECT_TRUE(Menu()->isVisible());
  EXPECT_FALSE(app.IsQuitting());
  // An abandoned move reports neither success nor failure.
  EXPECT_TRUE(dialogs.Calls().empty());
  EXPECT_EQ(File(gamedb::PlayerFile1), before1);
  EXPECT_EQ(File(gamedb::PlayerFile2), before2);
  pelorin_test::FlushDeletes();
  EXPECT_TRUE(window.isNull());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LeavingDuringAYield,
    ::testing::Values(LeaveCase{"load_back", Operation::WindowLoad, Leave::Back},
                      LeaveCase{"load_close", Operation::WindowLoad, Leave::CloseControl},
                      LeaveCase{"roster_back", Operation::RosterLoad, Leave::Back},
                      LeaveCase{"roster_close", Operation::RosterLoad, Leave::CloseControl},
                      LeaveCase{"update_back", Operation::UpdatePage, Leave::Back},
                      LeaveCase{"update_close", Operation::UpdatePage, Leave::CloseControl},
                      LeaveCase{"move_back", Operation::Move, Leave::Back},
                      LeaveCase{"move_close", Operation::Move, Leave::CloseControl}),
    [](const ::testing::TestParamInfo<LeaveCase>& param) { return param.param.name; });

// Another operation that writes during a roster load's yield (an edit from
// the team window, say) writes a record the load has not reached yet: the
// roster lists it as it now is.
TEST_F(TradeWindowTest, ARecordWrittenDuringARosterLoadsYieldIsListedAsWritten) {
  // The load has listed two of six players when another writer renames the fifth.
  WriteTeams({Team("Bury FC", "Bury", "England")});
  std::vector<PlayerRecord> squad;
  for (int i = 0; i < 6; ++i) squad.push_back(Player("First", "Last" + std::to_string(i), "Bury"));
  WritePlayers(squad, {});
  Open("England", "England");
  bool written = false;
  QObject::connect(Players()->model(), &QAbstractItemModel::rowsInserted, window, [&] {
    // Acts once, at the second entry; the write itself waits for the yield that follows.
    if (Players()->count() != 2 || written) return;
    written = true;
    QTimer::singleShot(0, [] {
      gamedb::DbFile file = gamedb::OpenDbFile(gamedb::PlayerFile1, gamedb::RealPlatformFiles(),
                                               gamedb::Access::ReadWrite);
      // Record 4, counted from 0, is still ahead of the load, which has listed records 0 and 1.
      // The player stays at Bury, so he must still be listed under the new name.
      ASSERT_EQ(gamedb::WritePlayerAt(file,
                                      gamedb::RecordPosition(gamedb::PlayerFirstPosition,
                                                             gamedb::PlayerRecordSize, 4),
                                      Player("First", "Renamed", "Bury")),
                gamedb::WriteResult::Written);
      // Closed inside the timer, before the paused load goes on reading the same file.
      gamedb::CloseDbFile(file);
    });
  });
  LoadRoster("Bury");

  ASSERT_TRUE(written);
  ASSERT_EQ(window->Roster().size(), 6u);
  // The new name shows that the load reads the later records from the file after the yield and
  // does not work from a copy made at its start.
  EXPECT_EQ(gamedb::VisibleText(window->Roster()[4].record.LastName()), "Renamed");
}

TEST_F(TradeWindowTest, ViewTeamsDuringARosterLoadLetsItFinishHidden) {
  WriteTeams({Team("Bury FC", "Bury", "England")});
  std::vector<PlayerRecord> squad;
  for (int i = 0; i < 6; ++i) squad.push_back(Player("First", "Last" + std::to_string(i), "Bury"));
  WritePlayers(squad, {});
  Open("England", "England");
  bool viewed = false;
  // Triggers View Teams from a zero timer after the second entry, so the window is hidden while
  // the load is paused in a yield.
  QObject::connect(Players()->model(), &QAbstractItemModel::rowsInserted, window, [&] {
    if (Players()->count() != 2 || viewed) return;
    viewed = true;
    QTimer::singleShot(0, Action("mnyModeView"), &QAction::trigger);
  });
  LoadRoster("Bury");

  ASSERT_TRUE(viewed);
  EXPECT_FALSE(window->isVisible());
  // Hiding is not leaving: the remaining four players are still listed, and the controls end as
  // after any finished load, with the FROM list on and Confirm off.
  EXPECT_EQ(Players()->count(), 6);
  EXPECT_TRUE(FromClubs()->isEnabled());
  EXPECT_FALSE(ConfirmButton()->isEnabled());
}

}  // namespace
