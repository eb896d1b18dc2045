// SPDX-License-Identifier: GPL-3.0-or-later
// Find Player: the match rule, the order through both files, the answers,
// the message, and that nothing is written.
#include "main_menu_driver.h"

namespace {

using fixtures::Player;
using gamedb::player_field::Club;
using gamedb::player_field::LastName;

constexpr auto Yes = desk::Answer::Yes;

class PlayerSearch : public pelorin_test::MainMenuTest {
 protected:
  // Both files exist, empty until a test writes its players: a missing file
  // is an error, never an empty one.
  void SetUp() override {
    WritePlayers(gamedb::PlayerFile1, {});
    WritePlayers(gamedb::PlayerFile2, {});
  }
  void WritePlayers(const char* file, const std::vector<gamedb::PlayerRecord>& players) {
    fixtures::WritePlayerFile(folder.Path() / file, players);
  }

  // Searches for `entry`, answering with `answers` in turn; the clubs that
  // the "Player Found" messages named, in order.
  QStringList Search(const QString& entry, const std::vector<desk::Answer>& answers) {
    dialogs.ClearCalls();
    dialogs.AnswerText(entry);
    for (const desk::Answer answer : answers) dialogs.AnswerButton(answer);
    Item("mnyFind")->trigger();
    EXPECT_EQ(dialogs.UnusedAnswers(), 0u);

    QStringList clubs;
    for (const fixtures::DialogCall& call : dialogs.Calls()) {
      if (call.kind != fixtures::DialogCall::Kind::AskYesNoCancel) continue;
      const QString before = "The player your looking for plays in ";
      const QString after = ".\nWould you like to continue to search?";
      EXPECT_TRUE(call.text.startsWith(before) && call.text.endsWith(after))
          << call.text.toStdString();
      clubs << call.text.mid(before.size(), call.text.size() - before.size() - after.size());
    }
    return clubs;
  }
  // Answers Yes to every match, so that the whole search runs.
  QStringList SearchAll(const QString& entry, std::size_t matches) {
    return Search(entry, std::vector<desk::Answer>(matches, Yes));
  }
};

TEST_F(PlayerSearch, TheEntryMustBeginTheRawFirstOrLastNameExactly) {
  gamedb::PlayerRecord spaced = Player("Di", "", "Spaced");
  fixtures::SetRaw(spaced, LastName, "Smith  ");
  gamedb::PlayerRecord leading = Player("Ed", "", "Leading");
  fixtures::SetRaw(leading, LastName, " Lee");
  const std::string longName = "Abcdefghijklmnopqrstuvwxyzabcdefgh";  // 34 characters
  WritePlayers(gamedb::PlayerFile1, {
                                        Player("John", "Smith", "Plain"),
                                        Player("Al", "Smithson", "Longer"),
                                        Player("Smithy", "Jones", "First"),
                                        Player("Bo", "smith", "Lower"),
                                        Player("Cy", "SMITH", "Upper"),
                                        spaced,
                                        leading,
                                        Player(longName.substr(0, 30), longName, "Long"),
                                    });

  struct Case {
    QString entry;
    QStringList clubs;
  };
  const Case cases[] = {
      {"Smith", {"Plain", "Longer", "First", "Spaced"}},
      {"Smith ", {"Spaced"}},  // the stored NUL after "Smith" is not a space
      {" Lee", {"Leading"}},
      {"Lee", {}},
      {"smith", {"Lower"}},
      {QString::fromStdString(longName.substr(0, 31)), {"Long"}},  // only LastName is that wide
      {QString::fromStdString(longName + "  "), {}},               // 36: wider than both
  };
  for (const Case& c : cases) {
    SCOPED_TRACE('"' + c.entry.toStdString() + '"');
    EXPECT_EQ(SearchAll(c.entry, static_cast<std::size_t>(c.clubs.size())), c.clubs);
  }
}

TEST_F(PlayerSearch, ReportsFileOneThenFileTwoInPositionOrderUntilNo) {
  WritePlayers(gamedb::PlayerFile1, {
                                        Player("Sam", "Hale", "One A"),
                                        Player("Sam", "Hale", "One B"),
                                        Player("Other", "Person", "Skipped"),
                                        Player("Sam", "Hale", "One Last"),
                                    });
  fixtures::WritePlayerFile(folder.Path() / gamedb::PlayerFile2,
                            {Player("Sam", "Hale", "Two A"), Player("Sam", "Hale", "Two B")}, 50);
  const fixtures::Bytes file1 = fixtures::ReadBytes(folder.Path() / gamedb::PlayerFile1);
  const fixtures::Bytes file2 = fixtures::ReadBytes(folder.Path() / gamedb::PlayerFile2);

  EXPECT_EQ(SearchAll("Sam", 5), (QStringList{"One A", "One B", "One Last", "Two A", "Two B"}));
  EXPECT_EQ(Search("Sam", {Yes, Yes, Yes, desk::Answer::No}),
            (QStringList{"One A", "One B", "One Last", "Two A"}));
  EXPECT_EQ(Search("Hale", {desk::Answer::Cancel}), QStringList{"One A"});
  // An empty entry typed and confirmed matches every record.
  EXPECT_EQ(Search("", {Yes, Yes, desk::Answer::No}), (QStringList{"One A", "One B", "Skipped"}));

  // Cancel (or Escape) in the box ends the search: nothing is searched.
  dialogs.ClearCalls();
  dialogs.CancelText();
  Item("mnyFind")->trigger();
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].kind, fixtures::DialogCall::Kind::AskText);

  EXPECT_EQ(fixtures::ReadBytes(folder.Path() / gamedb::PlayerFile1), file1);
  EXPECT_EQ(fixtures::ReadBytes(folder.Path() / gamedb::PlayerFile2), file2);
}

TEST_F(PlayerSearch, TheMessageNamesTheCleanedClubAfterAnInputBoxWithNoPreset) {
  gamedb::PlayerRecord padded = Player("Ann", "Vale", "");
  fixtures::SetRaw(padded, Club, "  Port Rovers   \0junk");
  gamedb::PlayerRecord noClub = Player("Ann", "Wynn", "");
  fixtures::SetRaw(noClub, Club, std::string("\0Hidden", 7));
  gamedb::PlayerRecord accented = Player("Ann", "Roux", "Cr\xE9teil Nord");
  WritePlayers(gamedb::PlayerFile2, {padded, noClub, accented});

  EXPECT_EQ(SearchAll("Ann", 3),
            (QStringList{"Port Rovers", "", QString::fromUtf8("Créteil Nord")}));
  const std::vector<fixtures::DialogCall>& calls = dialogs.Calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].kind, fixtures::DialogCall::Kind::AskText);
  EXPECT_EQ(calls[0].text, "Enter last or first name of player to look for:");
  EXPECT_EQ(calls[0].title, "Search for a player");
  EXPECT_EQ(calls[0].preset, "");
  EXPECT_EQ(
      calls[1].text,
      "The player your looking for plays in Port Rovers.\nWould you like to continue to search?");
  EXPECT_EQ(calls[1].title, "Player Found");
  EXPECT_EQ(calls[2].text,
            "The player your looking for plays in .\nWould you like to continue to search?");
}

TEST_F(PlayerSearch, NoMatchOrAnUnstorableCharacterEndsWithoutSearching) {
  WritePlayers(gamedb::PlayerFile1, {Player("Omar", "Lind", "Somewhere")});
  EXPECT_EQ(SearchAll("Nobody", 0), QStringList{});
  EXPECT_EQ(dialogs.Calls().size(), 1u);

  // "Ω" has no byte in Windows-1252: the user is told, and nothing is searched.
  EXPECT_EQ(SearchAll(QString::fromUtf8("Ωmar"), 0), QStringList{});
  ASSERT_EQ(dialogs.Calls().size(), 2u);
  EXPECT_EQ(dialogs.Calls()[1].kind, fixtures::DialogCall::Kind::Tell);
  EXPECT_TRUE(dialogs.Calls()[1].text.contains(QString::fromUtf8("Ω")));
}

}  // namespace
