// Benchmarks are reported side by side with their baselines: every figure
// names the baseline it is measured against, and the run ends with a table
// of the ratios, measured in the same run on the same machine.
#pragma once

#include <string>

namespace bench {

// After the run, print time(figure) / time(baseline) for every scale at
// which both ran. Names are benchmark names without the "/scale:N" suffix.
void CompareTo(const std::string& figure, const std::string& baseline);

// The folder of a demo world at the given scale, made once per run.
[[nodiscard]] std::string DemoWorld(int scale);

// The scales every benchmark runs at.
inline constexpr int Scales[] = {1, 10, 100};

}  // namespace bench
