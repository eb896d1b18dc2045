// SPDX-License-Identifier: GPL-3.0-or-later
// The three programs as their users start them from a shell: --help and
// --version answer and end, anything else is refused with a non-zero status,
// and none of them opens a window or a data file on the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixtures.h"
#include "programs.h"
#include "run_process.h"

namespace {

using programs_test::Ended;
using programs_test::Program;
using programs_test::Programs;
using programs_test::RunProcess;


class CommandLine : public ::testing::TestWithParam<Program> {
 protected:
  Ended Run(const QStringList& arguments) {
    return RunProcess(QString::fromLatin1(GetParam().path), arguments, folder.Path());
  }
  fixtures::TempFolder folder;
};

TEST_P(CommandLine, HelpAndVersionAnswerAndEnd) {
  const Ended help = Run({QStringLiteral("--help")});
  ASSERT_TRUE(help.normalExit) << help.err;
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: "), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("--help     Print a short help text and exit."), std::string::npos)
      << help.out;
  EXPECT_NE(help.out.find("--version  Print the version and exit."), std::string::npos)
      << help.out;

  const Ended version = Run({QStringLiteral("--version")});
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
  for (const Case& refused : {
           Case{{QStringLiteral("--frobnicate")}, "Unknown option 'frobnicate'."},
           Case{{QStringLiteral("-v")}, "Unknown option 'v'."},
           Case{{QStringLiteral("C:\\GARVO")}, "Unexpected argument 'C:\\GARVO'."},
           Case{{QStringLiteral("--version"), QStringLiteral("extra")},
                "Unexpected argument 'extra'."},
       }) {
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

std::string ProgramName(const ::testing::TestParamInfo<Program>& program) {
  return program.param.name;
}

INSTANTIATE_TEST_SUITE_P(Programs, CommandLine, ::testing::ValuesIn(Programs), ProgramName);

}  // namespace
