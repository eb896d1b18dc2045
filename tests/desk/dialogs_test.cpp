// SPDX-License-Identifier: GPL-3.0-or-later
// The real modal boxes, answered from the keyboard and the mouse as a user
// would, while their modal event loop runs.
#include "dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QProxyStyle>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <optional>

#include "qt_printers.h"

namespace {

// Runs `act` on the box once it is the active modal widget. Failing that, it
// rejects whatever dialog is open, so that a fault fails the test instead of
// leaving it waiting.
template <class Box>
void WhenModal(std::function<void(Box&)> act) {
  // The timer fires only when an event loop runs, so WhenModal has to be called before the call
  // that opens the box. That call then blocks in the box's own loop, where the action runs. The
  // lambda holds a copy of act because WhenModal has returned by then.
  QTimer::singleShot(0, [act] {
    if (auto* box = qobject_cast<Box*>(QApplication::activeModalWidget())) {
      act(*box);
      return;
    }
    ADD_FAILURE() << "no modal " << Box::staticMetaObject.className() << " is open";
    // Rejecting a dialog ends its modal loop, so the blocked call can return. Hidden dialogs, such
    // as a box made ready but not shown, are passed over.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) {
        dialog->reject();
      }
    }
  });
}

// Lets the event loop wait idle once and run what that moment starts.
void RunUntilIdle() {
  QEventLoop loop;
  // The quit goes through a zero timer instead of being called at once, which gives the loop
  // another pass for work queued at the same idle moment. The connection is single-shot, so only
  // one quit is queued.
  QObject::connect(
      QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop,
      [&loop] { QTimer::singleShot(0, &loop, &QEventLoop::quit); }, Qt::SingleShotConnection);
  loop.exec();
}

// The number of lines the label shows its text in.
int ShownLines(const QLabel& label) {
  // Integer division drops a margin smaller than a line: a height of 36 at a spacing of 16 gives
  // 2.
  return label.sizeHint().height() / label.fontMetrics().lineSpacing();
}

// The parameter is the same message with a different form of line break.
class LineBreakTest : public testing::TestWithParam<QString> {};

// Tell blocks until the box is answered, so the action copies what it sees into a local and the
// checks run after the box has closed.
TEST_P(LineBreakTest, TellShowsTheBreakWithTitleAndIcon) {
  struct Seen {
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString shownText;
    // Stays 0 when the label is not found, which then fails the line check.
    int lines = 0;
  } seen;
  WhenModal<QMessageBox>([&seen](QMessageBox& box) {
    seen.title = box.windowTitle();
    seen.icon = box.icon();
    // This is the object name Qt gives a message box's text label. Reading the label tests what is
    // on screen, not just the text the box was handed.
    if (const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
      seen.shownText = label->text();
      seen.lines = ShownLines(*label);
    }
    QTest::keyClick(&box, Qt::Key_Return);
  });

  desk::RealDialogs dialogs;
  dialogs.Tell(nullptr, GetParam(), u"Pelorin"_qs, desk::MessageIcon::Warning);

  EXPECT_EQ(seen.title, u"Pelorin"_qs);
  EXPECT_EQ(seen.icon, QMessageBox::Warning);
  // A lone CR, a lone LF and the CR LF pair must all arrive as one LF; a pair turned into two
  // breaks would fail here and in the line count.
  EXPECT_EQ(seen.shownText, u"Moved!\nKelby"_qs);
  EXPECT_EQ(seen.lines, 2);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Short lines, so that only a break can make two of them.
INSTANTIATE_TEST_SUITE_P(Breaks, LineBreakTest,
                         testing::Values(u"Moved!\rKelby"_qs, u"Moved!\nKelby"_qs,
                                         u"Moved!\r\nKelby"_qs));

TEST(RealDialogs, TellShowsMarkupAsWritten) {
  QString shown;
  WhenModal<QMessageBox>([&shown](QMessageBox& box) {
    if (const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
      // The text alone proves too little, since a label that renders markup still returns the tags
      // from text(). Any format but plain text leaves the string empty and fails the check.
      shown = label->textFormat() == Qt::PlainText ? label->text() : QString();
    }
    QTest::keyClick(&box, Qt::Key_Escape);
  });
  desk::RealDialogs().Tell(nullptr, u"<b>Kelby</b>"_qs, u"Pelorin"_qs, desk::MessageIcon::None);
  EXPECT_EQ(shown, u"<b>Kelby</b>"_qs);
}

// One way of answering the box and the answer it must give. The press runs inside the modal loop
// and has to end it, or the ask never returns.
struct ButtonCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  std::function<void(QMessageBox&)> press;
  desk::Answer answer;
};

// Lets GoogleTest name the case in its messages instead of dumping the bytes of the struct.
void PrintTo(const ButtonCase& buttonCase, std::ostream* out) { *out << buttonCase.name; }

class YesNoCancelTest : public testing::TestWithParam<ButtonCase> {};

TEST_P(YesNoCancelTest, GivesTheButtonPressed) {
  const ButtonCase& buttonCase = GetParam();
  QString title;
  // Capturing by reference works because the action runs while the ask below is still blocking,
  // with these locals alive.
  WhenModal<QMessageBox>([&](QMessageBox& box) {
    title = box.windowTitle();
    buttonCase.press(box);
  });

  const desk::Answer answer =
      desk::RealDialogs().AskYesNoCancel(nullptr, u"Save the changes?"_qs, u"Edit player"_qs);

  EXPECT_EQ(answer, buttonCase.answer);
  EXPECT_EQ(title, u"Edit player"_qs);
}

// Covers the default button through Enter, a plain click, and two ways out without choosing a
// button, Escape and closing, which both count as Cancel.
INSTANTIATE_TEST_SUITE_P(
    Table, YesNoCancelTest,
    testing::Values(
        ButtonCase{"EnterIsYes", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); },
                   desk::Answer::Yes},
        ButtonCase{"ClickNo",
                   [](QMessageBox& box) {
                     // The button is found by its standard role, so neither its caption nor its
                     // place in the row matters.
                     QTest::mouseClick(box.button(QMessageBox::No), Qt::LeftButton);
                   },
                   desk::Answer::No},
        ButtonCase{"EscapeIsCancel",
                   [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); },
                   desk::Answer::Cancel},
        ButtonCase{"ClosingIsCancel", [](QMessageBox& box) { box.close(); }, desk::Answer::Cancel}),
    [](const testing::TestParamInfo<ButtonCase>& caseInfo) {
      return std::string(caseInfo.param.name);
    });

TEST(RealDialogs, SaveDiscardCancelGivesTheButtonPressed) {
  struct Case {
    const char* name;
    std::function<void(QMessageBox&)> press;
    desk::Answer answer;
  };
  for (const Case& asked : {
           Case{"EnterIsSave", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); },
                desk::Answer::Save},
           Case{"ClickDiscard",
                [](QMessageBox& box) {
                  QTest::mouseClick(box.button(QMessageBox::Discard), Qt::LeftButton);
                },
                desk::Answer::Discard},
           Case{"EscapeIsCancel", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); },
                desk::Answer::Cancel},
       }) {
    // The cases share one test, so the trace is what tells which of them failed.
    SCOPED_TRACE(asked.name);
    // Each round needs its own call, since the timer behind it fires once.
    WhenModal<QMessageBox>(asked.press);
    EXPECT_EQ(desk::RealDialogs().AskSaveDiscardCancel(nullptr, u"Save the edit?"_qs,
                                                       u"Edit not saved"_qs),
              asked.answer);
  }
}

// Every box opens centred on the window it belongs to, whatever size its
// text gives it.
TEST(RealDialogs, BoxesOpenCentredOnTheirWindow) {
  QWidget window;
  window.setGeometry(40, 60, 560, 380);
  window.show();
  // The window's frame is settled only once it is on screen, so its centre is read after this
  // wait.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QPoint windowCentre = window.frameGeometry().center();
  QPoint messageCentre;
  QPoint inputCentre;
  WhenModal<QMessageBox>([&messageCentre](QMessageBox& box) {
    // Read inside the action, when the box has its final size; frame geometry is used for both box
    // and window so that the title bars count alike.
    messageCentre = box.frameGeometry().center();
    QTest::keyClick(&box, Qt::Key_Return);
  });
  desk::RealDialogs().Tell(&window,
                           u"A text long enough to make the box wider than its first guess, "
                           "so that its size changes as it shows.\rAnd a second line."_qs,
                           u"Pelorin"_qs, desk::MessageIcon::Information);
  WhenModal<QInputDialog>([&inputCentre](QInputDialog& dialog) {
    inputCentre = dialog.frameGeometry().center();
    dialog.reject();
  });
  (void)desk::RealDialogs().AskText(&window, u"Enter path to db1-files"_qs, u"Set Path"_qs,
                                    u"C:\\GARVO\\"_qs);

  // The distance is the horizontal and vertical offsets added together: 2 and 2 pass, 3 and 2
  // fail. The slack allows for rounding when sizes are odd.
  EXPECT_LE((messageCentre - windowCentre).manhattanLength(), 4)
      << messageCentre.x() << "," << messageCentre.y();
  EXPECT_LE((inputCentre - windowCentre).manhattanLength(), 4)
      << inputCentre.x() << "," << inputCentre.y();
}

// A box made ready for the window (PrepareTell, and Tell after each ready
// box) is the one shown, and each message shows its own text, title and
// icon, centred on the window.
TEST(RealDialogs, ReadyBoxShowsEachMessageAsItsOwn) {
  QWidget window;
  window.setGeometry(40, 60, 560, 380);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  desk::RealDialogs dialogs;
  dialogs.PrepareTell(&window);
  RunUntilIdle();
  // Compared by address only: the box goes once it is answered.
  const QMessageBox* ready = window.findChild<QMessageBox*>();
  // The search covers only the window's descendants, so this also requires the ready box to belong
  // to the window.
  ASSERT_NE(ready, nullptr);
  EXPECT_FALSE(ready->isVisible());
  struct Seen {
    const QMessageBox* box = nullptr;
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QPoint centre;
  };
  // Builds an action that records one message and answers it with the given key. The inner
  // lambda's reference binds to the caller's Seen, not to the parameter, so it stays valid after
  // this lambda returns; the key is copied.
  const auto seeing = [](Seen& seen, Qt::Key answer) {
    return [&seen, answer](QMessageBox& box) {
      seen.box = &box;
      if (const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        seen.text = label->text();
      }
      seen.title = box.windowTitle();
      seen.icon = box.icon();
      seen.centre = box.frameGeometry().center();
      QTest::keyClick(&box, answer);
    };
  };
  Seen first, second;
  WhenModal<QMessageBox>(seeing(first, Qt::Key_Return));
  dialogs.Tell(&window, u"Player has been moved!"_qs, u"Move Completed"_qs,
               desk::MessageIcon::None);
  WhenModal<QMessageBox>(seeing(second, Qt::Key_Escape));
  dialogs.Tell(&window,
               u"The player could not be found in the player files.\rNothing has been changed."_qs,
               u"Player Not Found"_qs, desk::MessageIcon::Warning);

  // Only the first box is compared with the ready one. That box is gone after its answer, and a
  // later box could be given the same address.
  EXPECT_EQ(first.box, ready);
  EXPECT_EQ(first.text, u"Player has been moved!"_qs);
  EXPECT_EQ(first.title, u"Move Completed"_qs);
  EXPECT_EQ(first.icon, QMessageBox::NoIcon);
  // The second message differs from the first in text, title and icon, so anything left over from
  // the first would show here.
  EXPECT_EQ(second.text,
            u"The player could not be found in the player files.\nNothing has been changed."_qs);
  EXPECT_EQ(second.title, u"Player Not Found"_qs);
  EXPECT_EQ(second.icon, QMessageBox::Warning);
  const QPoint windowCentre = window.frameGeometry().center();
  for (const QPoint& centre : {first.centre, second.centre}) {
    EXPECT_LE((centre - windowCentre).manhattanLength(), 4) << centre.x() << "," << centre.y();
  }
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The calls nest: the outer Tell runs the outer action, which calls Tell again, and the inner box
// must be answered before the outer action can go on.
TEST(RealDialogs, TellInsideAnOpenTellShowsItsOwnBox) {
  QWidget window;
  window.show();
  desk::RealDialogs dialogs;
  QString outerText, innerText;
  bool outerStillOpen = false;
  WhenModal<QMessageBox>([&](QMessageBox& outer) {
    // Armed before the inner Tell, because that call blocks and nothing after it runs until the
    // inner box is closed.
    WhenModal<QMessageBox>([&innerText](QMessageBox& inner) {
      innerText = inner.text();
      QTest::keyClick(&inner, Qt::Key_Return);
    });
    dialogs.Tell(&window, u"Inner"_qs, u"Pelorin"_qs, desk::MessageIcon::None);
    // Read after the inner Tell has returned, to show that the second message neither replaced the
    // outer box's text nor closed it.
    outerText = outer.text();
    outerStillOpen = outer.isVisible();
    QTest::keyClick(&outer, Qt::Key_Return);
  });
  dialogs.Tell(&window, u"Outer"_qs, u"Pelorin"_qs, desk::MessageIcon::None);

  EXPECT_EQ(innerText, u"Inner"_qs);
  EXPECT_EQ(outerText, u"Outer"_qs);
  EXPECT_TRUE(outerStillOpen);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(RealDialogs, WindowDestroyedWhileItsBoxIsOpen) {
  desk::RealDialogs dialogs;
  // Created with new because the action deletes it while Tell is running. The pointer dangles from
  // then on and must not be used after the call.
  auto* window = new QWidget;
  window->show();
  dialogs.PrepareTell(window);
  RunUntilIdle();
  // The box belongs to the window and may be destroyed with it, so the action leaves its parameter
  // unnamed and touches nothing after the delete. Tell must still return.
  WhenModal<QMessageBox>([window](QMessageBox&) { delete window; });
  dialogs.Tell(window, u"Player has been moved!"_qs, u"Move Completed"_qs,
               desk::MessageIcon::None);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  // Another window's box is its own.
  QWidget next;
  next.show();
  QString shown;
  WhenModal<QMessageBox>([&shown](QMessageBox& box) {
    shown = box.text();
    QTest::keyClick(&box, Qt::Key_Return);
  });
  // Uses the same RealDialogs object, which must not hold on to the destroyed window or its box.
  dialogs.Tell(&next, u"Again"_qs, u"Pelorin"_qs, desk::MessageIcon::None);
  EXPECT_EQ(shown, u"Again"_qs);
}

// Two pairs of values must be kept apart. A null typed keeps the preset while "" empties the
// field, and an empty answer means confirmed with no text while nullopt means cancelled.
struct TypingCase {
  const char* name;
  const char* typed;  // UTF-8; null: keep the preset
  Qt::Key finish;
  std::optional<QString> answer;  // none: cancelled
};

void PrintTo(const TypingCase& typing, std::ostream* out) { *out << typing.name; }

class AskTextTest : public testing::TestWithParam<TypingCase> {};

TEST_P(AskTextTest, GivesTheTypedTextOrNoneWhenCancelled) {
  const TypingCase& typing = GetParam();
  struct Seen {
    QString title;
    QString prompt;
    QString preset;
  } seen;
  WhenModal<QInputDialog>([&](QInputDialog& dialog) {
    seen.title = dialog.windowTitle();
    seen.prompt = dialog.labelText();
    // Read before any typing, which would overwrite the preset.
    seen.preset = dialog.textValue();
    auto* edit = dialog.findChild<QLineEdit*>();
    if (edit != nullptr && typing.typed != nullptr) {
      // Select and Backspace clear the preset by key, as a user would. For the "" row the typing
      // that follows adds nothing, so the field stays empty.
      edit->selectAll();
      QTest::keyClick(edit, Qt::Key_Backspace);
      QTest::keyClicks(edit, QString::fromUtf8(typing.typed));
    }
    // Without an edit field the key goes to the dialog itself, so the loop can still end and the
    // checks below report the fault.
    QTest::keyClick(edit != nullptr ? static_cast<QWidget*>(edit) : &dialog, typing.finish);
  });

  // The CR in the prompt must show as an LF, the same rule as for messages.
  const std::optional<QString> answer = desk::RealDialogs().AskText(nullptr, u"Type the path\rof the game:"_qs,
                                                     u"Set Path"_qs, u"C:\\GARVO\\"_qs);

  EXPECT_EQ(answer, typing.answer);
  EXPECT_EQ(seen.title, u"Set Path"_qs);
  EXPECT_EQ(seen.prompt, u"Type the path\nof the game:"_qs);
  EXPECT_EQ(seen.preset, u"C:\\GARVO\\"_qs);
}

// The row cancelled after typing shows that typed text is dropped on Escape, and "Örby" that
// characters outside ASCII come through.
INSTANTIATE_TEST_SUITE_P(
    Table, AskTextTest,
    testing::Values(TypingCase{"Typed", "/home/ana/Örby", Qt::Key_Return, u"/home/ana/Örby"_qs},
                    TypingCase{"PresetKept", nullptr, Qt::Key_Return, u"C:\\GARVO\\"_qs},
                    TypingCase{"EmptiedAndConfirmed", "", Qt::Key_Return, QString()},
                    TypingCase{"CancelledAfterTyping", "/srv/garvo", Qt::Key_Escape, std::nullopt},
                    TypingCase{"CancelledWithPreset", nullptr, Qt::Key_Escape, std::nullopt}),
    [](const testing::TestParamInfo<TypingCase>& caseInfo) {
      return std::string(caseInfo.param.name);
    });

}  // namespace

// The style that keeps the boxes' icons stands in front of the style it
// replaces: that one behind it, every other answer the same, and each box icon looked up
// once (the same icon, by its cache key, at every ask).
TEST(LookUpBoxIconsOnce, KeepsTheStyleAndGivesEachBoxIconOnce) {
  // The name and the arrow are taken before the style is replaced, as the reference for the checks
  // below. The new style belongs to the application, so it is still in place when this test ends.
  const QString styleName = QApplication::style()->name();
  const QIcon arrow = QApplication::style()->standardIcon(QStyle::SP_ArrowBack);
  desk::LookUpBoxIconsOnce();
  desk::LookUpBoxIconsNow();
  QStyle* style = QApplication::style();
  auto* proxy = qobject_cast<QProxyStyle*>(style);
  // Has to stop the test on failure, since the base style is read through this pointer.
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(proxy->baseStyle()->name(), styleName);
  for (const QStyle::StandardPixmap icon :
       {QStyle::SP_DialogOkButton, QStyle::SP_DialogYesButton, QStyle::SP_MessageBoxWarning}) {
    // Copies of one QIcon share a cache key, while an icon built anew gets a new one. Equal keys
    // on two asks therefore mean that the icon was kept.
    EXPECT_EQ(style->standardIcon(icon).cacheKey(), style->standardIcon(icon).cacheKey());
  }
  // The arrow is not one of the box icons, so it is compared by its pixels: separate lookups may
  // give different keys for the same picture.
  EXPECT_EQ(style->standardIcon(QStyle::SP_ArrowBack).pixmap(16).toImage(),
            arrow.pixmap(16).toImage());

  // A menu bar's ">>" button, whose icon is made only when drawn, shows the
  // style's own.
  QMenuBar bar;
  // Qt's own name for the button a menu bar makes for items that do not fit; it exists even though
  // the bar is not shown.
  auto* extension = bar.findChild<QToolButton*>("qt_menubar_ext_button");
  ASSERT_NE(extension, nullptr);
  // Without this, two empty images could compare equal below and prove nothing.
  ASSERT_FALSE(extension->icon().isNull());
  EXPECT_EQ(extension->icon().pixmap(16).toImage(),
            proxy->baseStyle()
                ->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton)
                .pixmap(16)
                .toImage());

  // The boxes still show and answer.
  WhenModal<QMessageBox>([](QMessageBox& box) {
    QTest::keyClick(&box, Qt::Key_Return);
  });
  // No value is checked after this: the test passes when Tell returns, and the action reports a
  // failure if no message box opened.
  desk::RealDialogs dialogs;
  dialogs.Tell(nullptr, QStringLiteral("Done"), QStringLiteral("Title"),
               desk::MessageIcon::Information);
}
