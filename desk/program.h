// SPDX-License-Identifier: GPL-3.0-or-later
// The one entry of the three programs: everything a main does around its
// first window, in the order it must happen.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "dialogs.h"

namespace desk {

struct ProgramInfo {
  QString name = {};             // applicationName: the title of the error box
  QString description = {};      // the line under the usage in --help
  QString desktopFileName = {};  // ties the windows to a launcher and its icon; empty: none
  // The program ends when its last window closes; otherwise only when the
  // program ends the event loop itself (QCoreApplication::exit).
  bool quitOnLastWindowClosed = true;
};

// Makes and shows the program's first window (or the object that owns its
// windows). The returned object lives until the event loop has ended.
using FirstWindow = std::function<std::unique_ptr<QObject>(Dialogs& dialogs)>;

// Qt's own event dispatcher, the guarded application, the real boxes, the
// program's names and quit policy, the start-up probe, the command line
// (--help, --version, nothing else), the recovery of the current folder
// (desk::RecoverAndTell); then the first window and the event
// loop. Returns the program's exit status.
int RunProgram(int& argc, char** argv, const ProgramInfo& info, const FirstWindow& firstWindow);

}  // namespace desk
