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
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "ratios.h"

extern char** environ;

namespace {

struct ChildRun {
  bool shown = false;
  double seconds = 0;   // from the spawn to the line of the first window
  long peakKiB = 0;     // the child's ru_maxrss
};

ChildRun RunToFirstWindow(const char* program, const std::string& folder) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  environment.emplace_back("PELORIN_EXIT_AT_FIRST_WINDOW=1");
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string programName = program;
  char* argv[] = {programName.data(), nullptr};

  int out[2];
  if (::pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  ChildRun run;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    return {};
  }
  // The probe's line, or the end of the output when the program ends
  // without one; a program that shows nothing in 20 s is ended.
  std::string line;
  pollfd wait{out[0], POLLIN, 0};
  while (line.find('\n') == std::string::npos && ::poll(&wait, 1, 20000) > 0) {
    char buffer[128];
    const ssize_t got = ::read(out[0], buffer, sizeof buffer);
    if (got <= 0) break;
    line.append(buffer, static_cast<std::size_t>(got));
  }
  const auto end = std::chrono::steady_clock::now();
  ::close(out[0]);
  if (line.find("first window shown") == std::string::npos) ::kill(pid, SIGKILL);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  run.shown = line.find("first window shown") != std::string::npos && WIFEXITED(status) &&
              WEXITSTATUS(status) == 0;
  run.seconds = std::chrono::duration<double>(end - start).count();
  run.peakKiB = usage.ru_maxrss;
  return run;
}

void StartUp(benchmark::State& state, const char* program) {
  const std::string folder = bench::DemoWorld(1);
  long peak = 0;
  for (auto _ : state) {
    const ChildRun run = RunToFirstWindow(program, folder);
    if (!run.shown) {
      state.SkipWithError("the program showed no window");
      return;
    }
    state.SetIterationTime(run.seconds);
    peak = std::max(peak, run.peakKiB);
  }
  state.counters["peak_KiB"] = static_cast<double>(peak);
}

const bool registered = [] {
  const std::pair<const char*, const char*> programs[] = {
      {"StartUp EmptyQtApp", EMPTY_QT_APP},
      {"StartUp Pelorin", PELORIN_PROGRAM},
      {"StartUp Repairer", REPAIRER_PROGRAM},
      {"StartUp Prepwell", PREPWELL_PROGRAM},
  };
  for (const auto& [name, program] : programs) {
    benchmark::RegisterBenchmark((std::string(name) + "/scale:1").c_str(),
                                 [program = program](benchmark::State& state) {
                                   StartUp(state, program);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(10);
  }
  for (const char* program : {"StartUp Pelorin", "StartUp Repairer", "StartUp Prepwell"}) {
    bench::CompareTo(program, "StartUp EmptyQtApp");
    bench::CompareCounter(program, "StartUp EmptyQtApp", "peak_KiB");
  }
  return true;
}();

}  // namespace
