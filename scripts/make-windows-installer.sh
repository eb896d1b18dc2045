#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Windows installer (NSIS) and a portable zip of the same files from
# build-windows/ (scripts/build-windows.sh builds it):
#   build-windows/dist/Pelorin-<version>-setup.exe
#   build-windows/dist/Pelorin-<version>-windows-x64.zip
# Both hold Pelorin.exe, Repairer.exe and Prepwell.exe with the DLLs they need;
# the installer puts them under Program Files with a Start-menu entry for
# Pelorin and an uninstaller.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/windows-common.sh

tree=build-windows
for program in Pelorin Repairer Prepwell; do
  if [ ! -f "$tree/$program.exe" ]; then
    echo "make-windows-installer: $tree/$program.exe is missing; run scripts/build-windows.sh" >&2
    exit 1
  fi
done
qt=$(scripts/build-qt-windows.sh --print-prefix)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$tree/CMakeCache.txt")

dist=$PWD/$tree/dist
stage=$dist/Pelorin-$version
rm -rf "$stage" && mkdir -p "$stage"
for program in Pelorin Repairer Prepwell; do
  cp "$tree/$program.exe" "$stage/"
done
pelorin_copy_windows_dlls "$qt" "$stage"
# Debian's MinGW runtime DLLs come with their symbols: 24 MB of libstdc++.
find "$stage" \( -name '*.exe' -o -name '*.dll' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +

# The installer's File and Delete lines, one per staged file.
files=$dist/files.nsh
{
  echo '!ifdef INSTALL_FILES'
  (cd "$stage" && find . -type f | sort) | while read -r file; do
    folder=$(dirname "${file#./}")
    if [ "$folder" = . ]; then folder=; else folder="\\${folder//\//\\}"; fi
    echo "  SetOutPath \"\$INSTDIR$folder\""
    echo "  File \"$stage/${file#./}\""
  done
  echo "  SetOutPath \"\$INSTDIR\""
  echo '!endif'
  echo '!ifdef UNINSTALL_FILES'
  (cd "$stage" && find . -type f | sort) | while read -r file; do
    file=${file#./}
    echo "  Delete \"\$INSTDIR\\${file//\//\\}\""
  done
  (cd "$stage" && find . -type d ! -name . | sort -r) | while read -r folder; do
    echo "  RMDir \"\$INSTDIR\\${folder#./}\""
  done
  echo '!endif'
} > "$files"

installer=$dist/Pelorin-$version-setup.exe
(cd packaging/windows &&
  makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$installer" -DFILES="$files" \
    pelorin.nsi)

zip=$dist/Pelorin-$version-windows-x64.zip
rm -f "$zip"
(cd "$dist" && zip -qr -X "$zip" "Pelorin-$version")
echo "$installer"
echo "$zip"
