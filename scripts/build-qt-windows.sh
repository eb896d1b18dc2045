#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Qt for Windows (64-bit, MinGW-w64, posix threads) from Debian's own
# qt6-base source, the version of the host tools (moc, rcc, uic) Debian
# installs, and installs it into a cache outside the tree. The cache folder is
# keyed by the Qt version and the configure line, so a second run does nothing.
#
# Prints a line per stage with the time since the start, the output of each
# stage, and the cache folder on its last line of output. Options:
#   --print-prefix   only print the cache folder it would use, build nothing
#   --check          exit 0 when the cached Qt is there, 1 when it is not
#
# QT_WINDOWS_JOBS caps the build's jobs (default: 8, the machine is shared).
set -euo pipefail

qt_version=6.4.2
cache_root=${PELORIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pelorin}

configure_options=(
  -xplatform win32-g++ -qt-host-path /usr
  -shared -release -nomake examples -nomake tests
  -no-opengl -no-dbus -no-pkg-config
  -no-feature-network -no-feature-sql -no-feature-printsupport
  -no-feature-concurrent -no-feature-xml -no-feature-vulkan
  -no-feature-direct2d
  # Debian's +dfsg tarball strips wintab, and MinGW has no wintab.h.
  -no-feature-tabletevent
  # Else qwindows.dll fails to link; GDI is Qt 6.4's default font engine.
  -no-feature-directwrite3
  -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre
  -qt-doubleconversion
)
# Qt's own toolchain file: the project's one (cmake/) also sets the test
# runner, which may change without Qt having to be built again.
toolchain_text='set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)'
cmake_options=(-DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)

key=$(printf '%s\n' "$qt_version" "${configure_options[@]}" "${cmake_options[@]}" \
  "$toolchain_text" | sha256sum | cut -c1-12)
prefix=$cache_root/qt-$qt_version-mingw64-$key

case ${1:-} in
  --print-prefix) echo "$prefix"; exit 0 ;;
  --check) [ -f "$prefix/.complete" ]; exit ;;
esac

if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

for tool in x86_64-w64-mingw32-g++-posix apt-get dpkg-source cmake ninja; do
  if ! command -v "$tool" > /dev/null; then
    echo "build-qt-windows: $tool is missing; run ./test.sh or install the packages in scripts/setup.sh" >&2
    exit 1
  fi
done

# One line per stage, with the minutes and seconds since the start.
stage() {
  printf 'build-qt-windows: %s (%d:%02d)\n' "$1" $((SECONDS / 60)) $((SECONDS % 60))
}

work=$cache_root/work-qt-$qt_version-$key
mkdir -p "$work"
cd "$work"

# Debian's own source of the same suite, fetched with a private source list so
# that the machine's apt set-up is left as it is.
if [ ! -d source ]; then
  stage "fetching Debian's qt6-base source"
  suite=$(. /etc/os-release && echo "${VERSION_CODENAME:?}")
  mkdir -p apt/lists/partial apt/parts
  printf 'deb-src http://deb.debian.org/debian %s main\n' "$suite" > apt/sources.list
  apt_options=(
    -o Dir::Etc::SourceList="$work/apt/sources.list"
    -o Dir::Etc::SourceParts="$work/apt/parts"
    -o Dir::State::Lists="$work/apt/lists"
  )
  apt-get "${apt_options[@]}" update
  rm -rf fetch && mkdir fetch
  (cd fetch && apt-get "${apt_options[@]}" source --download-only qt6-base)
  case $(echo fetch/qt6-base_*.dsc) in
    fetch/qt6-base_"$qt_version"[+-]*) ;;
    *) echo "build-qt-windows: Debian's qt6-base is not $qt_version" >&2; exit 1 ;;
  esac
  # Debian's own patches (security fixes among them) are applied; none of ours.
  dpkg-source --no-check -x fetch/qt6-base_*.dsc unpacked
  mv unpacked source
fi

printf '%s\n' "$toolchain_text" > toolchain.cmake
rm -rf build && mkdir build
cd build
stage "configuring"
../source/configure -prefix "$prefix" "${configure_options[@]}" -- -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" "${cmake_options[@]}"
stage "building with ${QT_WINDOWS_JOBS:-8} jobs"
cmake --build . --parallel "${QT_WINDOWS_JOBS:-8}"
stage "installing into $prefix"
cmake --install . --strip
touch "$prefix/.complete"
stage "done"
cd "$cache_root"
rm -rf "$work"
echo "$prefix"
