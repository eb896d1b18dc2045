# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# The set-up that ./test.sh and ./run.sh share; source it from the repository
# root. It installs the Debian or Ubuntu packages the build needs when some are
# missing, then configures and builds everything in build/.
#
# CMAKE_BUILD_PARALLEL_LEVEL, when set, caps the build's jobs (default: all
# processors).

PELORIN_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-qpa-plugins fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  dpkg-dev desktop-file-utils
  file        # cpack -G DEB runs it; minimal systems lack it
  appstream   # appstreamcli, for the package check
  g++-mingw-w64-x86-64-posix googletest
  wine wine64
  nsis zip
  lintian     # the package check's Debian verdict
)

# The packages of PELORIN_PACKAGES that are not installed.
pelorin_missing_packages() {
  local package
  for package in "${PELORIN_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null | grep -q '^ii'; then
      echo "$package"
    fi
  done
}

pelorin_install_packages() {
  if ! command -v dpkg-query > /dev/null || ! command -v apt-get > /dev/null; then
    echo "This set-up installs Debian or Ubuntu packages with apt-get; on another system" >&2
    echo "install these by hand, then run it again: ${PELORIN_PACKAGES[*]}" >&2
    return 1
  fi
  local missing=()
  mapfile -t missing < <(pelorin_missing_packages)
  [ "${#missing[@]}" -eq 0 ] && return 0

  echo "Installing the packages the build needs: ${missing[*]}"
  local install=(apt-get install -y --no-install-recommends "${missing[@]}")
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update && DEBIAN_FRONTEND=noninteractive "${install[@]}" && return 0
  elif command -v sudo > /dev/null; then
    sudo apt-get update && sudo DEBIAN_FRONTEND=noninteractive "${install[@]}" && return 0
  fi
  echo "Could not install them. As root, run:" >&2
  echo "  apt-get update && DEBIAN_FRONTEND=noninteractive ${install[*]}" >&2
  echo "then run this again." >&2
  return 1
}

# Configures a build folder with the given options. The generator is chosen
# once, when the folder is first configured: Ninja when there is one.
pelorin_configure_folder() {  # folder, options...
  local folder=$1
  shift
  local generator=()
  if [ ! -f "$folder/CMakeCache.txt" ] && command -v ninja > /dev/null; then
    generator=(-G Ninja)
  fi
  cmake -S . -B "$folder" "${generator[@]}" "$@"
}

pelorin_configure() {
  pelorin_configure_folder build -DCMAKE_BUILD_TYPE=RelWithDebInfo
}

# Builds the given targets in build/.
pelorin_build_targets() {
  pelorin_configure
  cmake --build build -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target "$@"
}

pelorin_build() {
  pelorin_configure
  cmake --build build -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
}

pelorin_setup() {
  pelorin_install_packages
  pelorin_build
}
