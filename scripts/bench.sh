#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The benchmarks: every program's work side by side with its baseline (the
# physical limit of the files, the same work without a window, an empty Qt
# program), each at scale 1, 10 and 100 of the demo world, a figure and its
# baselines interleaved in a seeded random order. Builds a Release tree in
# build-bench/, runs the benchmarks headless (offscreen), then under a real X
# server (xvfb-run), then under a window manager with the accessibility
# bridge on, where real clicks are timed to the screen
# (scripts/with-desktop.sh); each run ends with a table of ratios. Takes
# about five minutes; ./test.sh does not run it.
#
#   scripts/bench.sh                                   everything
#   scripts/bench.sh --benchmark_filter='RepairPass'   Google Benchmark options
#
# BENCH_REPETITIONS (default 1): rounds over every benchmark; with more, the
# tables take the median of the rounds, steadier on a busy machine.
# CMAKE_BUILD_PARALLEL_LEVEL caps the build's jobs.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
# shellcheck source=setup.sh
source scripts/setup.sh
PELORIN_PACKAGES+=(
  time                          # GNU time reads the programs' peak memory
  libxtst-dev                   # real clicks through the X server
  openbox x11-utils             # the window manager, and xprop to see it ready
  dbus-bin at-spi2-core         # a D-Bus session and the accessibility bus
)
pelorin_install_packages

pelorin_configure_folder build-bench -DCMAKE_BUILD_TYPE=Release -DPELORIN_BUILD_TESTS=OFF
cmake --build build-bench -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" \
  --target pelorin-bench

bench=build-bench/bench/pelorin-bench
options=("$@")

echo "== Machine: $(nproc) processors, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- |
  sed 's/^ *//'), $(awk '/MemTotal/ {printf "%.0f GiB", $2 / 1048576}' /proc/meminfo) RAM"

echo "== Headless (QT_QPA_PLATFORM=offscreen)"
QT_QPA_PLATFORM=offscreen "$bench" "${options[@]}"

screen=(-s "-screen 0 1280x1024x24")
echo "== Under a real X server (Xvfb, QT_QPA_PLATFORM=xcb)"
QT_QPA_PLATFORM=xcb xvfb-run -a "${screen[@]}" "$bench" "${options[@]}"

# The windows' benchmarks only: the database layer's have no window.
echo "== On a desktop (Xvfb, openbox, the accessibility bridge on)"
desktop=(--benchmark_filter='-^(WholeFile|PerRecord|OneRecord|Journaled|ScanPlayers|List|Find|RepairPlayerFile)')
PELORIN_BENCH_DESKTOP=1 QT_QPA_PLATFORM=xcb xvfb-run -a "${screen[@]}" \
  dbus-run-session -- scripts/with-desktop.sh "$bench" "${desktop[@]}" "${options[@]}" 2>&1 |
  grep -v 'Failed to set fd limit'  # dbus-daemon's note on a machine that caps it
