// SPDX-License-Identifier: GPL-3.0-or-later
// Real processes running Repairer's passes over a large world, ended with
// SIGKILL (TerminateProcess on Windows) at points spread over a clean run's
// time; after the next start's recovery each player file is exactly as before
// its pass or as after it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "fixtures.h"
#include "gamedb.h"

#ifndef REPAIR_PASS_PROCESS
#error "REPAIR_PASS_PROCESS must name the repair_pass_process program"
#endif
#ifndef MAKE_DEMO_WORLD
#error "MAKE_DEMO_WORLD must name the make-demo-world program"
#endif

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using Clock = std::chrono::steady_clock;

// Goes through the wide form, so a folder name outside the narrow code page reaches the child
// process whole on Windows.
QString Native(const fs::path& path) { return QString::fromStdWString(path.wstring()); }

// Returns only once the child is running, since the caller's kill delay counts from here. The
// caller owns the process; destroying a QProcess that still runs kills it.
std::unique_ptr<QProcess> StartPass(const fs::path& folder) {
  auto pass = std::make_unique<QProcess>();
  pass->start(QStringLiteral(REPAIR_PASS_PROCESS), {Native(folder)});
  EXPECT_TRUE(pass->waitForStarted(-1)) << pass->errorString().toStdString();
  return pass;
}

// Whether it ended by itself with status 0.
bool EndedWell(QProcess& process) {
  // The exit code means something only after a normal exit, so the exit status is tested before
  // it.
  return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}

TEST(KilledRepairPass, LeavesEachFileAsBeforeOrAsAfterItsPassOnceRecovered) {
  fixtures::TempFolder folder;
  const fs::path world = folder.Path() / "world";
  QProcess make;
  make.setStandardOutputFile(QProcess::nullDevice());
  make.start(QStringLiteral(MAKE_DEMO_WORLD), {Native(world), QStringLiteral("--scale"),
                                               QStringLiteral("100")});
  ASSERT_TRUE(EndedWell(make));
  const Bytes before1 = fixtures::ReadBytes(world / gamedb::PlayerFile1);
  const Bytes before2 = fixtures::ReadBytes(world / gamedb::PlayerFile2);

  const fs::path clean = folder.Path() / "clean";
  fs::copy(world, clean);
  // Child startup is inside this time but not inside the kill delays, so a late kill can find the
  // child already finished; the checks accept that, as the files are then as after.
  const Clock::time_point start = Clock::now();
  ASSERT_TRUE(EndedWell(*StartPass(clean)));
  const Clock::duration cleanTime = Clock::now() - start;
  const Bytes after1 = fixtures::ReadBytes(clean / gamedb::PlayerFile1);
  const Bytes after2 = fixtures::ReadBytes(clean / gamedb::PlayerFile2);
  // If a pass changed nothing, before and after would be equal and the checks after each kill
  // could not tell them apart.
  ASSERT_NE(after1, before1);
  ASSERT_NE(after2, before2);
  fs::remove_all(clean);

  for (const double share : {0.15, 0.35, 0.55, 0.75, 0.9}) {
    SCOPED_TRACE("killed at " + std::to_string(share) + " of a clean run");
    const fs::path run = folder.Path() / "run";
    fs::copy(world, run);
    const std::unique_ptr<QProcess> pass = StartPass(run);
    std::this_thread::sleep_for(
        std::chrono::duration_cast<Clock::duration>(cleanTime * share));
    pass->kill();
    (void)pass->waitForFinished(-1);

    // Recovery takes no folder and the file names are relative, so the killed run's folder has to
    // be the current one.
    fs::current_path(run);
    (void)gamedb::RecoverInterruptedWrites();
    const Bytes now1 = fixtures::ReadBytes(gamedb::PlayerFile1);
    const Bytes now2 = fixtures::ReadBytes(gamedb::PlayerFile2);
    EXPECT_TRUE(now1 == before1 || now1 == after1) << "pldata1.db1 is neither";
    EXPECT_TRUE(now2 == before2 || now2 == after2) << "pldata2.db1 is neither";
    // The child finishes the first file before it opens the second, so a changed second file
    // implies a repaired first one.
    EXPECT_TRUE(now2 == before2 || now1 == after1) << "the second pass ran before the first";
    EXPECT_FALSE(fs::exists(gamedb::JournalFileName));
    // Windows does not remove a folder that is the current one, so step out first.
    fs::current_path(folder.Path());
    fs::remove_all(run);
  }
}

}  // namespace
