// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a program as a process of its own, headless, in a folder, and keeps
// what it printed and how it ended.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <string>

namespace programs_test {

struct Ended {
  bool normalExit = false;
  int status = -1;
  std::string out;
  std::string err;
};

// `adjust` changes the environment the program gets: headless (offscreen),
// with no start-up probe, unless it says otherwise.
inline Ended RunProcess(const QString& program, const QStringList& arguments,
                        const std::filesystem::path& folder,
                        const std::function<void(QProcessEnvironment&)>& adjust = {}) {
  QProcess process;
  process.setWorkingDirectory(QString::fromStdString(folder.string()));
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.remove(QStringLiteral("PELORIN_EXIT_AT_FIRST_WINDOW"));
  if (adjust) adjust(environment);
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  // Not a timing: a guard against a program that never ends.
  if (!process.waitForFinished(120'000)) {
    process.kill();
    process.waitForFinished();
    return {false, -1, {}, "did not end: " + process.errorString().toStdString()};
  }
  return {process.exitStatus() == QProcess::NormalExit, process.exitCode(),
          process.readAllStandardOutput().toStdString(),
          process.readAllStandardError().toStdString()};
}

}  // namespace programs_test
