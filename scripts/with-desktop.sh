#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command as on a desktop: in the X server that DISPLAY names, under
# the openbox window manager, with Qt's accessibility bridge on (it starts
# the accessibility bus of the D-Bus session). scripts/bench.sh makes its
# run under a window manager so:
#
#   xvfb-run -a dbus-run-session -- scripts/with-desktop.sh COMMAND...
set -euo pipefail
openbox --sm-disable > /dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2> /dev/null; wait "$wm" 2> /dev/null || true' EXIT
# openbox manages the screen once the root window names its check window.
for _ in $(seq 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id' && break
  sleep 0.05
done
# The accessibility bus, started as a desktop session starts it: Qt's bridge
# connects only to a bus already there.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
  > /dev/null
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$@"
