#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows half of ./test.sh: builds for Windows and runs the tests under
# Wine. With the cached Qt for Windows (scripts/build-qt-windows.sh), the
# whole Windows suite in build-windows/; without it, the database layer's
# tests alone (they need no Qt) in build-windows-db/. It never builds Qt.
#
# Its first line of output says which of the two it runs.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

if scripts/build-qt-windows.sh --check; then
  echo "Windows: the whole suite under Wine (Qt for Windows is cached)"
  exec scripts/build-windows.sh
fi

echo "Windows: the database layer's tests under Wine (no cached Qt for Windows:" \
     "scripts/build-windows.sh builds it)"
source scripts/setup.sh
source scripts/windows-common.sh
pelorin_configure_windows build-windows-db
cmake --build build-windows-db -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
pelorin_test_windows build-windows-db
