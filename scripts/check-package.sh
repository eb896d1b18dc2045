#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of a build folder with cpack, into a temporary
# folder, and checks what a user gets from it: the three programs, hardened,
# with their manual pages, the icon, a valid desktop entry and AppStream metainfo, the
# copyright and changelog, Qt dependencies worked out by dpkg-shlibdeps,
# lintian's verdict, and (where apt-get is there) that apt would install it.
#
#   scripts/check-package.sh BUILD_FOLDER
#
# CPACK, when set, is the cpack to run (default: cpack on the PATH). The
# build folder must hold built programs: the check does not build. lintian
# and appstreamcli are used when they are installed (scripts/setup.sh installs
# both); without them those two checks are skipped, and say so.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_FOLDER" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
cpack=${CPACK:-cpack}

for tool in "$cpack" dpkg-deb dpkg-shlibdeps dpkg-parsechangelog desktop-file-validate; do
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

# The programs, hardened as a distribution builds them: position-independent,
# full RELRO with immediate binding, a stack protector, and without the
# compiler's .comment section. A sanitizer build is not hardened: its
# package is checked for everything else.
hardened=yes
if grep -q '^PELORIN_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2> /dev/null; then
  hardened=no
  echo "SKIPPED: the hardening, in a sanitizer build"
fi
for program in Pelorin Repairer Prepwell; do
  binary=$root/usr/bin/$program
  if [ ! -x "$binary" ]; then
    fail "usr/bin/$program is missing or not executable"
    continue
  fi
  if [ "$hardened" = yes ] && command -v readelf > /dev/null; then
    # Read whole first: grep -q would end the pipe early under pipefail.
    elf=$(readelf -h -l -d -S --dyn-syms -W "$binary")
    grep -q 'Type:.*DYN' <<< "$elf" || fail "$program is not position-independent"
    grep -q 'GNU_RELRO' <<< "$elf" || fail "$program has no RELRO segment"
    grep -q 'BIND_NOW' <<< "$elf" || fail "$program is not bound at start (-z now)"
    grep -q '__stack_chk_fail' <<< "$elf" || fail "$program has no stack protector"
    if grep -q '\.comment' <<< "$elf"; then
      fail "$program keeps the .comment section"
    fi
  fi
done

# The programs' manual pages, gzipped.
for program in Pelorin Repairer Prepwell; do
  page=$root/usr/share/man/man1/$program.1.gz
  if ! gzip -t "$page" 2> /dev/null; then
    fail "usr/share/man/man1/$program.1.gz is missing or not gzipped"
  elif ! zgrep -q "^\.TH ${program^^} 1 " "$page"; then
    fail "$program.1.gz is not the manual page of $program"
  fi
done

app_id=io.github.pelorin.Pelorin

# The icon: the scalable one and a PNG of each size, each as large as its
# folder says (the width and height of a PNG are bytes 16 to 23).
icons=$root/usr/share/icons/hicolor
[ -s "$icons/scalable/apps/$app_id.svg" ] || fail "the scalable icon is missing"
for size in 16 32 48 64 128 256; do
  png=$icons/${size}x${size}/apps/$app_id.png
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
entry=$root/usr/share/applications/$app_id.desktop
if [ ! -f "$entry" ]; then
  fail "usr/share/applications/$app_id.desktop is missing"
else
  desktop-file-validate "$entry" || fail "desktop-file-validate rejects $app_id.desktop"
  exec_line=$(sed -n 's/^Exec=//p' "$entry")
  icon_name=$(sed -n 's/^Icon=//p' "$entry")
  [ -x "$root/usr/bin/${exec_line%% *}" ] ||
    fail "the desktop entry starts '$exec_line', which the package does not hold"
  [ -f "$icons/scalable/apps/$icon_name.svg" ] ||
    fail "the desktop entry's icon '$icon_name' is not in the package"
fi

# The metainfo: named by the id that the desktop entry bears, launching that
# entry, and valid together with what it refers to (validate-tree also finds
# the desktop entry and the icon).
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
if [ ! -f "$metainfo" ]; then
  fail "usr/share/metainfo/$app_id.metainfo.xml is missing"
else
  grep -q "<id>$app_id</id>" "$metainfo" || fail "the metainfo's id is not $app_id"
  grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $app_id.desktop"
  if command -v appstreamcli > /dev/null; then
    if appstreamcli validate-tree --no-net "$root" > "$work/appstream.log" 2>&1; then
      echo "appstreamcli validate-tree: $(tail -n 1 "$work/appstream.log")"
    else
      cat "$work/appstream.log" >&2
      fail "appstreamcli rejects the metainfo"
    fi
  else
    echo "SKIPPED: appstreamcli is not installed (package appstream), so the metainfo is not validated"
  fi
fi

# The copyright and the changelog, where Debian looks for them; the
# changelog's latest entry is this package's version.
docs=$root/usr/share/doc/pelorin
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$docs/copyright" 2> /dev/null || fail "usr/share/doc/pelorin/copyright is missing or not machine-readable"
if ! gzip -t "$docs/changelog.gz" 2> /dev/null; then
  fail "usr/share/doc/pelorin/changelog.gz is missing or not gzipped"
else
  changelog_version=$(zcat "$docs/changelog.gz" | dpkg-parsechangelog -l - -S Version)
  package_version=$(dpkg-deb --field "$deb" Version)
  [ "$changelog_version" = "$package_version" ] ||
    fail "the changelog's latest version is $changelog_version, the package's $package_version"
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

# Debian's own checks: no errors, and at every level down to information no
# hardening tag and no section that a Debian build strips. What else it says
# is shown; what stays is explained in the README.
if command -v lintian > /dev/null; then
  if lintian --fail-on error --display-info --tag-display-limit 0 "$deb" > "$work/lintian.log" 2>&1; then
    if [ -s "$work/lintian.log" ]; then
      cat "$work/lintian.log"
    fi
    echo "lintian: no errors"
  else
    cat "$work/lintian.log" >&2
    fail "lintian finds errors in the package"
  fi
  if [ "$hardened" = yes ] &&
    grep -E ' (hardening-[a-z-]+|binary-has-unneeded-section)' "$work/lintian.log" >&2; then
    fail "lintian finds the programs built without a distribution's hardening"
  fi
else
  echo "SKIPPED: lintian is not installed, so Debian's package checks are not run"
fi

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
