#include "program.h"

#include <QApplication>
#include <QGuiApplication>

#include "first_window_probe.h"
#include "guard.h"
#include "recovery.h"
#include "yield.h"

namespace desk {

namespace {

void ApplyProgramInfo(const ProgramInfo& info) {
  QApplication::setApplicationName(info.name);
  if (!info.desktopFileName.isEmpty()) QGuiApplication::setDesktopFileName(info.desktopFileName);
  QGuiApplication::setQuitOnLastWindowClosed(info.quitOnLastWindowClosed);
}

}  // namespace

int RunProgram(int& argc, char** argv, const ProgramInfo& info, const FirstWindow& firstWindow) {
  // Before the application exists: Qt chooses its dispatcher when it is made.
  UseQtEventDispatcher();
  GuardedApplication application(argc, argv);
  ApplyProgramInfo(info);
  RealDialogs dialogs;
  application.SetDialogs(&dialogs);
  ExitAtFirstWindowIfAsked();

  // What must run before the first window (reading the command line, putting
  // back what an interrupted write left) goes here, in the guarded
  // application with its real boxes.
  application.RunGuarded([&dialogs] { RecoverAndTell(dialogs); });

  const std::unique_ptr<QObject> program = firstWindow(dialogs);
  return QApplication::exec();
}

}  // namespace desk
