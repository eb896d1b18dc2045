#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the build needs, builds everything in build/, makes a demo
# world in build/demo-world when there is none, and starts Pelorin in it.
# Arguments are passed on to Pelorin. Delete build/demo-world for a fresh
# world.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
source scripts/setup.sh

pelorin_setup

root=$(pwd)
world="$root/build/demo-world"
if [ ! -f "$world/tmdata.db1" ] || [ ! -f "$world/pldata1.db1" ] ||
   [ ! -f "$world/pldata2.db1" ]; then
  "$root/build/tools/make-demo-world" "$world"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "There is no display to show Pelorin on (DISPLAY and WAYLAND_DISPLAY are empty)." >&2
  echo "Start it on a virtual one:   xvfb-run -a ./run.sh" >&2
  echo "or without any window:       QT_QPA_PLATFORM=offscreen ./run.sh" >&2
  exit 1
fi

cd "$world"
exec "$root/build/pelorin/Pelorin" "$@"
