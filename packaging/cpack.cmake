# SPDX-License-Identifier: GPL-3.0-or-later
# `cpack -G DEB` in the build folder makes a Debian package; its library
# dependencies are worked out by dpkg-shlibdeps, not listed by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelorin)
set(CPACK_PACKAGE_VENDOR "Pelorin developers")
set(CPACK_PACKAGE_CONTACT "Pelorin developers <pelorin@example.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editors for the database files of the game Garvo")
# Lines of the long description stay within 80 characters (lintian).
set(CPACK_PACKAGE_DESCRIPTION
    "Pelorin moves players between clubs, shows teams and players, edits players
and finds a player. Repairer mends player files written by early releases of
Pelorin. Prepwell prepares a game database once, before Pelorin is first used.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Editors of a game's files, not a game: the programs stay in /usr/bin with
# their manual pages in section 1, and Debian's games section (which puts
# binaries in /usr/games) does not apply. The desktop entry still lists
# Pelorin among the games.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
