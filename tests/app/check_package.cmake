# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DBUILD_DIR=... -DPACKAGE_DIR=... -DCPACK=... -P check_package.cmake
# Builds the Debian package, checks that it depends on what printing needs
# and has lintian judge what it says of the licence.
file(REMOVE_RECURSE ${PACKAGE_DIR})
execute_process(COMMAND ${CPACK} -G DEB -B ${PACKAGE_DIR}
  WORKING_DIRECTORY ${BUILD_DIR} RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
file(GLOB package ${PACKAGE_DIR}/*.deb)
if(NOT status EQUAL 0 OR NOT package)
  message(FATAL_ERROR "cpack -G DEB failed: ${status}\n${log}")
endif()

# The print module's libraries are the package's dependencies too: without
# them the window would have no print system.
execute_process(COMMAND dpkg-deb --field ${package} Depends
  RESULT_VARIABLE status OUTPUT_VARIABLE depends)
foreach(library libcups2 libqt6printsupport6)
  if(NOT status EQUAL 0 OR NOT depends MATCHES "(^|, )${library}( |,|\n|$)")
    message(FATAL_ERROR "the package does not depend on ${library}: ${depends}")
  endif()
endforeach()

find_program(lintian lintian)
if(NOT lintian)
  message(FATAL_ERROR "lintian is not installed (Debian package lintian)")
endif()
# Only the tags on the licence are this test's: no tag fails the run itself.
execute_process(COMMAND ${lintian} --allow-root --fail-on none ${package}
  RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lintian could not check the package: ${status}\n${report}")
endif()
if(report MATCHES "[EW]: [^\n]*copyright")
  message(FATAL_ERROR "lintian finds fault with the package's licence:\n${report}")
endif()
file(REMOVE_RECURSE ${PACKAGE_DIR})
