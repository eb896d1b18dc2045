// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmarks are reported side by side with their baselines: every figure
// names the baseline it is measured against, and the run ends with a table
// of the ratios, measured in the same run on the same machine.
//
// A figure and its baselines run interleaved: the benchmarks that a
// comparison ties together at one scale form a group, and each round runs
// every group's benchmarks back to back in an order shuffled with a fixed
// seed, so that the machine's drift (the disk's above all) reaches a figure
// and its baseline alike. The tables take the median of the rounds.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

namespace bench {

// After the run, print time(figure) / time(baseline) for every scale at
// which both ran. Names are benchmark names without the "/scale:N" suffix.
void CompareTo(const std::string& figure, const std::string& baseline);

// The same for a user counter of both benchmarks (peak memory, for one).
void CompareCounter(const std::string& figure, const std::string& baseline,
                    const std::string& counter);

// The folder of a demo world at the given scale, made once per run. Read it
// only: an operation that writes works on a DemoWorldCopy.
[[nodiscard]] std::string DemoWorld(int scale);

// A copy of the demo world at the given scale for the operations that write,
// made once per run and removed at its end. Each benchmark leaves it as the
// next one needs it (a move puts the player files back, for one).
[[nodiscard]] std::string DemoWorldCopy(int scale);

// The scales every benchmark runs at.
inline constexpr int Scales[] = {1, 10, 100};

// Registers a benchmark under its full name ("name/scale:N"), in
// milliseconds. Every benchmark goes through here: the rounds run them by
// these names.
benchmark::internal::Benchmark* Register(const std::string& fullName,
                                         std::function<void(benchmark::State&)> function);

// Registers function(state, scale) as "name/scale:N" for every scale, with a
// measuring time that keeps the largest scale to one iteration, or with the
// given iterations at each scale (in the order of Scales). Returns the
// registered benchmarks in the order of Scales, for options of their own.
template <class Function>
std::vector<benchmark::internal::Benchmark*> RegisterScaled(
    const std::string& name, Function function, const std::vector<int>& iterations = {}) {
  std::vector<benchmark::internal::Benchmark*> all;
  for (int scale : Scales) {
    benchmark::internal::Benchmark* registered =
        Register(name + "/scale:" + std::to_string(scale),
                 [function, scale](benchmark::State& state) { function(state, scale); });
    if (all.size() < iterations.size()) {
      registered->Iterations(iterations[all.size()]);
    } else if (scale >= 100) {
      registered->Iterations(1);
    } else {
      registered->MinTime(0.2);
    }
    all.push_back(registered);
  }
  return all;
}

}  // namespace bench
