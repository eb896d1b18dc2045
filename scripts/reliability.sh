#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Reliability checks: the whole test suite built and run with AddressSanitizer
# and UndefinedBehaviorSanitizer (build-asan/), then a short libFuzzer run of
# every target of tests/fuzz/ (build-fuzz/, clang-14). Exits non-zero on any
# failure. About a minute of fuzzing in all (FUZZ_SECONDS per target).
#
# Longer fuzz runs, e.g. before a release or after a change in db/:
#   FUZZ_SECONDS=1800 scripts/reliability.sh
# or one target by hand, on several cores, keeping what it learns:
#   TMPDIR=/dev/shm build-fuzz/tests/fuzz/fuzz_model -max_total_time=3600 -jobs=4 \
#     -workers=4 build-fuzz/corpus/fuzz_model tests/fuzz/corpus/fuzz_model
# A failing input is kept in build-fuzz/artifacts/; replay it with the target
# and the file as its only argument. Inputs worth keeping as seeds can be
# folded into tests/fuzz/corpus/<target>/ with -merge=1 (keep them small).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD
# shellcheck source=setup.sh
source scripts/setup.sh
PELORIN_PACKAGES+=(clang-14 libclang-rt-14-dev)
pelorin_install_packages

jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
fuzz_seconds=${FUZZ_SECONDS:-20}
fuzz_seed=${FUZZ_SEED:-1}
echo "== Sanitizer build (build-asan)"
pelorin_configure_folder build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELORIN_SANITIZE=ON \
  -DPELORIN_BUILD_BENCHMARKS=OFF
cmake --build build-asan -j "$jobs"
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
  UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure --no-tests=error \
  -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}"

echo "== Fuzz build (build-fuzz)"
pelorin_configure_folder build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELORIN_FUZZ=ON \
  -DCMAKE_CXX_COMPILER=clang++-14
cmake --build build-fuzz -j "$jobs"

# The targets work in a scratch folder of their own; a memory-backed one makes
# the flush to disk cheap.
scratch=${TMPDIR:-/tmp}
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch=/dev/shm
mkdir -p build-fuzz/artifacts
for target in fuzz_model fuzz_text_forms fuzz_positions fuzz_journal; do
  corpus=$root/build-fuzz/corpus/$target
  mkdir -p "$corpus"
  log=$root/build-fuzz/$target.log
  echo "== $target: ${fuzz_seconds}s"
  # Absolute paths: a target changes its current directory before it reads them.
  if ! TMPDIR=$scratch "build-fuzz/tests/fuzz/$target" -seed="$fuzz_seed" \
      -max_total_time="$fuzz_seconds" -runs=50000000 -timeout=20 -rss_limit_mb=2048 \
      -artifact_prefix="$root/build-fuzz/artifacts/$target-" \
      "$corpus" "$root/tests/fuzz/corpus/$target" > "$log" 2>&1; then
    tail -n 60 "$log"
    echo "$target failed; its input is in build-fuzz/artifacts/" >&2
    exit 1
  fi
  grep -E '^Done [0-9]+ runs' "$log" || true
done
echo "== Reliability checks passed"
