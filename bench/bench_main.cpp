// SPDX-License-Identifier: GPL-3.0-or-later
// The benchmark program's main: a QApplication for the window benchmarks,
// the benchmarks, then each figure against its baseline as a ratio.
//
// The platform is the environment's: QT_QPA_PLATFORM=offscreen (the default
// here) runs headless; QT_QPA_PLATFORM=xcb with DISPLAY set (under xvfb-run,
// say) runs against a real X server, where repaints cost what they cost on a
// desktop.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <regex>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "desk.h"
#include "dialogs.h"
#include "gamedb.h"
#include "ratios.h"

#ifndef MAKE_DEMO_WORLD
#error "MAKE_DEMO_WORLD must name the make-demo-world program"
#endif

namespace bench {

namespace {

namespace fs = std::filesystem;

struct Comparison {
  std::string figure;
  std::string baseline;
  std::string counter;  // empty: the real time
};

std::vector<Comparison>& Comparisons() {
  static std::vector<Comparison> comparisons;
  return comparisons;
}

// Every folder made during the run, removed at its end.
std::vector<fs::path>& MadeFolders() {
  static std::vector<fs::path> folders;
  return folders;
}

fs::path NewFolder(const std::string& what) {
  static int made = 0;
  fs::path folder = fs::temp_directory_path() / ("pelorin-bench-" + std::to_string(getpid()) + "-" +
                                                 std::to_string(++made) + "-" + what);
  MadeFolders().push_back(folder);
  return folder;
}

// Keeps the real time and the counters of every run by name while the
// console shows them; a figure is the median of its runs over the rounds
// (and over --benchmark_repetitions, when given).
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  // Each round runs the benchmarks one by one: the context once.
  bool ReportContext(const Context& context) override {
    if (contextShown_) return true;
    contextShown_ = true;
    return ConsoleReporter::ReportContext(context);
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      // By the registered name: without the min_time, iterations and
      // manual_time parts that the run name adds.
      Runs& all = runs_[run.run_name.function_name];
      // In seconds, whatever unit the benchmark reports in.
      all.seconds.push_back(run.GetAdjustedRealTime() /
                            benchmark::GetTimeUnitMultiplier(run.time_unit));
      for (const auto& [name, counter] : run.counters) all.counters[name].push_back(counter.value);
    }
    ConsoleReporter::ReportRuns(runs);
  }

  struct Figures {
    double seconds = 0;
    std::map<std::string, double> counters;
  };
  [[nodiscard]] std::map<std::string, Figures> Medians() const {
    std::map<std::string, Figures> medians;
    for (const auto& [name, all] : runs_) {
      Figures& figures = medians[name];
      figures.seconds = Median(all.seconds);
      for (const auto& [counter, values] : all.counters) figures.counters[counter] = Median(values);
    }
    return medians;
  }

 private:
  struct Runs {
    std::vector<double> seconds;
    std::map<std::string, std::vector<double>> counters;
  };
  static double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  }
  bool contextShown_ = false;
  std::map<std::string, Runs> runs_;
};

std::vector<std::string>& RegisteredNames() {
  static std::vector<std::string> names;
  return names;
}

// "name/scale:N" split into the name and N; a name without a scale is its
// own group.
std::pair<std::string, std::string> SplitScale(const std::string& fullName) {
  const std::size_t at = fullName.rfind("/scale:");
  if (at == std::string::npos) return {fullName, {}};
  return {fullName.substr(0, at), fullName.substr(at)};
}

// The registered benchmarks that the user's --benchmark_filter selects (a
// leading '-' negates it, as Google Benchmark reads it), in groups that run
// interleaved: the benchmarks a comparison ties together at one scale. In
// registration order of each group's first benchmark.
std::vector<std::vector<std::string>> InterleavedGroups(std::string filter) {
  bool negated = false;
  if (!filter.empty() && filter.front() == '-') {
    negated = true;
    filter.erase(0, 1);
  }
  if (filter.empty() || filter == "all") filter = ".";
  const std::regex selected(filter, std::regex::extended);
  // Union-find over the names without their scale.
  std::map<std::string, std::string> parent;
  const std::function<std::string(const std::string&)> root = [&](const std::string& name) {
    auto found = parent.find(name);
    if (found == parent.end() || found->second == name) return name;
    return found->second = root(found->second);
  };
  for (const Comparison& comparison : Comparisons()) {
    const std::string a = root(comparison.figure);
    const std::string b = root(comparison.baseline);
    if (a != b) parent[a] = b;
  }
  std::vector<std::vector<std::string>> groups;
  std::map<std::string, std::size_t> groupOf;
  for (const std::string& fullName : RegisteredNames()) {
    if (std::regex_search(fullName, selected) == negated) continue;
    const auto [name, scale] = SplitScale(fullName);
    const std::string key = root(name) + scale;
    auto [found, added] = groupOf.try_emplace(key, groups.size());
    if (added) groups.emplace_back();
    groups[found->second].push_back(fullName);
  }
  return groups;
}

// The name as a filter that matches it alone, with the parts that Google
// Benchmark adds to it ("/min_time:0.200", "/manual_time").
std::string ExactFilter(const std::string& name) {
  std::string filter = "^";
  for (const char c : name) {
    if (std::strchr(".[]{}()*+?^$|\\", c) != nullptr) filter += '\\';
    filter += c;
  }
  return filter + "(/|$)";
}

// Every round runs every group, each group's benchmarks in a shuffled
// order; the seed is fixed, so a run can be repeated as it was.
void RunInterleaved(CollectingReporter& reporter, int rounds) {
  const std::vector<std::vector<std::string>> groups =
      InterleavedGroups(benchmark::GetBenchmarkFilter());
  std::mt19937 shuffle(23);
  for (int round = 0; round < rounds; ++round) {
    for (std::vector<std::string> group : groups) {
      std::shuffle(group.begin(), group.end(), shuffle);
      for (const std::string& name : group) {
        benchmark::RunSpecifiedBenchmarks(&reporter, ExactFilter(name));
      }
    }
  }
}

void PrintRatios(const std::map<std::string, CollectingReporter::Figures>& all) {
  std::printf("\nRatios on the %s platform\n",
              QGuiApplication::platformName().toLocal8Bit().constData());
  std::printf("%-72s %6s %13s %13s %8s\n", "figure / baseline", "scale", "figure", "baseline",
              "ratio");
  for (const Comparison& comparison : Comparisons()) {
    for (int scale : Scales) {
      const std::string suffix = "/scale:" + std::to_string(scale);
      const auto f = all.find(comparison.figure + suffix);
      const auto b = all.find(comparison.baseline + suffix);
      if (f == all.end() || b == all.end()) continue;
      const std::string name = comparison.figure + " / " + comparison.baseline;
      if (comparison.counter.empty()) {
        if (b->second.seconds <= 0) continue;
        std::printf("%-72s %6d %10.3f ms %10.3f ms %8.2f\n", name.c_str(), scale,
                    f->second.seconds * 1e3, b->second.seconds * 1e3,
                    f->second.seconds / b->second.seconds);
        continue;
      }
      const auto fc = f->second.counters.find(comparison.counter);
      const auto bc = b->second.counters.find(comparison.counter);
      if (fc == f->second.counters.end() || bc == b->second.counters.end() || bc->second <= 0) {
        continue;
      }
      std::printf("%-72s %6d %10.0f %2s %10.0f %2s %8.2f\n",
                  (name + " (" + comparison.counter + ")").c_str(), scale, fc->second, "",
                  bc->second, "", fc->second / bc->second);
    }
  }
}

}  // namespace

benchmark::internal::Benchmark* Register(const std::string& fullName,
                                         std::function<void(benchmark::State&)> function) {
  RegisteredNames().push_back(fullName);
  return benchmark::RegisterBenchmark(fullName.c_str(), std::move(function))
      ->Unit(benchmark::kMillisecond);
}

void CompareTo(const std::string& figure, const std::string& baseline) {
  Comparisons().push_back({figure, baseline, {}});
}

void CompareCounter(const std::string& figure, const std::string& baseline,
                    const std::string& counter) {
  Comparisons().push_back({figure, baseline, counter});
}

std::string DemoWorld(int scale) {
  static std::map<int, std::string> made;
  if (auto found = made.find(scale); found != made.end()) return found->second;
  const fs::path folder = NewFolder("world-x" + std::to_string(scale));
  const std::string command = std::string("'") + MAKE_DEMO_WORLD + "' '" + folder.string() +
                              "' --scale " + std::to_string(scale) + " > /dev/null";
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "could not make the demo world at scale %d\n", scale);
    std::exit(EXIT_FAILURE);
  }
  return made[scale] = folder.string();
}

std::string DemoWorldCopy(int scale) {
  static std::map<int, std::string> made;
  if (auto found = made.find(scale); found != made.end()) return found->second;
  const fs::path copy = NewFolder("copy-x" + std::to_string(scale));
  fs::create_directories(copy);
  for (const char* name : {gamedb::TeamFileName, gamedb::PlayerFile1, gamedb::PlayerFile2}) {
    fs::copy_file(fs::path(DemoWorld(scale)) / name, copy / name);
    // On disk before any benchmark flushes a write to it: a timed flush then
    // writes only what the operation wrote.
    const int fd = ::open((copy / name).c_str(), O_RDONLY);
    ::fsync(fd);
    ::close(fd);
  }
  return made[scale] = copy.string();
}

// BENCH_REPETITIONS: how many rounds run every benchmark (default 1).
int Rounds() {
  bool given = false;
  const int rounds = qEnvironmentVariableIntValue("BENCH_REPETITIONS", &given);
  return given && rounds > 0 ? rounds : 1;
}

// Qt's warnings (the offscreen platform's "does not support raise()", for
// one) would bury the tables; only its errors are shown.
void ShowOnlyQtErrors(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
  }
}

}  // namespace bench

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The history of the benchmarks' changes goes to a folder of the run's
  // own, never to the user's.
  const std::string state = bench::NewFolder("state").string();
  qputenv("XDG_STATE_HOME", state.c_str());
  qputenv("LOCALAPPDATA", state.c_str());
  qInstallMessageHandler(bench::ShowOnlyQtErrors);
  desk::UseQtEventDispatcher();
  QApplication application(argc, argv);
  desk::LookUpBoxIconsOnce();  // as desk::RunProgram does
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::CollectingReporter reporter;
  bench::RunInterleaved(reporter, bench::Rounds());
  bench::PrintRatios(reporter.Medians());
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
  for (const std::filesystem::path& folder : bench::MadeFolders()) {
    std::filesystem::remove_all(folder, ignored);
  }
  return 0;
}
