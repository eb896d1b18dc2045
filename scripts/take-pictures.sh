#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the README's pictures: builds take-pictures in build/ when needed, and
# writes every window of the suite, rendered headless on a fresh demo world,
# to docs/*.png. The same sources give the same pictures; run it again after
# changing a window.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/setup.sh

pelorin_install_packages
pelorin_build_targets take-pictures
build/tools/take-pictures docs
