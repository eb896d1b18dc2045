#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows programs do what the Linux ones do, driven as a user drives
# them: in an X server (Xvfb), Qt's own platform on each side (xcb; windows
# under Wine), the keyboard only.
#
# - Repairer and Prepwell, each on a fresh demo world, their button pressed
#   with Space and every box after it closed with Enter: the files the
#   Windows program leaves are compared with cmp to the Linux program's. The
#   Windows world lies in C:\GARVO\ of the project's Wine prefix, the game's
#   own folder, and the program starts there as the game's players start it.
# - Pelorin.exe, started in an empty folder with no game folder remembered:
#   F2 tells the missing team file in a box; Set Path (F1) with its preset,
#   C:\GARVO\, then Load Countries (F2) reads the world there without a
#   word; started again in the empty folder, it opens the folder Set Path
#   made current and remembered, and F2 reads the world without Set Path.
#
# Needs build/ and build-windows/ (./test.sh, scripts/build-windows.sh).
# Exits non-zero, naming the file, at the first difference.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
repository=$PWD

if [ -z "${PELORIN_COMPARE_IN_X:-}" ]; then
  source scripts/setup.sh
  PELORIN_PACKAGES+=(xdotool)
  pelorin_install_packages
  for program in build/repairer/Repairer build/prepwell/Prepwell build/tools/make-demo-world \
                 build-windows/Repairer.exe build-windows/Prepwell.exe build-windows/Pelorin.exe; do
    [ -x "$program" ] || { echo "$program is missing: build it first" >&2; exit 1; }
  done
  PELORIN_COMPARE_IN_X=1 exec xvfb-run -a "$0" "$@"
fi

cache=${XDG_CACHE_HOME:-$HOME/.cache}/pelorin
garvo=${PELORIN_WINEPREFIX:-$cache/wine-prefix}/drive_c/GARVO
if [ -e "$garvo" ]; then
  echo "$garvo exists already; this check makes and removes it itself" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work" "$garvo"' EXIT

# The visible window whose title matches, once there (empty after 30 s).
find_window() {  # title
  local window=
  for _ in $(seq 1 150); do
    window=$(xdotool search --onlyvisible --name "$1" 2> /dev/null | head -n 1) && [ -n "$window" ] &&
      break
    sleep 0.2
  done
  echo "$window"
}

# Brings a window to the front as a user does: with no window manager, the
# X focus; with DRIVE_CLICK_TITLE=1 also a click on its title bar, which a
# tool window (Prepwell's) needs under Wine: Qt shows one on Windows without
# activating it.
bring_to_front() {  # window
  sleep 0.5  # drawn
  xdotool windowfocus "$1" 2> /dev/null || true
  if [ "${DRIVE_CLICK_TITLE:-0}" = 1 ]; then
    xdotool mousemove --window "$1" 40 8 click 1
    sleep 0.5
  fi
}

# Starts a program in a folder, waits for its window, presses the keys in it,
# then presses Enter until the program ends (every box closed). Prints the
# program's exit status.
drive() {  # folder, window title, "keys...", program...
  local folder=$1 title=$2 keys=$3 window= status=0
  shift 3
  (cd "$folder" && exec "$@" > /dev/null 2>&1) &
  local pid=$!
  window=$(find_window "$title")
  [ -n "$window" ] || { echo "no window \"$title\" from $*" >&2; kill "$pid"; return 1; }
  bring_to_front "$window"
  # shellcheck disable=SC2086  # one key per word
  xdotool key --delay 300 $keys
  for _ in $(seq 1 200); do
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.3
    xdotool key Return
  done
  if kill -0 "$pid" 2> /dev/null; then
    echo "$* did not end" >&2
    kill "$pid"
  fi
  wait "$pid" || status=$?
  echo "$status"
}

compare_worlds() {  # what, linux folder, windows folder
  local file
  for file in tmdata.db1 pldata1.db1 pldata2.db1; do
    cmp "$2/$file" "$3/$file" || { echo "$1: $file differs" >&2; exit 1; }
  done
  if cmp -s "$2/pldata1.db1" "$work/world/pldata1.db1" && \
     cmp -s "$2/tmdata.db1" "$work/world/tmdata.db1"; then
    echo "$1 changed nothing" >&2
    exit 1
  fi
  echo "$1: the Linux and the Windows program changed the same bytes"
}

build/tools/make-demo-world "$work/world" > /dev/null
wine_run=("$repository/scripts/wine-run.sh")

for program in Repairer Prepwell; do
  title=$([ "$program" = Repairer ] && echo "Pelorin Repairer!" || echo "Prepwell v.1.9")
  linux=$(echo "$program" | tr '[:upper:]' '[:lower:]')
  cp -r "$work/world" "$work/linux"
  cp -r "$work/world" "$garvo"
  [ "$(QT_QPA_PLATFORM=xcb drive "$work/linux" "$title" space \
         "$repository/build/$linux/$program")" = 0 ] || { echo "Linux $program failed" >&2; exit 1; }
  click=$([ "$program" = Prepwell ] && echo 1 || echo 0)
  [ "$(QT_QPA_PLATFORM=windows DRIVE_CLICK_TITLE=$click drive "$garvo" "$title" space \
         "${wine_run[@]}" "$repository/build-windows/$program.exe")" = 0 ] ||
    { echo "Windows $program failed" >&2; exit 1; }
  compare_worlds "$program" "$work/linux" "$garvo"
  rm -rf "$work/linux" "$garvo"
done

# Whether Pelorin.exe, started in an empty folder, tells a missing file (a
# second window, its box) after the keys; it is then ended.
pelorin_tells_a_missing_file() {  # "keys..."
  (cd "$work/elsewhere" && exec "${wine_run[@]}" "$repository/build-windows/Pelorin.exe" \
     > /dev/null 2>&1) &
  local pid=$! window= windows=0
  window=$(find_window "^Pelorin$")  # the splash, which a click ends
  [ -n "$window" ] && xdotool mousemove --window "$window" 20 20 click 1
  window=$(find_window "$menu")
  [ -n "$window" ] || { echo "no Pelorin main menu" >&2; kill "$pid"; exit 1; }
  bring_to_front "$window"
  # shellcheck disable=SC2086  # one key per word; a box takes its time to show
  xdotool key --delay 1500 $1
  sleep 2
  windows=$(xdotool search --onlyvisible --name . | wc -l)  # this X server holds only it
  kill "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  [ "$windows" -gt 1 ]
}

cp -r "$work/world" "$garvo"
mkdir "$work/elsewhere"
# The game folder an earlier run remembered (Pelorin's settings, in the
# prefix's roaming application data) is forgotten first.
find "${PELORIN_WINEPREFIX:-$cache/wine-prefix}/drive_c/users" -path '*/Pelorin/Pelorin.ini' \
  -delete 2> /dev/null || true
menu="Main Menu - Choose countries involved"
export QT_QPA_PLATFORM=windows
pelorin_tells_a_missing_file "F2" ||
  { echo "Pelorin.exe told no missing file without Set Path" >&2; exit 1; }
! pelorin_tells_a_missing_file "F1 Return F2" ||
  { echo "Pelorin.exe did not read C:\\GARVO\\ after Set Path" >&2; exit 1; }
! pelorin_tells_a_missing_file "F2" ||
  { echo "Pelorin.exe did not open the game folder it remembered" >&2; exit 1; }
echo "Pelorin.exe: Set Path's preset C:\\GARVO\\ is the folder it then reads, and remembers"
