// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: the time from starting a program to its first window shown, and
// its peak memory by then, for each program against an empty Qt Widgets
// program started the same way. Each program runs in the scale-1 demo world
// with PELORIN_EXIT_AT_FIRST_WINDOW set, which makes it end as soon as its
// first window is painted (first_window_probe.h).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "ratios.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct ChildRun {
  bool shown = false;
  double seconds = 0;  // from the spawn to the line of the first window
};

// Runs the command in the folder with the probe's variable set, until the
// probe's line; a program that shows nothing in 20 s is ended. Its settings
// go to a folder of the benchmark's own: Pelorin remembers the demo world it
// starts in, and the user's own settings stay as they were.
ChildRun RunToFirstWindow(std::vector<std::string> command, const std::string& folder) {
  const std::string_view configHome = "XDG_CONFIG_HOME=";
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!std::string_view(*entry).starts_with(configHome)) environment.emplace_back(*entry);
  }
  environment.emplace_back("PELORIN_EXIT_AT_FIRST_WINDOW=1");
  environment.push_back(std::string(configHome) +
                        (fs::temp_directory_path() / "pelorin-bench-config").string());
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);

  int out[2];
  if (::pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    return {};
  }
  std::string output;
  pollfd wait{out[0], POLLIN, 0};
  while (output.find('\n') == std::string::npos && ::poll(&wait, 1, 20000) > 0) {
    char buffer[128];
    const ssize_t got = ::read(out[0], buffer, sizeof buffer);
    if (got <= 0) break;
    output.append(buffer, static_cast<std::size_t>(got));
  }
  const auto end = std::chrono::steady_clock::now();
  ::close(out[0]);
  const bool shown = output.find("first window shown") != std::string::npos;
  if (!shown) ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return {shown && WIFEXITED(status) && WEXITSTATUS(status) == 0,
          std::chrono::duration<double>(end - start).count()};
}

// The program's peak resident memory in KiB, by GNU time, or 0 without it.
// Not from the spawned child's own rusage: a child spawned from this process
// starts as a copy of it, and the kernel keeps that copy's size as the
// child's peak across exec.
long PeakMemoryKiB(const std::vector<std::string>& command, const std::string& folder) {
  constexpr const char* kTime = "/usr/bin/time";
  if (::access(kTime, X_OK) != 0) return 0;
  const fs::path report =
      fs::temp_directory_path() / ("pelorin-bench-peak-" + std::to_string(::getpid()) + ".txt");
  std::vector<std::string> timed = {kTime, "-f", "%M", "-o", report.string()};
  timed.insert(timed.end(), command.begin(), command.end());
  const ChildRun run = RunToFirstWindow(timed, folder);
  std::ifstream in(report);
  long peak = 0;
  in >> peak;
  std::error_code ignored;
  fs::remove(report, ignored);
  return run.shown ? peak : 0;
}

void StartUp(benchmark::State& state, const std::vector<std::string>& command) {
  const std::string folder = bench::DemoWorld(1);
  for (auto _ : state) {
    const ChildRun run = RunToFirstWindow(command, folder);
    if (!run.shown) {
      state.SkipWithError("the program showed no window");
      return;
    }
    state.SetIterationTime(run.seconds);
  }
  if (const long peak = PeakMemoryKiB(command, folder); peak > 0) {
    state.counters["peak_KiB"] = static_cast<double>(peak);
  }
}

const bool registered = [] {
  const std::pair<const char*, std::vector<std::string>> programs[] = {
      {"StartUp EmptyQtApp", {EMPTY_QT_APP}},
      {"StartUp QtLabelApp", {EMPTY_QT_APP, "--label"}},
      {"StartUp Pelorin", {PELORIN_PROGRAM}},
      {"StartUp Repairer", {REPAIRER_PROGRAM}},
      {"StartUp Prepwell", {PREPWELL_PROGRAM}},
  };
  for (const auto& [name, command] : programs) {
    bench::Register(std::string(name) + "/scale:1",
                    [command = command](benchmark::State& state) { StartUp(state, command); })
        ->UseManualTime()
        ->Iterations(20);
  }
  for (const char* program :
       {"StartUp QtLabelApp", "StartUp Pelorin", "StartUp Repairer", "StartUp Prepwell"}) {
    bench::CompareTo(program, "StartUp EmptyQtApp");
    bench::CompareCounter(program, "StartUp EmptyQtApp", "peak_KiB");
  }
  for (const char* program : {"StartUp Pelorin", "StartUp Repairer", "StartUp Prepwell"}) {
    bench::CompareTo(program, "StartUp QtLabelApp");
  }
  return true;
}();

}  // namespace
