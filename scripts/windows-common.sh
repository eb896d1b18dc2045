# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# What the Windows scripts share; source it from the repository root.

# The DLLs a program needs beside it, from Qt for Windows and the MinGW
# runtime: windeployqt does not run when cross-building, so they are listed.
PELORIN_WINDOWS_QT_DLLS=(bin/Qt6Core.dll bin/Qt6Gui.dll bin/Qt6Widgets.dll)
PELORIN_WINDOWS_QT_PLUGINS=(platforms/qwindows.dll styles/qwindowsvistastyle.dll)
# What the tests need besides: Qt Test and the headless platform.
PELORIN_WINDOWS_TEST_DLLS=(bin/Qt6Test.dll)
PELORIN_WINDOWS_TEST_PLUGINS=(platforms/qoffscreen.dll)
PELORIN_WINDOWS_RUNTIME_DLLS=(libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)

pelorin_windows_compiler=x86_64-w64-mingw32-g++-posix

# Copies the DLLs and plugins into a folder: qt folder, destination, and
# "tests" to add what the tests need.
pelorin_copy_windows_dlls() {  # qt, destination, [tests]
  local qt=$1 destination=$2 file
  local dlls=("${PELORIN_WINDOWS_QT_DLLS[@]}") plugins=("${PELORIN_WINDOWS_QT_PLUGINS[@]}")
  if [ "${3:-}" = tests ]; then
    dlls+=("${PELORIN_WINDOWS_TEST_DLLS[@]}")
    plugins+=("${PELORIN_WINDOWS_TEST_PLUGINS[@]}")
  fi
  mkdir -p "$destination"
  for file in "${dlls[@]}"; do cp -u "$qt/$file" "$destination/"; done
  for file in "${plugins[@]}"; do
    mkdir -p "$destination/$(dirname "$file")"
    cp -u "$qt/plugins/$file" "$destination/$file"
  done
  for file in "${PELORIN_WINDOWS_RUNTIME_DLLS[@]}"; do
    cp -u "$(realpath "$($pelorin_windows_compiler -print-file-name="$file")")" "$destination/"
  done
}

# Configures a Windows tree: folder, then options. With a Qt folder in
# PELORIN_WINDOWS_QT, everything; else the database layer and its tests.
pelorin_configure_windows() {  # folder, options...
  local folder=$1
  shift
  local options=(-DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake"
                 -DCMAKE_BUILD_TYPE=Release -DPELORIN_BUILD_BENCHMARKS=OFF)
  if [ -n "${PELORIN_WINDOWS_QT:-}" ]; then
    options+=(-DCMAKE_PREFIX_PATH="$PELORIN_WINDOWS_QT" -DCMAKE_FIND_ROOT_PATH="$PELORIN_WINDOWS_QT"
              -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
              -DCMAKE_RUNTIME_OUTPUT_DIRECTORY="$PWD/$folder")
  else
    options+=(-DPELORIN_DB_ONLY=ON)
  fi
  pelorin_configure_folder "$folder" "${options[@]}" "$@"
}

# Runs a Windows tree's tests under Wine. Each test case is one Wine process.
# Under load a Wine process now and then dies before its test has run a line
# (no output, or "Subprocess killed"); such a case is run once more, and a
# case that fails twice fails the run.
pelorin_test_windows() {  # folder
  ctest --test-dir "$1" --output-on-failure --no-tests=error --repeat until-pass:2 \
    -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}"
}
