// SPDX-License-Identifier: GPL-3.0-or-later
// A program started through desk::RunProgram runs on Qt's own event
// dispatcher, the one the benchmarks measure, whatever the environment held,
// and carries the names and quit policy it was given.
//
// RunProgram makes the process's one application, so this program has its
// own main, which makes none. (The main of tests/support is then not linked.)
#include "program.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>

namespace {

struct Seen {
  std::string dispatcher;
  QString name;
  QString desktopFileName;
  bool quitOnLastWindowClosed = true;
  bool realDialogs = false;
};

TEST(RunProgram, RunsOnQtsOwnDispatcherWithTheProgramsNamesAndPolicy) {
  // As a desktop session starts it: nothing chooses the dispatcher.
  qunsetenv("QT_NO_GLIB");
  char name[] = "program_test";
  char* argv[] = {name, nullptr};
  int argc = 1;
  Seen seen;
  const int status = desk::RunProgram(
      argc, argv,
      {.name = QStringLiteral("Testwell"), .desktopFileName = QStringLiteral("testwell"),
       .quitOnLastWindowClosed = false},
      [&seen](desk::Dialogs& dialogs) {
        auto window = std::make_unique<QWidget>();
        window->show();
        QTimer::singleShot(0, [&seen, &dialogs] {
          seen.dispatcher = QAbstractEventDispatcher::instance()->metaObject()->className();
          seen.name = QApplication::applicationName();
          seen.desktopFileName = QGuiApplication::desktopFileName();
          seen.quitOnLastWindowClosed = QGuiApplication::quitOnLastWindowClosed();
          seen.realDialogs = dynamic_cast<desk::RealDialogs*>(&dialogs) != nullptr;
          QCoreApplication::exit(3);
        });
        return window;
      });

  EXPECT_EQ(status, 3);
  EXPECT_FALSE(seen.dispatcher.empty());
  EXPECT_EQ(seen.dispatcher.find("Glib"), std::string::npos) << seen.dispatcher;
  EXPECT_EQ(seen.name, QStringLiteral("Testwell"));
  EXPECT_EQ(seen.desktopFileName, QStringLiteral("testwell"));
  EXPECT_FALSE(seen.quitOnLastWindowClosed);
  EXPECT_TRUE(seen.realDialogs);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
