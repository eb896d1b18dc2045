#!/usr/bin/env bash
# Installs what the build needs, builds everything in build/ and runs every
# test headless. Exits non-zero when anything fails.
#
# CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL, when set, cap the jobs.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
source scripts/setup.sh

pelorin_setup
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --no-tests=error \
  -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}"
