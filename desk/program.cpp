// SPDX-License-Identifier: GPL-3.0-or-later
#include "program.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <cstdio>
#include <optional>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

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

#ifdef _WIN32
// Whether whoever started the process gave it this standard stream.
bool Given(DWORD stream) {
  const HANDLE handle = ::GetStdHandle(stream);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// A GUI-subsystem program starts without a console. Started from one (a
// command prompt, PowerShell), its output goes to that console; a stream the
// starter redirected to a file or a pipe keeps what it was given. Without a
// console to attach to, there is nowhere to print.
void ReachStartingConsole() {
  const bool outGiven = Given(STD_OUTPUT_HANDLE);
  const bool errorGiven = Given(STD_ERROR_HANDLE);
  if ((outGiven && errorGiven) || !::AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!outGiven) (void)std::freopen("CONOUT$", "w", stdout);
  if (!errorGiven) (void)std::freopen("CONOUT$", "w", stderr);
}

// A console takes UTF-16, whatever its code page; a file or a pipe takes the
// text in the system's 8-bit code page.
bool WriteToConsole(std::FILE* stream, const QString& text) {
  const int descriptor = _fileno(stream);
  if (descriptor < 0) return false;
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || !::GetConsoleMode(handle, &mode)) return false;
  DWORD written = 0;
  return ::WriteConsoleW(handle, text.utf16(), static_cast<DWORD>(text.size()), &written,
                         nullptr) != 0;
}
#endif

void Print(std::FILE* stream, const QString& text) {
#ifdef _WIN32
  ReachStartingConsole();
  if (WriteToConsole(stream, text)) return;
#endif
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
