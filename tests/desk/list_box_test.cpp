// SPDX-License-Identifier: GPL-3.0-or-later
// The list box of the windows: its alphabetical order, and which user
// actions count as choosing or activating an entry.
#include "list_box.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include "qt_printers.h"

namespace {

// Goes through the list's own readers, so entries still waiting beside the list are taken in
// before they are compared.
QStringList Entries(const desk::ListBox& list) {
  QStringList texts;
  for (int row = 0; row < list.count(); ++row) texts << list.EntryText(row);
  return texts;
}

TEST(ListBoxOrder, SortedListFilesAccentsAndCaseBesideTheirBaseLetters) {
  const QStringList added = {u"Zenta"_qs, u"Ölstad"_qs, u"abel"_qs,  u"Øra"_qs, u"Éstia"_qs,
                             u"zenta"_qs, u"Adra"_qs,   u"Ærvik"_qs, u"Åby"_qs, u"oltorp"_qs,
                             u"Eskel"_qs, u"Olbeck"_qs, u"Aby"_qs};
  desk::ListBox list(true);
  for (const QString& text : added) list.AddEntry(text);

  // Accents and case count only after the base letters. Ölstad is filed as "olstad": behind Olbeck
  // because s follows b, before oltorp because s precedes t. Ærvik is filed as "aervik", so it
  // follows Adra.
  const QStringList expected = {u"abel"_qs,  u"Aby"_qs,   u"Åby"_qs,    u"Adra"_qs,   u"Ærvik"_qs,
                                u"Eskel"_qs, u"Éstia"_qs, u"Olbeck"_qs, u"Ölstad"_qs, u"oltorp"_qs,
                                u"Øra"_qs,   u"Zenta"_qs, u"zenta"_qs};
  EXPECT_EQ(Entries(list), expected);
}

TEST(ListBoxOrder, RepeatedNameGivesTwoEntriesInAddingOrder) {
  desk::ListBox list(true);
  // The data numbers the order of adding, which is the only way to tell the two Merrows apart:
  // their rows must hold 1, then 3.
  list.AddEntry(u"Merrow"_qs, 1);
  list.AddEntry(u"Kelby"_qs, 2);
  list.AddEntry(u"Merrow"_qs, 3);
  list.AddEntry(u"Arnsley"_qs, 4);

  EXPECT_EQ(Entries(list), (QStringList{u"Arnsley"_qs, u"Kelby"_qs, u"Merrow"_qs, u"Merrow"_qs}));
  // Each entry's data moved with it as later entries were put before it.
  EXPECT_EQ(list.EntryData(0).toInt(), 4);
  EXPECT_EQ(list.EntryData(1).toInt(), 2);
  EXPECT_EQ(list.EntryData(2).toInt(), 1);
  EXPECT_EQ(list.EntryData(3).toInt(), 3);
}

TEST(ListBoxOrder, UnsortedListKeepsAddingOrder) {
  desk::ListBox list(false);
  list.AddEntry(u"Zenta"_qs);
  list.AddEntry(u"abel"_qs);
  list.AddEntry(u"Åby"_qs);
  EXPECT_EQ(Entries(list), (QStringList{u"Zenta"_qs, u"abel"_qs, u"Åby"_qs}));
}

// A scan's entries wait beside the list until it is next painted or read.
TEST(ListBoxOrder, EntriesTakenInTogetherSortInAroundTheChosenOne) {
  desk::ListBox list(true);
  // Waiting entries are taken in by a repaint only if there is one, so the list has to be on the
  // screen first.
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  for (const char* club : {"Merrow", "Kelby", "Tarran"}) list.AddEntry(QString::fromLatin1(club), 1);
  // Sorted, the first three are Kelby, Merrow and Tarran, so this chooses row 0. Arnsley and Ashby
  // then go in above it and push it to row 2, while the second Kelby lands behind it in row 3.
  list.setCurrentRow(list.FindEntry(u"Kelby"_qs));
  for (const char* club : {"Arnsley", "Zell", "Kelby", "Ashby", "Lorne"}) {
    list.AddEntry(QString::fromLatin1(club), 2);
  }
  QCoreApplication::processEvents();
  // Asks the model and not the list's readers, which would take the entries in themselves and hide
  // a repaint that did not. Three entries and five more make 8.
  EXPECT_EQ(list.model()->rowCount(), 8) << "the repaint took them in";

  EXPECT_EQ(Entries(list), (QStringList{u"Arnsley"_qs, u"Ashby"_qs, u"Kelby"_qs, u"Kelby"_qs,
                                        u"Lorne"_qs, u"Merrow"_qs, u"Tarran"_qs, u"Zell"_qs}));
  EXPECT_EQ(list.EntryData(2).toInt(), 1) << "the earlier Kelby stays first";
  EXPECT_EQ(list.EntryData(3).toInt(), 2);
  EXPECT_EQ(list.ChosenRow(), 2) << "the chosen entry moves with its row";
  EXPECT_EQ(list.currentRow(), 2);
}

// Every entry takes the size of the widest, which a person must be able to
// scroll to the end of, wherever it stands in the list and whenever it came.
TEST(ListBoxWidth, ScrollsSidewaysToTheEndOfTheWidestEntry) {
  const QString widest = u"Borussia Mönchengladbach Wanderers Ærø"_qs;
  desk::ListBox list(true);
  // Far narrower than the widest entry, so that the list has to scroll sideways.
  list.resize(120, 200);
  list.show();
  for (const QString& text : {u"Lyn"_qs, widest, u"Aby"_qs}) list.AddEntry(text);
  QCoreApplication::processEvents();
  // Shorter entries that come after the widest was measured must not shrink the width again.
  list.AddEntry(u"Ølstad"_qs);
  list.AddEntry(u"Zenta"_qs);
  QCoreApplication::processEvents();

  const int needed = QFontMetrics(list.font()).horizontalAdvance(widest);
  // The scroll bar's maximum is how far the view can shift, so adding the visible width gives all
  // that can be reached: with 100 pixels visible and a maximum of 200, the entries are 300 wide.
  const int extent = list.horizontalScrollBar()->maximum() + list.viewport()->width();
  EXPECT_GE(extent, needed);
  EXPECT_LT(extent, needed + 3 * list.fontMetrics().averageCharWidth()) << "no wider than it";

  list.clear();
  list.AddEntry(u"Lyn"_qs);
  QCoreApplication::processEvents();
  // Lyn alone fits in the list, so a width kept from before the clearing would show as a range
  // left to scroll.
  EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0) << "the widest went with the clearing";
}

// A shown, unsorted list of six clubs, tall enough to leave empty space
// below the last entry.
class ListBoxInput : public testing::Test {
 protected:
  void SetUp() override {
    // The initials run from A to F, so each row's number follows from its letter and typing one
    // letter can match one club only.
    for (const char* club : {"Arvena", "Brisk", "Calder", "Dunmore", "Elvan", "Fenwick"}) {
      list.AddEntry(QString::fromLatin1(club));
    }
    list.resize(200, 400);
    list.show();
  }

  QPoint CentreOf(int row) { return list.EntryRect(row).center(); }
  void Click(int row, Qt::MouseButton button = Qt::LeftButton) {
    // An item view takes its mouse events on the viewport, and the entry's rectangle is in the
    // viewport's coordinates too.
    QTest::mouseClick(list.viewport(), button, {}, CentreOf(row));
  }
  // What the platform delivers for a double-click: a click, then the
  // double-click event.
  void DoubleClick(QPoint where) {
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, where);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, where);
  }

  desk::ListBox list{false};
  // The spies are members declared after the list, so they listen before SetUp fills it: a signal
  // sent by the filling would be counted.
  QSignalSpy chosen{&list, &desk::ListBox::chosen};
  QSignalSpy activated{&list, &desk::ListBox::activatedEntry};
};

TEST_F(ListBoxInput, FillingAndClearingChooseNothing) {
  list.clear();
  list.AddEntry(u"Garrow"_qs);
  list.AddEntry(u"Hollin"_qs);
  EXPECT_EQ(chosen.count(), 0);
  EXPECT_EQ(list.ChosenRow(), -1);
  EXPECT_EQ(list.ChosenText(), QString());
}

TEST_F(ListBoxInput, ClickChoosesEvenTheEntryAlreadyChosen) {
  Click(2);
  // The second click changes no selection, so a signal tied to selection changes would be missing
  // here.
  Click(2);
  ASSERT_EQ(chosen.count(), 2);
  EXPECT_EQ(chosen.at(0).at(0).toInt(), 2);
  EXPECT_EQ(chosen.at(1).at(0).toInt(), 2);
  EXPECT_EQ(list.ChosenRow(), 2);
  EXPECT_EQ(list.ChosenText(), u"Calder"_qs);

  // Another button neither chooses nor moves the chosen entry.
  Click(4, Qt::RightButton);
  EXPECT_EQ(chosen.count(), 2);
  EXPECT_EQ(list.ChosenRow(), 2);
}

struct KeyCase {
  const char* name;
  int startRow;
  Qt::Key key;
  int chosenRow;  // -1: nothing chosen anew
};

void PrintTo(const KeyCase& keyCase, std::ostream* out) { *out << keyCase.name; }

// Takes the parameter through WithParamInterface because ListBoxInput is already a complete
// fixture, shared with the plain tests.
class ListBoxKeys : public ListBoxInput, public testing::WithParamInterface<KeyCase> {};

TEST_P(ListBoxKeys, KeyChoosesTheEntryItMovesTo) {
  const KeyCase keyCase = GetParam();
  Click(keyCase.startRow);
  // Drops the signal of the click that set the starting row, so that only the key's own is
  // counted.
  chosen.clear();

  QTest::keyClick(&list, keyCase.key);

  if (keyCase.chosenRow < 0) {
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(list.ChosenRow(), keyCase.startRow);
  } else {
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), keyCase.chosenRow);
    EXPECT_EQ(list.ChosenRow(), keyCase.chosenRow);
  }
}

// All six entries fit in the list's height, so a page key goes to the end of the list: PageDown
// from row 1 to 5, PageUp from 4 to 0. Typing E from row 0 finds Elvan in row 4. At either end the
// arrow has nowhere to go, and nothing is chosen anew.
INSTANTIATE_TEST_SUITE_P(
    Table, ListBoxKeys,
    testing::Values(KeyCase{"Down", 2, Qt::Key_Down, 3}, KeyCase{"Up", 2, Qt::Key_Up, 1},
                    KeyCase{"Home", 2, Qt::Key_Home, 0}, KeyCase{"End", 2, Qt::Key_End, 5},
                    KeyCase{"PageDown", 1, Qt::Key_PageDown, 5},
                    KeyCase{"PageUp", 4, Qt::Key_PageUp, 0}, KeyCase{"TypeAhead", 0, Qt::Key_E, 4},
                    KeyCase{"UpAtTop", 0, Qt::Key_Up, -1},
                    KeyCase{"DownAtBottom", 5, Qt::Key_Down, -1}),
    [](const testing::TestParamInfo<KeyCase>& caseInfo) {
      return std::string(caseInfo.param.name);
    });

TEST_F(ListBoxInput, DoubleClickActivatesTheEntry) {
  DoubleClick(CentreOf(3));
  ASSERT_EQ(activated.count(), 1);
  EXPECT_EQ(activated.at(0).at(0).toInt(), 3);
  EXPECT_EQ(list.ChosenRow(), 3);
  // The click and the double-click may each choose the entry, so the number of signals is left
  // open and the last one is checked.
  ASSERT_GE(chosen.count(), 1);
  EXPECT_EQ(chosen.last().at(0).toInt(), 3);
}

TEST_F(ListBoxInput, DoubleClickBelowTheEntriesActivatesNothing) {
  const QRect last = list.EntryRect(5);
  // Three row heights under the last entry is clear of every entry but still inside the list's 400
  // pixels.
  DoubleClick(QPoint(last.center().x(), last.bottom() + 3 * last.height()));
  EXPECT_EQ(activated.count(), 0);
}

TEST_F(ListBoxInput, EnterActivatesTheChosenEntry) {
  Click(1);
  QTest::keyClick(&list, Qt::Key_Return);
  // Return and the keypad's Enter are different key codes, and both must activate.
  QTest::keyClick(&list, Qt::Key_Enter);
  ASSERT_EQ(activated.count(), 2);
  EXPECT_EQ(activated.at(0).at(0).toInt(), 1);
  EXPECT_EQ(activated.at(1).at(0).toInt(), 1);
  EXPECT_EQ(list.ChosenRow(), 1);
}

TEST_F(ListBoxInput, EnterWithNothingChosenActivatesNothing) {
  QTest::keyClick(&list, Qt::Key_Return);
  EXPECT_EQ(activated.count(), 0);
}

TEST_F(ListBoxInput, TheFirstArrowKeyChoosesTheEntryUnderTheFocusFrame) {
  for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Home, Qt::Key_Up}) {
    list.clearSelection();
    // NoUpdate moves the current entry without selecting it, which leaves the focus frame on row 0
    // and nothing chosen. Down must then choose row 0, not step on to row 1.
    list.setCurrentRow(0, QItemSelectionModel::NoUpdate);
    chosen.clear();
    QTest::keyClick(&list, key);
    EXPECT_EQ(list.ChosenRow(), 0) << key;
    ASSERT_EQ(chosen.count(), 1) << key;
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 0) << key;
  }
}

TEST_F(ListBoxInput, EnterOnTheFocusFrameChoosesAndActivatesThatEntry) {
  // As a list that has just taken the focus: a current entry, none chosen.
  list.setCurrentRow(2, QItemSelectionModel::NoUpdate);
  ASSERT_EQ(list.ChosenRow(), -1);
  QTest::keyClick(&list, Qt::Key_Return);
  EXPECT_EQ(list.ChosenRow(), 2);
  // One key press gives both signals, each with row 2, so a listener to either one learns of the
  // entry.
  ASSERT_EQ(chosen.count(), 1);
  EXPECT_EQ(chosen.at(0).at(0).toInt(), 2);
  ASSERT_EQ(activated.count(), 1);
  EXPECT_EQ(activated.at(0).at(0).toInt(), 2);
}

}  // namespace
