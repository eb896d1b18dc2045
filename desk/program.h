// SPDX-License-Identifier: GPL-3.0-or-later
// The one entry of the three programs: everything a main does around its
// first window, in the order it must happen.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "dialogs.h"

namespace desk {

struct ProgramInfo {
  QString name = {};             // applicationName: the title of the error box
  QString description = {};      // the line under the usage in --help
  QString desktopFileName = {};  // ties the windows to a launcher and its icon; empty: none
  // The program ends when its last window closes; otherwise only when the
  // program ends the event loop itself (QCoreApplication::exit).
  bool quitOnLastWindowClosed = true;
  // The name (in --help) of the one argument the program takes, a folder to
  // start in, and what it is; empty: the program takes no argument.
  QString folderArgument = {};
  QString folderArgumentHelp = {};
  // Run once the command line is answered and a folder it named is current,
  // before the recovery: a program that chooses its folder itself (Pelorin's
  // remembered game folder) makes it current here. Told whether the command
  // line named one.
  std::function<void(bool folderNamed)> chooseFolder = {};
};

// Makes and shows the program's first window (or the object that owns its
// windows). The returned object lives until the event loop has ended.
using FirstWindow = std::function<std::unique_ptr<QObject>(Dialogs& dialogs)>;

// --help and --version, answered before any display is opened (over ssh, in
// help2man, in a packaging check): the exit status once answered (0, or 2
// for a command line it refuses); none when neither is asked for.
[[nodiscard]] std::optional<int> AnswerHelpOrVersion(int& argc, char** argv,
                                                     const ProgramInfo& info);

// --help and --version (AnswerHelpOrVersion); then Qt's own event dispatcher,
// the guarded application, the real boxes, the program's names and quit
// policy, the start-up probe, the rest of the command line (the folder
// argument where the program takes one, nothing else), the program's choice
// of folder, the recovery of the current folder (desk::RecoverAndTell); then
// the first window and the event loop. Returns the program's exit status.
int RunProgram(int& argc, char** argv, const ProgramInfo& info, const FirstWindow& firstWindow);

}  // namespace desk
