#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Windows program under Wine, headless, as ctest and the build run the
# Linux ones: the project's toolchain file makes it the emulator.
#
#   scripts/wine-run.sh PROGRAM.exe [ARGUMENTS...]
#
# The Wine prefix is the project's own (Windows 10, made on first use), its
# server kept alive between programs so that each one starts in about a
# second rather than several. Qt variables reach the program through Wine's
# WINEQT_ names; QT_QPA_PLATFORM is passed on (offscreen when unset).
#
# PELORIN_WINEPREFIX overrides where the prefix lives.
set -euo pipefail

repository=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/pelorin
export WINEPREFIX=${PELORIN_WINEPREFIX:-$cache/wine-prefix}
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer, no crash dialog.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"

wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)

# Wine's background services inherit the output of the program that starts
# them; started here, detached, they never hold a pipe of ours open. The
# server stays a minute after its last program, then ends by itself.
# Neither may inherit the lock's descriptor, which would hold the lock.
start_server() {
  "$wineserver" -p60 < /dev/null > /dev/null 2>&1 9>&- || true
  "$wine" cmd /c exit < /dev/null > /dev/null 2>&1 9>&-
}

mkdir -p "$cache"
(
  flock 9
  if [ ! -f "$WINEPREFIX/.pelorin-ready" ]; then
    rm -rf "$WINEPREFIX"
    "$wine" wineboot -i < /dev/null > /dev/null 2>&1 9>&-
    # Wine says Windows 7, which Qt 6 does not know.
    "$wine" reg add 'HKCU\Software\Wine' /v Version /d win10 /f \
      < /dev/null > /dev/null 2>&1 9>&-
    touch "$WINEPREFIX/.pelorin-ready"
  fi
  start_server
) 9> "$cache/wine-prefix.lock"

windows_path() { echo "Z:${1//\//\\}"; }

compiler=x86_64-w64-mingw32-g++-posix
runtime_paths=(
  "$(dirname "$($compiler -print-file-name=libstdc++-6.dll)")"
  "$(dirname "$(realpath "$($compiler -print-file-name=libwinpthread-1.dll)")")"
)
qt=$("$repository/scripts/build-qt-windows.sh" --print-prefix)
[ -d "$qt/bin" ] && runtime_paths+=("$qt/bin")
winepath=
for folder in "${runtime_paths[@]}"; do
  winepath+="${winepath:+;}$(windows_path "$folder")"
done
export WINEPATH=$winepath

export WINEQT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export WINEQT_QPA_FONTDIR
WINEQT_QPA_FONTDIR=$(windows_path /usr/share/fonts/truetype/dejavu)
# Else QtTest writes to the debugger channel, not to the output.
export WINEQT_FORCE_STDERR_LOGGING=1
if [ -d "$qt/plugins" ]; then
  WINEQT_PLUGIN_PATH=$(windows_path "$qt/plugins")
  export WINEQT_PLUGIN_PATH
fi

# Listing a program's tests (ctest's discovery) changes nothing, and a Wine
# that now and then fails to start a program would stop the whole run before
# any test: a listing that fails with nothing written is tried again.
for argument in "$@"; do
  [ "$argument" = --gtest_list_tests ] || continue
  for try in 1 2 3; do
    status=0
    listing=$("$wine" "$@") || status=$?
    if [ "$status" -eq 0 ] || [ -n "$listing" ] || [ "$try" -eq 3 ]; then
      [ -z "$listing" ] || printf '%s\n' "$listing"
      exit "$status"
    fi
    echo "wine-run.sh: listing the tests of $1 failed (status $status), trying again" >&2
  done
done

exec "$wine" "$@"
