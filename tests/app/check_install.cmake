# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DSTAGE_DIR=... -DVERSION=... -DPRINT_MODULE=... -DDESKTOP_ID=... -P check_install.cmake
file(REMOVE_RECURSE ${STAGE_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${STAGE_DIR}
  RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

set(expected
  bin/kelvane
  ${PRINT_MODULE}
  bin/kelvane-calc
  share/applications/${DESKTOP_ID}.desktop
  share/icons/hicolor/scalable/apps/${DESKTOP_ID}.svg
  share/icons/hicolor/48x48/apps/${DESKTOP_ID}.png
  share/metainfo/${DESKTOP_ID}.metainfo.xml
  share/man/man1/kelvane.1
  share/man/man1/kelvane-calc.1
  share/doc/kelvane/copyright)
if(EXISTS ${SOURCE_DIR}/data/kelvane-calc.bash)
  list(APPEND expected share/bash-completion/completions/kelvane-calc)
endif()
foreach(path IN LISTS expected)
  if(NOT EXISTS ${STAGE_DIR}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

# The licence in Debian's machine-readable form, the one the metainfo names.
file(READ ${STAGE_DIR}/share/doc/kelvane/copyright copyright)
if(NOT copyright MATCHES "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
   OR NOT copyright MATCHES "\nFiles: \\*\nCopyright: [^\n]+\nLicense: GPL-3\\+\n"
   OR NOT copyright MATCHES "/usr/share/common-licenses/GPL-3\"")
  message(FATAL_ERROR "the copyright file is no DEP-5 file licensing all under GPL-3+:\n${copyright}")
endif()
file(READ ${STAGE_DIR}/share/metainfo/${DESKTOP_ID}.metainfo.xml metainfo)
if(NOT metainfo MATCHES "<project_license>GPL-3.0-or-later</project_license>")
  message(FATAL_ERROR "the metainfo names another licence than the copyright file")
endif()

# The manual pages and the newest release in the metainfo name the project's version.
foreach(page kelvane kelvane-calc)
  file(STRINGS ${STAGE_DIR}/share/man/man1/${page}.1 title REGEX "^\\.TH ")
  if(NOT title MATCHES " \"Kelvane ${VERSION}\" ")
    message(FATAL_ERROR "the manual page of ${page} is not of version ${VERSION}: ${title}")
  endif()
endforeach()
string(REGEX MATCH "<release version=\"[^\"]*\"" newestRelease "${metainfo}")
if(NOT newestRelease STREQUAL "<release version=\"${VERSION}\"")
  message(FATAL_ERROR "the metainfo's newest release is not ${VERSION}: ${newestRelease}")
endif()

# The installed desktop entry passes the validator without a hint: a hint
# such as two main categories puts the program twice into the menus.
find_program(desktop_file_validate desktop-file-validate)
if(NOT desktop_file_validate)
  message(FATAL_ERROR "desktop-file-validate is not installed (Debian package desktop-file-utils)")
endif()
execute_process(COMMAND ${desktop_file_validate}
  ${STAGE_DIR}/share/applications/${DESKTOP_ID}.desktop
  RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(NOT status EQUAL 0 OR NOT report STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate: status ${status}\n${report}")
endif()

# The PNG's header: width and height as 32-bit big-endian numbers.
file(READ ${STAGE_DIR}/share/icons/hicolor/48x48/apps/${DESKTOP_ID}.png header
  OFFSET 12 LIMIT 12 HEX)
if(NOT header STREQUAL "494844520000003000000030")
  message(FATAL_ERROR "the 48x48 icon is not a 48 x 48 PNG (IHDR ${header})")
endif()

# The scalable icon is the window's 32 x 32 icon written as SVG.
file(READ ${STAGE_DIR}/share/icons/hicolor/scalable/apps/${DESKTOP_ID}.svg svg)
if(NOT svg MATCHES "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\"[^>]*crispEdges"
   OR NOT svg MATCHES "</svg>\n$")
  message(FATAL_ERROR "the scalable icon is not the 32 x 32 SVG icon:\n${svg}")
endif()

# The installed calculator runs on its own.
execute_process(COMMAND ${STAGE_DIR}/bin/kelvane-calc --json
  RESULT_VARIABLE status OUTPUT_VARIABLE json)
if(NOT status EQUAL 0 OR NOT json MATCHES "\"Lab_Rsp1\": \" 89.5\"")
  message(FATAL_ERROR "installed kelvane-calc --json: status ${status}\n${json}")
endif()
file(REMOVE_RECURSE ${STAGE_DIR})
