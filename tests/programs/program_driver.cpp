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
//
// Before the window, each recovers its folder as desk::RunProgram does.
// Its boxes print what they were told on standard output, one line each:
// "Told <title>: <text>". It ends as the program does: with the program's
// own status, or with the guard's message and a non-zero status when the
// platform fails a database file.
#include <QCoreApplication>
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

namespace {

void Print(const QString& line) {
  std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
  std::fflush(stdout);
}

// Boxes that answer as a cancelled box would and print every text shown.
class PrintingDialogs : public desk::Dialogs {
 public:
  std::optional<QString> AskText(QWidget*, const QString& prompt, const QString& title,
                                 const QString&) override {
    Print(QStringLiteral("Asked %1: %2").arg(title, prompt));
    return std::nullopt;
  }
  std::optional<QString> ChooseFolder(QWidget*, const QString& title, const QString&) override {
    Print(QStringLiteral("Asked %1").arg(title));
    return std::nullopt;
  }
  void Tell(QWidget*, const QString& text, const QString& title, desk::MessageIcon) override {
    Print(QStringLiteral("Told %1: %2").arg(title, text));
  }
  desk::Answer AskYesNoCancel(QWidget*, const QString& text, const QString& title) override {
    Print(QStringLiteral("Asked %1: %2").arg(title, text));
    return desk::Answer::Cancel;
  }
  desk::Answer AskSaveDiscardCancel(QWidget*, const QString& text, const QString& title) override {
    Print(QStringLiteral("Asked %1: %2").arg(title, text));
    return desk::Answer::Cancel;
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

int RunPelorin(desk::Dialogs& dialogs) {
  pelorin::PelorinApp pelorin(dialogs);
  pelorin.Start();
  QTimer::singleShot(0, &pelorin, [&pelorin] {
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
  if (!repairer && program != "prepwell" && program != "pelorin") {
    std::fputs("usage: program_driver repairer|repairer-close|prepwell|pelorin\n", stderr);
    return 2;
  }
  QCoreApplication::setApplicationName(repairer               ? QStringLiteral("Repairer")
                                       : program == "prepwell" ? QStringLiteral("Prepwell")
                                                               : QStringLiteral("Pelorin"));
  app.RunGuarded([&dialogs] { desk::RecoverAndTell(dialogs); });
  if (repairer) return RunRepairer(dialogs, program == "repairer-close");
  if (program == "prepwell") return RunPrepwell(dialogs);
  return RunPelorin(dialogs);
}
