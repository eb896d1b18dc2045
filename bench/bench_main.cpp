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
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "desk.h"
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
// console shows them: of its one run, or the median of its repetitions
// (--benchmark_repetitions=N), which a busy machine disturbs less.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      // By the registered name: without the min_time, iterations and
      // manual_time parts that the run name adds.
      Figures& figures = figures_[run.run_name.function_name];
      // In seconds, whatever unit the benchmark reports in.
      figures.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      for (const auto& [name, counter] : run.counters) figures.counters[name] = counter.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  struct Figures {
    double seconds = 0;
    std::map<std::string, double> counters;
  };
  [[nodiscard]] const std::map<std::string, Figures>& All() const { return figures_; }

 private:
  std::map<std::string, Figures> figures_;
};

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
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  bench::PrintRatios(reporter.All());
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
  for (const std::filesystem::path& folder : bench::MadeFolders()) {
    std::filesystem::remove_all(folder, ignored);
  }
  return 0;
}
