// Real processes running Repairer's passes over a large world, ended with
// SIGKILL at points spread over a clean run's time; after the next start's
// recovery each player file is exactly as before its pass or as after it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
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

pid_t StartPass(const fs::path& folder) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execl(REPAIR_PASS_PROCESS, REPAIR_PASS_PROCESS, folder.c_str(), nullptr);
    ::_exit(127);
  }
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

TEST(KilledRepairPass, LeavesEachFileAsBeforeOrAsAfterItsPassOnceRecovered) {
  fixtures::TempFolder folder;
  const fs::path world = folder.Path() / "world";
  const std::string make = std::string("'") + MAKE_DEMO_WORLD + "' '" + world.string() +
                           "' --scale 100 > /dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0);
  const Bytes before1 = fixtures::ReadBytes(world / gamedb::PlayerFile1);
  const Bytes before2 = fixtures::ReadBytes(world / gamedb::PlayerFile2);

  const fs::path clean = folder.Path() / "clean";
  fs::copy(world, clean);
  const Clock::time_point start = Clock::now();
  const int status = Wait(StartPass(clean));
  const Clock::duration cleanTime = Clock::now() - start;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const Bytes after1 = fixtures::ReadBytes(clean / gamedb::PlayerFile1);
  const Bytes after2 = fixtures::ReadBytes(clean / gamedb::PlayerFile2);
  ASSERT_NE(after1, before1);
  ASSERT_NE(after2, before2);
  fs::remove_all(clean);

  for (const double share : {0.15, 0.35, 0.55, 0.75, 0.9}) {
    SCOPED_TRACE("killed at " + std::to_string(share) + " of a clean run");
    const fs::path run = folder.Path() / "run";
    fs::copy(world, run);
    const pid_t pid = StartPass(run);
    std::this_thread::sleep_for(
        std::chrono::duration_cast<Clock::duration>(cleanTime * share));
    ::kill(pid, SIGKILL);
    (void)Wait(pid);

    fs::current_path(run);
    (void)gamedb::RecoverInterruptedWrites();
    const Bytes now1 = fixtures::ReadBytes(gamedb::PlayerFile1);
    const Bytes now2 = fixtures::ReadBytes(gamedb::PlayerFile2);
    EXPECT_TRUE(now1 == before1 || now1 == after1) << "pldata1.db1 is neither";
    EXPECT_TRUE(now2 == before2 || now2 == after2) << "pldata2.db1 is neither";
    EXPECT_TRUE(now2 == before2 || now1 == after1) << "the second pass ran before the first";
    EXPECT_FALSE(fs::exists(gamedb::JournalFileName));
    fs::current_path(folder.Path());
    fs::remove_all(run);
  }
}

}  // namespace
