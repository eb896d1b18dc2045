// SPDX-License-Identifier: GPL-3.0-or-later
// The three programs as their users start them from a shell: --help and
// --version answer and end, with no display to open too; Pelorin takes a
// folder to start in; anything else is refused with a non-zero status, and
// none of them opens a window or a data file on the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "faulty_files.h"
#include "fixtures.h"
#include "run_process.h"

namespace {

using programs_test::Ended;
using programs_test::RunProcess;

struct Program {
  const char* name;
  const char* path;
  bool takesFolder;
};

constexpr Program Programs[] = {
    {"Pelorin", PELORIN_PROGRAM, true},
    {"Repairer", REPAIRER_PROGRAM, false},
    {"Prepwell", PREPWELL_PROGRAM, false},
};

// No display to connect to: a platform that cannot start (xcb with no X
// server on Linux, none of that name on Windows).
void WithoutDisplay(QProcessEnvironment& environment) {
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.remove(QStringLiteral("DISPLAY"));
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
}

class CommandLine : public ::testing::TestWithParam<Program> {
 protected:
  Ended Run(const QStringList& arguments,
            const std::function<void(QProcessEnvironment&)>& adjust = {}) {
    return RunProcess(QString::fromLatin1(GetParam().path), arguments, folder.Path(), adjust);
  }
  fixtures::TempFolder folder;
};

TEST_P(CommandLine, HelpAndVersionAnswerAndEndWithoutADisplay) {
  const Ended help = Run({QStringLiteral("--help")}, WithoutDisplay);
  ASSERT_TRUE(help.normalExit) << help.err;
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: "), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("--help     Print a short help text and exit."), std::string::npos)
      << help.out;
  EXPECT_NE(help.out.find("--version  Print the version and exit."), std::string::npos)
      << help.out;
  EXPECT_EQ(help.out.find("[FOLDER]") != std::string::npos, GetParam().takesFolder) << help.out;

  const Ended version = Run({QStringLiteral("--version")}, WithoutDisplay);
  ASSERT_TRUE(version.normalExit) << version.err;
  EXPECT_EQ(version.status, 0);
  // A console line ends in CR LF on Windows.
  std::string versionLine = version.out;
  std::erase(versionLine, '\r');
  EXPECT_EQ(versionLine, std::string(GetParam().name) + " " + PROJECT_VERSION + "\n");
  // Nothing was opened, so nothing was created.
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST_P(CommandLine, AnythingElseIsRefusedWithANonZeroStatus) {
  struct Case {
    QStringList arguments;
    std::string error;
  };
  std::vector<Case> cases = {
      {{QStringLiteral("--frobnicate")}, "Unknown option 'frobnicate'."},
      {{QStringLiteral("-v")}, "Unknown option 'v'."},
      {{QStringLiteral("--help"), QStringLiteral("--frobnicate")}, "Unknown option 'frobnicate'."},
  };
  if (GetParam().takesFolder) {
    cases.push_back({{QStringLiteral("no-such-folder")},
                     "The folder no-such-folder does not exist."});
    cases.push_back({{QStringLiteral("--version"), QStringLiteral("a"), QStringLiteral("b")},
                     "Unexpected argument 'b'."});
  } else {
    cases.push_back({{QStringLiteral("C:\\GARVO")}, "Unexpected argument 'C:\\GARVO'."});
    cases.push_back({{QStringLiteral("--version"), QStringLiteral("extra")},
                     "Unexpected argument 'extra'."});
  }
  for (const Case& refused : cases) {
    SCOPED_TRACE(refused.arguments.join(' ').toStdString());
    const Ended ended = Run(refused.arguments);
    ASSERT_TRUE(ended.normalExit) << ended.err;
    EXPECT_EQ(ended.status, 2);
    EXPECT_EQ(ended.out, "");
    EXPECT_NE(ended.err.find(std::string(GetParam().name) + ": " + refused.error),
              std::string::npos)
        << ended.err;
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

// Pelorin FOLDER starts in that folder: what an interrupted write left there
// is put back before the first window (here the box that says so, at which
// the program ends), and nothing else is made in it.
TEST(PelorinCommandLine, AFolderGivenIsWhereItStarts) {
  fixtures::TempFolder start;
  const std::filesystem::path game = start.Path() / "game folder";
  std::filesystem::create_directory(game);
  fixtures::WritePlayerFile(game / gamedb::PlayerFile1, {fixtures::Player("Ian", "Rush", "Leeds")});
  const fixtures::Bytes before = fixtures::ReadBytes(game / gamedb::PlayerFile1);
  fixtures::LeaveInterruptedWrite(game, gamedb::PlayerFile1, 0);
  ASSERT_NE(fixtures::ReadBytes(game / gamedb::PlayerFile1), before);

  const Ended ended = RunProcess(QString::fromLatin1(PELORIN_PROGRAM),
                                 {QString::fromStdWString(game.wstring())}, start.Path(),
                                 [](QProcessEnvironment& environment) {
                                   environment.insert(QStringLiteral("PELORIN_EXIT_AT_FIRST_WINDOW"),
                                                      QStringLiteral("1"));
                                 });
  ASSERT_TRUE(ended.normalExit) << ended.err;
  EXPECT_EQ(ended.status, 0) << ended.err;
  EXPECT_EQ(fixtures::ReadBytes(game / gamedb::PlayerFile1), before);
  EXPECT_FALSE(std::filesystem::exists(game / gamedb::JournalFileName));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(start.Path()),
                          std::filesystem::directory_iterator()),
            1);
}

std::string ProgramName(const ::testing::TestParamInfo<Program>& program) {
  return program.param.name;
}

INSTANTIATE_TEST_SUITE_P(Programs, CommandLine, ::testing::ValuesIn(Programs), ProgramName);

}  // namespace
