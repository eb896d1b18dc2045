// SPDX-License-Identifier: GPL-3.0-or-later
#include "program.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <cstdio>
#include <optional>

#include "dialogs.h"
#include "first_window_probe.h"
#include "guard.h"
#include "recovery.h"
#include "yield.h"

namespace desk {

namespace {

void ApplyProgramInfo(const ProgramInfo& info) {
  QApplication::setApplicationName(info.name);
  QApplication::setApplicationVersion(QStringLiteral(PELORIN_VERSION));
  if (!info.desktopFileName.isEmpty()) QGuiApplication::setDesktopFileName(info.desktopFileName);
  QGuiApplication::setQuitOnLastWindowClosed(info.quitOnLastWindowClosed);
}

void Print(std::FILE* stream, const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), stream);
  std::fflush(stream);
}

// --help and --version are answered and the program ends; anything else on
// the command line is refused, since nothing else is read from it. None: go
// on to the first window. (Qt's own options, such as -platform, are taken
// by the application before this.)
std::optional<int> AnswerCommandLine(const ProgramInfo& info) {
  QCommandLineParser parser;
  parser.setApplicationDescription(info.description);
  const QCommandLineOption help(QStringLiteral("help"),
                                QStringLiteral("Print a short help text and exit."));
  const QCommandLineOption version(QStringLiteral("version"),
                                   QStringLiteral("Print the version and exit."));
  parser.addOption(help);
  parser.addOption(version);
  const bool parsed = parser.parse(QCoreApplication::arguments());
  const QString refused = !parsed ? parser.errorText()
                          : !parser.positionalArguments().isEmpty()
                              ? QStringLiteral("Unexpected argument '%1'.")
                                    .arg(parser.positionalArguments().constFirst())
                              : QString();
  if (!refused.isEmpty()) {
    Print(stderr, QStringLiteral("%1: %2\nTry '%1 --help'.\n").arg(info.name, refused));
    return 2;
  }
  if (parser.isSet(help)) {
    Print(stdout, parser.helpText());
    return 0;
  }
  if (parser.isSet(version)) {
    Print(stdout, QStringLiteral("%1 %2\n").arg(info.name, QCoreApplication::applicationVersion()));
    return 0;
  }
  return std::nullopt;
}

}  // namespace

int RunProgram(int& argc, char** argv, const ProgramInfo& info, const FirstWindow& firstWindow) {
  // Before the application exists: Qt chooses its dispatcher when it is made.
  UseQtEventDispatcher();
  GuardedApplication application(argc, argv);
  LookUpBoxIconsOnce();
  ApplyProgramInfo(info);
  if (const std::optional<int> status = AnswerCommandLine(info)) return *status;
  RealDialogs dialogs;
  application.SetDialogs(&dialogs);
  ExitAtFirstWindowIfAsked();

  // What must run before the first window, once the command line is answered:
  // putting back what an interrupted write left, in the guarded application
  // with its real boxes.
  application.RunGuarded([&dialogs] { RecoverAndTell(dialogs); });

  const std::unique_ptr<QObject> program = firstWindow(dialogs);
  return QApplication::exec();
}

}  // namespace desk
