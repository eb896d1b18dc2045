#!/usr/bin/env bash
# Builds the Debian package of a build folder with cpack, into a temporary
# folder, and checks what a user gets from it: the three programs, the icon,
# a valid desktop entry, Qt dependencies worked out by dpkg-shlibdeps, and
# (where apt-get is there) that apt would install it.
#
#   scripts/check-package.sh BUILD_FOLDER
#
# CPACK, when set, is the cpack to run (default: cpack on the PATH). The
# build folder must hold built programs: the check does not build.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_FOLDER" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
cpack=${CPACK:-cpack}

for tool in "$cpack" dpkg-deb dpkg-shlibdeps desktop-file-validate; do
  if ! command -v "$tool" > /dev/null; then
    echo "FAIL: $tool is missing (scripts/setup.sh installs dpkg-dev and desktop-file-utils)" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The package, built where it cannot disturb the build folder.
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1
then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack could not build the package" >&2
  exit 1
fi
packages=("$work"/out/*.deb)
if [ "${#packages[@]}" -ne 1 ] || [ ! -f "${packages[0]}" ]; then
  echo "FAIL: cpack made ${#packages[@]} .deb files, expected one" >&2
  exit 1
fi
deb=${packages[0]}
echo "package: $(basename "$deb")"
dpkg-deb --extract "$deb" "$work/root"
root=$work/root

# The programs.
for program in Pelorin Repairer Prepwell; do
  [ -x "$root/usr/bin/$program" ] || fail "usr/bin/$program is missing or not executable"
done

# The icon: the scalable one and a PNG of each size, each as large as its
# folder says (the width and height of a PNG are bytes 16 to 23).
icons=$root/usr/share/icons/hicolor
[ -s "$icons/scalable/apps/pelorin.svg" ] || fail "the scalable icon is missing"
for size in 16 32 48 64 128 256; do
  png=$icons/${size}x${size}/apps/pelorin.png
  if [ ! -s "$png" ]; then
    fail "the ${size}x${size} icon is missing"
    continue
  fi
  read -r width height < <(od -An -tu4 --endian=big -j16 -N8 "$png")
  [ "$width $height" = "$size $size" ] ||
    fail "the ${size}x${size} icon is ${width}x${height}"
done

# The desktop entry: valid, and starting a program and showing an icon that
# the package holds.
entry=$root/usr/share/applications/pelorin.desktop
if [ ! -f "$entry" ]; then
  fail "usr/share/applications/pelorin.desktop is missing"
else
  desktop-file-validate "$entry" || fail "desktop-file-validate rejects pelorin.desktop"
  exec_line=$(sed -n 's/^Exec=//p' "$entry")
  icon_name=$(sed -n 's/^Icon=//p' "$entry")
  [ -x "$root/usr/bin/${exec_line%% *}" ] ||
    fail "the desktop entry starts '$exec_line', which the package does not hold"
  [ -f "$icons/scalable/apps/$icon_name.svg" ] ||
    fail "the desktop entry's icon '$icon_name' is not in the package"
fi

# The dependencies come from dpkg-shlibdeps: with no list written by hand,
# the Depends field names the Qt libraries with the versions the programs
# were linked against.
if grep -q 'CPACK_DEBIAN_PACKAGE_DEPENDS' "$build/CPackConfig.cmake"; then
  fail "CPackConfig.cmake sets CPACK_DEBIAN_PACKAGE_DEPENDS: the dependencies are not worked out"
fi
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
for library in libqt6widgets6 libqt6gui6 libqt6core6; do
  grep -Eq "(^|, )$library \(>= [^)]+\)" <<< "$depends" ||
    fail "Depends does not name $library with a version"
done

# Whether apt would install it here, with what it depends on.
if command -v apt-get > /dev/null; then
  if apt-get install --simulate "$deb" > "$work/apt.log" 2>&1; then
    echo "apt-get install --simulate: the package installs"
  else
    cat "$work/apt.log" >&2
    fail "apt-get install --simulate refuses the package"
  fi
else
  echo "SKIPPED: apt-get is not on this system, so the simulated install is not tried"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "the package is complete"
