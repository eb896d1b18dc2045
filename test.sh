#!/usr/bin/env bash
# Installs what the build needs, builds everything in build/ and runs every
# test headless: first the sanitizer build and a short fuzz run
# (scripts/reliability.sh), then the suite of the normal build. Exits non-zero
# when anything fails.
#
# CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL, when set, cap the jobs.
# PELORIN_QUICK=1 skips the sanitizer build and the fuzz run.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
source scripts/setup.sh

pelorin_setup
export QT_QPA_PLATFORM=offscreen
if [ "${PELORIN_QUICK:-0}" != 1 ]; then
  scripts/reliability.sh
fi
ctest --test-dir build --output-on-failure --no-tests=error \
  -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}"
