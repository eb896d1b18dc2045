// SPDX-License-Identifier: GPL-3.0-or-later
// An error escaping a handler is shown once and ends the process at once.
//
// GuardedApplication must be the only QApplication of its process, so this
// program has its own main, which makes none: each case runs in a death-test
// child that makes its own. (The main of tests/support is then not linked.)
#include "guard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

#include "db_file.h"
#include "desk.h"
#include "platform_files.h"
#include "scripted_dialogs.h"

namespace {

const char* IconName(desk::MessageIcon icon) {
  switch (icon) {
    case desk::MessageIcon::Information:
      return "Information";
    case desk::MessageIcon::Warning:
      return "Warning";
    case desk::MessageIcon::None:
      break;
  }
  return "None";
}

// How the child reports a box to the parent, which sees only its stderr.
void ReportBox(const QString& title, const QString& text, const char* icon) {
  std::fprintf(stderr, "[box %s|%s|%s]\n", title.toUtf8().constData(), text.toUtf8().constData(),
               icon);
}

std::string Box(const std::string& text) { return "[box Pelorin|" + text + "|Warning]"; }

std::string RegexEscaped(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    if (std::string_view(".[]{}()\\*+?^$|").find(c) != std::string_view::npos) escaped += '\\';
    escaped += c;
  }
  return escaped;
}

struct GuardCase {
  const char* name;
  bool scriptedDialogs;  // false: the guard's own real message box
  std::function<void()> handler;
  std::string shown;
};

void PrintTo(const GuardCase& guardCase, std::ostream* out) { *out << guardCase.name; }

// In the child: a guarded application runs `handler` from its event loop.
// Should the process outlive the error (the handler is over and the main
// event loop, not a box's, idles), the child exits with status 0, which fails
// the case.
void RunGuarded(const GuardCase& guardCase) {
  int argc = 1;
  char name[] = "desk_guard_test";
  char* argv[] = {name, nullptr};
  desk::UseQtEventDispatcher();
  desk::GuardedApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Pelorin"));

  fixtures::ScriptedDialogs dialogs;
  if (guardCase.scriptedDialogs) {
    dialogs.DuringNextBox([&dialogs] {
      const fixtures::DialogCall& call = dialogs.Calls().back();
      ReportBox(call.title, call.text, IconName(call.icon));
    });
    app.SetDialogs(&dialogs);
  }

  bool started = false;
  bool running = false;
  QTimer::singleShot(0, [&] {
    started = running = true;
    const auto over = qScopeGuard([&running] { running = false; });
    guardCase.handler();
  });
  QTimer idle;  // an interval of 0 times out whenever the loop is idle
  QObject::connect(&idle, &QTimer::timeout, [&] {
    if (started && !running && QThread::currentThread()->loopLevel() == 1) {
      std::fputs("[the process outlived the error]\n", stderr);
      std::_Exit(0);
    }
  });
  idle.start(0);
  app.exec();
  std::_Exit(0);
}

class GuardTest : public testing::TestWithParam<GuardCase> {};

TEST_P(GuardTest, ShowsTheErrorThenEndsWithFailure) {
  const GuardCase& guardCase = GetParam();
  EXPECT_EXIT(RunGuarded(guardCase), testing::ExitedWithCode(EXIT_FAILURE),
              RegexEscaped(Box(guardCase.shown)));
}

[[noreturn]] void ThrowAccessDenied() { throw gamedb::DbError("tmdata.db1", EACCES); }

// Answers from the keyboard the real box the guard opens, and reports what it
// shows. Without a modal box the child ends with status 0, failing the case.
void AnswerRealBox() {
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      std::fputs("[no modal message box]\n", stderr);
      std::_Exit(0);
    }
    ReportBox(box->windowTitle(), box->text(),
              box->icon() == QMessageBox::Warning ? "Warning" : "other");
    QTest::keyClick(box, Qt::Key_Return);
  });
}

const std::string kAccessDenied = "tmdata.db1: " + gamedb::PlatformErrorText(EACCES);

// The layer's names and texts are UTF-8 whatever the system's code page: a
// user's folder of non-ASCII names, and a platform text as a French Windows
// words it.
const char* const kUserFolder = "C:/Users/Jöns/Łódź";
const char* const kFrenchDenial = "pldata1.db1: Accès refusé.";

std::string MissingInUserFolderText() {
  const QString folder = QDir::toNativeSeparators(QString::fromUtf8(kUserFolder));
  return QStringLiteral("There is no file tmdata.db1 in the folder %1.").arg(folder).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, GuardTest,
    testing::Values(GuardCase{"DbErrorInAHandler", true, [] { ThrowAccessDenied(); },
                              kAccessDenied},
                    // The handler paused in the yield must not go on after the error.
                    GuardCase{"DbErrorDuringAYield", true,
                              [] {
                                QTimer::singleShot(0, [] { ThrowAccessDenied(); });
                                desk::YieldToEvents();
                                std::fputs("[the paused handler went on]\n", stderr);
                                std::_Exit(0);
                              },
                              kAccessDenied},
                    // Thrown in a slot, through the toolkit's own button code.
                    GuardCase{"DbErrorFromAButtonClick", true,
                              [] {
                                QPushButton button(QStringLiteral("Confirm"));
                                QObject::connect(&button, &QPushButton::clicked,
                                                 [] { ThrowAccessDenied(); });
                                button.show();
                                QTest::mouseClick(&button, Qt::LeftButton);
                              },
                              kAccessDenied},
                    GuardCase{"OtherException", true,
                              [] { throw std::runtime_error("Roster is full"); }, "Roster is full"},
                    GuardCase{"NonAsciiFolderIntact", true,
                              [] {
                                throw gamedb::DbError(gamedb::DbErrorKind::Missing, "tmdata.db1",
                                                      gamedb::PathKind::Regular, kUserFolder);
                              },
                              MissingInUserFolderText()},
                    GuardCase{"NonAsciiErrorTextIntact", true,
                              [] { throw std::runtime_error(kFrenchDenial); }, kFrenchDenial},
                    GuardCase{"RealBoxWhenNoDialogsGiven", false,
                              [] {
                                AnswerRealBox();
                                ThrowAccessDenied();
                              },
                              kAccessDenied}),
    [](const testing::TestParamInfo<GuardCase>& caseInfo) {
      return std::string(caseInfo.param.name);
    });

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
