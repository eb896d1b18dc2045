// The benchmark program's main: runs the benchmarks, then prints each figure
// against its baseline as a ratio.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ratios.h"

#ifndef MAKE_DEMO_WORLD
#error "MAKE_DEMO_WORLD must name the make-demo-world program"
#endif

namespace bench {

namespace {

std::vector<std::pair<std::string, std::string>>& Comparisons() {
  static std::vector<std::pair<std::string, std::string>> comparisons;
  return comparisons;
}

// Keeps the real time of every run by name while the console shows them.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        times_[run.run_name.str()] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  [[nodiscard]] const std::map<std::string, double>& Times() const { return times_; }

 private:
  std::map<std::string, double> times_;
};

void PrintRatios(const std::map<std::string, double>& times) {
  std::printf("\n%-58s %6s %12s %12s %8s\n", "figure / baseline", "scale", "figure", "baseline",
              "ratio");
  for (const auto& [figure, baseline] : Comparisons()) {
    for (int scale : Scales) {
      const std::string suffix = "/scale:" + std::to_string(scale);
      const auto f = times.find(figure + suffix);
      const auto b = times.find(baseline + suffix);
      if (f == times.end() || b == times.end() || b->second <= 0) continue;
      std::printf("%-58s %6d %10.3f ms %10.3f ms %8.2f\n", (figure + " / " + baseline).c_str(),
                  scale, f->second / 1e6, b->second / 1e6, f->second / b->second);
    }
  }
}

}  // namespace

void CompareTo(const std::string& figure, const std::string& baseline) {
  Comparisons().emplace_back(figure, baseline);
}

std::string DemoWorld(int scale) {
  static std::map<int, std::string> made;
  if (auto found = made.find(scale); found != made.end()) return found->second;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("pelorin-bench-world-" + std::to_string(getpid()) +
                                        "-x" + std::to_string(scale));
  const std::string command = std::string("'") + MAKE_DEMO_WORLD + "' '" + folder.string() +
                              "' --scale " + std::to_string(scale) + " > /dev/null";
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "could not make the demo world at scale %d\n", scale);
    std::exit(EXIT_FAILURE);
  }
  return made[scale] = folder.string();
}

}  // namespace bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  bench::PrintRatios(reporter.Times());
  benchmark::Shutdown();
  std::error_code ignored;
  for (int scale : bench::Scales) {
    std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                    ("pelorin-bench-world-" + std::to_string(getpid()) + "-x" +
                                     std::to_string(scale)),
                                ignored);
  }
  return 0;
}
