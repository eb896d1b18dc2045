// SPDX-License-Identifier: GPL-3.0-or-later
// One of the three programs, run as its main runs it (the same guard, the
// same window, the same wiring), in the folder it is started in, and driven
// as a user would to the operation that opens its data files:
//
//   program_driver repairer        presses fixCmd
//   program_driver repairer-close  presses fixCmd, then closes the window at
//                                  the pass's first yield
//   program_driver prepwell        presses cmdPatch
//   program_driver pelorin         clicks the splash away and presses F2 (Load
//                                  Countries) on the main menu, then quits
//   program_driver pelorin-browse  the same, then goes through every window
//                                  of Pelorin on Sweden and its club Ifk
//                                  Norrkoping: the trade window's lists and
//                                  roster and a move of its first player,
//                                  the team and player views and an edit of
//                                  his first name, Find Player "Ek"; then quits
//
// Before the window, each recovers its folder as desk::RunProgram does.
// Its boxes print what they were told on standard output, one line each:
// "Told <title>: <text>". It ends as the program does: with the program's
// own status, or with the guard's message and a non-zero status when the
// platform fails a database file.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "desk.h"
#include "dialogs.h"
#include "guard.h"
#include "list_box.h"
#include "main_menu_window.h"
#include "pelorin_app.h"
#include "prepare_window.h"
#include "recovery.h"
#include "repair_window.h"
#include "splash_window.h"
#include "team_window.h"
#include "trade_window.h"

namespace {

void Print(const QString& line) {
  std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
  std::fflush(stdout);
}

// Boxes that answer as a cancelled box would and print every text shown;
// a text box answers the text given for its title, if any.
class PrintingDialogs : public desk::Dialogs {
 public:
  std::optional<QString> AskText(QWidget*, const QString& prompt, const QString& title,
                                 const QString&) override {
    Print(QStringLiteral("Asked %1: %2").arg(title, prompt));
    if (const auto answer = answers.constFind(title); answer != answers.cend()) return *answer;
    return std::nullopt;
  }
  std::optional<QString> ChooseFolder(QWidget*, const QString& title, const QString&) override {
    Print(QStringLiteral("Asked %1").arg(title));
    return std::nullopt;
  }
  QMap<QString, QString> answers;
  void Tell(QWidget*, const QString& text, const QString& title, desk::MessageIcon) override {
    Print(QStringLiteral("Told %1: %2").arg(title, text));
  }
  desk::Answer AskYesNoCancel(QWidget*, const QString& text, const QString& title) override {
    Print(QStringLiteral("Asked %1: %2").arg(title, text));
    return desk::Answer::Cancel;
  }
  // An edit not yet written is dropped, so that Quit always ends the run.
  desk::Answer AskSaveDiscardCancel(QWidget*, const QString& text, const QString& title) override {
    Print(QStringLiteral("Asked %1: %2").arg(title, text));
    return desk::Answer::Discard;
  }
};

// A press of the button, from the event loop: a failure escapes the click's
// handler into the guard, as a user's click would.
void PressSoon(QWidget* window, const char* button) {
  QTimer::singleShot(0, window, [window, button] {
    QTest::mouseClick(window->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
  });
}

int RunRepairer(desk::Dialogs& dialogs, bool closeDuringThePass) {
  QGuiApplication::setQuitOnLastWindowClosed(false);
  repairer::RepairWindow window(dialogs);
  QObject::connect(&window, &repairer::RepairWindow::finished, qApp,
                   [](int exitStatus) { QCoreApplication::exit(exitStatus); });
  window.show();
  PressSoon(&window, "fixCmd");
  // Queued behind the press: taken at the first yield of the pass.
  if (closeDuringThePass) QTimer::singleShot(0, &window, [&window] { window.close(); });
  return QCoreApplication::exec();
}

int RunPrepwell(desk::Dialogs& dialogs) {
  QGuiApplication::setQuitOnLastWindowClosed(false);
  prepwell::PrepareWindow window(dialogs);
  QObject::connect(&window, &prepwell::PrepareWindow::finished, qApp,
                   [](int exitStatus) { QCoreApplication::exit(exitStatus); });
  window.show();
  PressSoon(&window, "cmdPatch");
  return QCoreApplication::exec();
}

template <class T>
T* Child(const QObject* window, const char* name) {
  T* child = window->findChild<T*>(QString::fromLatin1(name));
  if (child == nullptr) {
    Print(QStringLiteral("No control %1.").arg(QString::fromLatin1(name)));
    std::_Exit(3);
  }
  return child;
}

// A click, or a double-click, on the entry of the list with this text.
void ClickEntry(const QObject* window, const char* list, const QString& text, bool twice = false) {
  auto* box = Child<desk::ListBox>(window, list);
  const int row = box->FindEntry(text);
  if (row < 0) {
    Print(QStringLiteral("No entry %1 in %2.").arg(text, QString::fromLatin1(list)));
    std::_Exit(3);
  }
  box->ScrollToEntry(row);
  const QPoint at = box->EntryRect(row).center();
  if (twice) {
    QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, at);
  } else {
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, at);
  }
}

void PrintEntries(const char* what, const QObject* window, const char* list) {
  const auto* box = Child<desk::ListBox>(window, list);
  QStringList entries;
  for (int row = 0; row < box->count(); ++row) entries << box->EntryText(row);
  Print(QString::fromLatin1(what) + QStringLiteral(": ") + entries.join(QStringLiteral(", ")));
}

// Every window of Pelorin, from the main menu on: what each lists and shows
// is printed; the move and the edit are tried.
void BrowseEveryWindow(pelorin::PelorinApp& pelorin, PrintingDialogs& dialogs) {
  pelorin::MainMenuWindow* menu = pelorin.MainMenu();
  ClickEntry(menu, "lstFromCountry", QStringLiteral("Sweden"));
  ClickEntry(menu, "lstCountry2", QStringLiteral("Sweden"));
  QTest::mouseClick(Child<QPushButton>(menu, "cmdTrade"), Qt::LeftButton);
  pelorin::TradeWindow* trade = pelorin.Trade();
  ClickEntry(trade, "lstClubs", QStringLiteral("Ifk Norrkoping"), true);
  PrintEntries("Roster", trade, "lstPlayers");
  ClickEntry(trade, "lstPlayers", QStringLiteral("Ek, Sven"));
  ClickEntry(trade, "lstClubs2", QStringLiteral("Club"));
  QTest::mouseClick(Child<QPushButton>(trade, "cmdMove"), Qt::LeftButton);

  Child<QAction>(trade, "mnyModeView")->trigger();
  pelorin::TeamWindow* team = pelorin.Team();
  auto* teams = Child<QComboBox>(team, "cmbTeams");
  const int chosen = teams->findText(QStringLiteral("Ifk Norrkoping"));
  teams->setCurrentIndex(chosen);
  emit teams->activated(chosen);
  PrintEntries("Team roster", team, "lstPlayersTre");
  QTest::mouseClick(Child<QPushButton>(team, "cmdPlayerOrTeam"), Qt::LeftButton);
  ClickEntry(team, "lstPlayersTre", Child<desk::ListBox>(team, "lstPlayersTre")->EntryText(0));
  Print(QStringLiteral("Player: ") + Child<QLabel>(team, "lblFirstName")->text() +
        QLatin1Char(' ') + Child<QLabel>(team, "lblLastName")->text());
  dialogs.answers[QStringLiteral("Change First Name")] = QStringLiteral("Bo");
  auto* firstName = Child<QLabel>(team, "lblFirstName");
  QTest::mouseDClick(firstName, Qt::LeftButton);
  Child<QAction>(team, "mnyConfirm")->trigger();

  Child<QAction>(team, "mnyFileBackToMain")->trigger();
  dialogs.answers[QStringLiteral("Search for a player")] = QStringLiteral("Ek");
  Child<QAction>(pelorin.MainMenu(), "mnyFind")->trigger();
}

int RunPelorin(PrintingDialogs& dialogs, bool browse) {
  pelorin::PelorinApp pelorin(dialogs);
  pelorin.Start();
  QTimer::singleShot(0, &pelorin, [&pelorin, &dialogs, browse] {
    QTest::mouseClick(pelorin.Splash(), Qt::LeftButton);
    pelorin::MainMenuWindow* menu = pelorin.MainMenu();
    // Its function keys reach it only while it is the active window.
    menu->activateWindow();
    if (!QTest::qWaitForWindowActive(menu)) {
      Print(QStringLiteral("The main menu never became the active window."));
      std::_Exit(3);
    }
    QTest::keyClick(menu, Qt::Key_F2);
    // Reached only when the load went through.
    const auto* countries = menu->findChild<desk::ListBox*>(QStringLiteral("lstFromCountry"));
    QStringList listed;
    for (int row = 0; row < countries->count(); ++row) listed << countries->EntryText(row);
    Print(QStringLiteral("Listed: ") + listed.join(QStringLiteral(", ")));
    if (browse) BrowseEveryWindow(pelorin, dialogs);
    (void)pelorin.Quit();
  });
  return QCoreApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view program = argc == 2 ? argv[1] : "";
  desk::UseQtEventDispatcher();
  desk::GuardedApplication app(argc, argv);
  PrintingDialogs dialogs;
  app.SetDialogs(&dialogs);
  const bool repairer = program == "repairer" || program == "repairer-close";
  const bool pelorin = program == "pelorin" || program == "pelorin-browse";
  if (!repairer && program != "prepwell" && !pelorin) {
    std::fputs("usage: program_driver repairer|repairer-close|prepwell|pelorin|pelorin-browse\n",
               stderr);
    return 2;
  }
  QCoreApplication::setApplicationName(repairer               ? QStringLiteral("Repairer")
                                       : program == "prepwell" ? QStringLiteral("Prepwell")
                                                               : QStringLiteral("Pelorin"));
  app.RunGuarded([&dialogs] { desk::RecoverAndTell(dialogs); });
  if (repairer) return RunRepairer(dialogs, program == "repairer-close");
  if (program == "prepwell") return RunPrepwell(dialogs);
  return RunPelorin(dialogs, program == "pelorin-browse");
}
