// SPDX-License-Identifier: GPL-3.0-or-later
#include "program.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

#include "current_folder.h"
#include "dialogs.h"
#include "first_window_probe.h"
#include "guard.h"
#include "recovery.h"
#include "yield.h"

namespace desk {

namespace {

void ApplyNames(const ProgramInfo& info) {
  QCoreApplication::setApplicationName(info.name);
  QCoreApplication::setApplicationVersion(QStringLiteral(PELORIN_VERSION));
}

void ApplyProgramInfo(const ProgramInfo& info) {
  ApplyNames(info);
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

int Refuse(const ProgramInfo& info, const QString& why) {
  Print(stderr, QStringLiteral("%1: %2\nTry '%1 --help'.\n").arg(info.name, why));
  return 2;
}

// What the command line asks: to end at once with a status (--help,
// --version, a refusal), or to go on, in the folder it names if any.
struct CommandLine {
  std::optional<int> exitStatus;
  QString folder;
};

// --help and --version are answered and the program ends; a folder is taken
// where the program takes one; anything else is refused, since nothing else
// is read from the command line. (Qt's own options, such as -platform, are
// taken by the application before this; with --help or --version, which
// are answered before there is one, they are refused as unknown.)
CommandLine ReadCommandLine(const ProgramInfo& info) {
  QCommandLineParser parser;
  parser.setApplicationDescription(info.description);
  const QCommandLineOption help(QStringLiteral("help"),
                                QStringLiteral("Print a short help text and exit."));
  const QCommandLineOption version(QStringLiteral("version"),
                                   QStringLiteral("Print the version and exit."));
  parser.addOption(help);
  parser.addOption(version);
  const bool takesFolder = !info.folderArgument.isEmpty();
  if (takesFolder) {
    parser.addPositionalArgument(info.folderArgument, info.folderArgumentHelp,
                                 QStringLiteral("[%1]").arg(info.folderArgument));
  }
  if (!parser.parse(QCoreApplication::arguments())) return {Refuse(info, parser.errorText()), {}};
  const QStringList positional = parser.positionalArguments();
  const qsizetype allowed = takesFolder ? 1 : 0;
  if (positional.size() > allowed) {
    return {Refuse(info, QStringLiteral("Unexpected argument '%1'.").arg(positional.at(allowed))),
            {}};
  }
  if (parser.isSet(help)) {
    Print(stdout, parser.helpText());
    return {0, {}};
  }
  if (parser.isSet(version)) {
    Print(stdout, QStringLiteral("%1 %2\n").arg(info.name, QCoreApplication::applicationVersion()));
    return {0, {}};
  }
  return {std::nullopt, positional.isEmpty() ? QString() : positional.constFirst()};
}

bool AsksHelpOrVersion(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "--version") == 0) return true;
  }
  return false;
}

}  // namespace

std::optional<int> AnswerHelpOrVersion(int& argc, char** argv, const ProgramInfo& info) {
  if (!AsksHelpOrVersion(argc, argv)) return std::nullopt;
  // A core application reads the command line as the platform gives it and
  // opens no display.
  const QCoreApplication core(argc, argv);
  ApplyNames(info);
  return ReadCommandLine(info).exitStatus;
}

int RunProgram(int& argc, char** argv, const ProgramInfo& info, const FirstWindow& firstWindow) {
  if (const std::optional<int> status = AnswerHelpOrVersion(argc, argv, info)) return *status;
  // Before the application exists: Qt chooses its dispatcher when it is made.
  UseQtEventDispatcher();
  GuardedApplication application(argc, argv);
  LookUpBoxIconsOnce();
  ApplyProgramInfo(info);
  const CommandLine commandLine = ReadCommandLine(info);
  if (commandLine.exitStatus) return *commandLine.exitStatus;
  if (!commandLine.folder.isEmpty()) {
    const QString refused = MakeFolderCurrent(commandLine.folder);
    if (!refused.isEmpty()) return Refuse(info, refused);
  }
  if (info.chooseFolder) info.chooseFolder(!commandLine.folder.isEmpty());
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
