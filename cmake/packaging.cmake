# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: `cpack -G DEB` in a configured build folder.
# Its dependencies are read off the shared libraries the programs and the
# print module link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kelvane developers")
set(CPACK_PACKAGE_CONTACT "The Kelvane developers <kelvane@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Kelvane tells a model builder where the centre of gravity of a model\n"
  "aircraft must lie for sound static stability. From the planform of wing\n"
  "and tailplane in millimetres it computes area, mean aerodynamic chord,\n"
  "aspect ratio, lift slope and neutral point of each surface and of the\n"
  "whole aircraft, and the recommended centre-of-gravity positions, with a\n"
  "scaled top view of the model.\n"
  "\n"
  "The package holds the window program kelvane and the command-line\n"
  "calculator kelvane-calc.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Kelvane developers <kelvane@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kelvane.example.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
