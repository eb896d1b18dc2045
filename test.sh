#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the build needs, builds everything in build/ and runs every
# test headless: first the sanitizer build and a short fuzz run
# (scripts/reliability.sh), then the suite of the normal build. Beside them,
# the Windows half (scripts/test-windows.sh) builds for Windows and runs its
# tests under Wine; the Linux half never waits on it. Exits non-zero when
# anything fails, and says which half failed.
#
# CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL, when set, cap the jobs.
# PELORIN_QUICK=1 skips the sanitizer build and the fuzz run.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
source scripts/setup.sh

pelorin_install_packages
mkdir -p build-logs
windows_log=build-logs/windows-test.log
scripts/test-windows.sh > "$windows_log" 2>&1 &
windows_job=$!

linux_status=0
(
  pelorin_build
  export QT_QPA_PLATFORM=offscreen
  if [ "${PELORIN_QUICK:-0}" != 1 ]; then
    scripts/reliability.sh
  fi
  ctest --test-dir build --output-on-failure --no-tests=error \
    -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}"
) || linux_status=$?

windows_status=0
wait "$windows_job" || windows_status=$?
head -n 1 "$windows_log"
if [ "$windows_status" -ne 0 ]; then
  tail -n 60 "$windows_log"
  echo "The Windows half failed (status $windows_status); its whole output: $windows_log" >&2
fi
if [ "$linux_status" -ne 0 ]; then
  echo "The Linux half failed (status $linux_status)." >&2
fi
[ "$linux_status" -eq 0 ] && [ "$windows_status" -eq 0 ]
