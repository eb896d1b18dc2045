#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The benchmarks: every program's work side by side with its baseline (the
# physical limit of the files, the same work without a window, an empty Qt
# program), each at scale 1, 10 and 100 of the demo world. Builds a Release
# tree in build-bench/, runs the benchmarks headless (offscreen), then under a
# real X server (xvfb-run) when there is one, and ends each run with a table
# of ratios. Takes about four minutes; ./test.sh does not run it.
#
#   scripts/bench.sh                                   everything
#   scripts/bench.sh --benchmark_filter='RepairPass'   Google Benchmark options
#
# BENCH_REPETITIONS (default 1): runs of each benchmark; with more, the tables
# take their median, steadier on a busy machine (3 takes about a quarter of an
# hour). CMAKE_BUILD_PARALLEL_LEVEL caps the build's jobs.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
# shellcheck source=setup.sh
source scripts/setup.sh
PELORIN_PACKAGES+=(time)  # GNU time reads the programs' peak memory
pelorin_install_packages

pelorin_configure_folder build-bench -DCMAKE_BUILD_TYPE=Release -DPELORIN_BUILD_TESTS=OFF
cmake --build build-bench -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" \
  --target pelorin-bench

bench=build-bench/bench/pelorin-bench
repetitions=${BENCH_REPETITIONS:-1}
options=(--benchmark_repetitions="$repetitions")
[ "$repetitions" -gt 1 ] && options+=(--benchmark_display_aggregates_only=true)
options+=("$@")

echo "== Machine: $(nproc) processors, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- |
  sed 's/^ *//'), $(awk '/MemTotal/ {printf "%.0f GiB", $2 / 1048576}' /proc/meminfo) RAM"

echo "== Headless (QT_QPA_PLATFORM=offscreen)"
QT_QPA_PLATFORM=offscreen "$bench" "${options[@]}"

if command -v xvfb-run > /dev/null; then
  echo "== Under a real X server (Xvfb, QT_QPA_PLATFORM=xcb)"
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$bench" "${options[@]}"
else
  echo "== xvfb-run is not installed: the run under an X server is left out"
fi
