#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the suite for Windows into build-windows/: Pelorin.exe, Repairer.exe,
# Prepwell.exe and make-demo-world.exe with the DLLs they need beside them,
# ready to run under Wine from there (scripts/wine-run.sh) or to copy to
# Windows; then the installer and the zip (scripts/make-windows-installer.sh),
# then the whole Windows suite under Wine. Qt for Windows is built first when
# its cache is missing (scripts/build-qt-windows.sh).
#
# CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL, when set, cap the jobs.
# --no-tests builds only.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/setup.sh
source scripts/windows-common.sh

pelorin_install_packages
if ! scripts/build-qt-windows.sh --check; then
  echo "build-windows: Qt for Windows is not built yet: building it once, into the cache, first."
  echo "build-windows: a cold build takes about 30 CPU-minutes: 5 minutes at 8 jobs on an idle" \
       "machine, up to 20 on a loaded one (QT_WINDOWS_JOBS sets the jobs). Its output follows."
  scripts/build-qt-windows.sh
fi
PELORIN_WINDOWS_QT=$(scripts/build-qt-windows.sh --print-prefix)
export PELORIN_WINDOWS_QT

pelorin_configure_windows build-windows
cmake --build build-windows -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
pelorin_copy_windows_dlls "$PELORIN_WINDOWS_QT" build-windows tests
scripts/make-windows-installer.sh

[ "${1:-}" = --no-tests ] && exit 0
pelorin_test_windows build-windows
