# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DSOURCE_DIR=... -DPACKAGE_DIR=... -DVERSION=... -DMODE=build|rebuild -P check_package.cmake
# build: builds the Debian package with dpkg-buildpackage from a clean copy of
#   the sources into PACKAGE_DIR/first and judges it: its dependencies, its
#   control files, its manual pages, the hardening of its programs and what
#   lintian says of it.
# rebuild: builds it again in another folder, under another time zone, locale
#   and umask, and finds the same bytes in every .deb.

foreach(tool dpkg-buildpackage:dpkg-dev dh:debhelper lintian:lintian hardening-check:devscripts)
  string(REPLACE ":" ";" tool ${tool})
  list(GET tool 0 program)
  list(GET tool 1 package)
  find_program(found_${program} ${program})
  if(NOT found_${program})
    message(FATAL_ERROR "${program} is not installed (Debian package ${package})")
  endif()
endforeach()

# The files a fresh clone would hold, as they are now: what git tracks and
# what it does not ignore, so that a file not yet committed is packaged too.
function(copy_sources to)
  execute_process(COMMAND git -c core.quotePath=false ls-files --cached --others --exclude-standard
    WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE status OUTPUT_VARIABLE files ERROR_QUIET)
  if(status EQUAL 0)
    string(REPLACE "\n" ";" files "${files}")
  else()
    # Sources without git: all but the build folders.
    file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} LIST_DIRECTORIES false ${SOURCE_DIR}/*)
    list(FILTER files EXCLUDE REGEX "^(\\.git|build|build-[^/]*|web/node_modules)/")
  endif()
  foreach(file IN LISTS files)
    if(EXISTS ${SOURCE_DIR}/${file} AND NOT IS_DIRECTORY ${SOURCE_DIR}/${file})
      get_filename_component(folder ${file} DIRECTORY)
      file(COPY ${SOURCE_DIR}/${file} DESTINATION ${to}/${folder})
    endif()
  endforeach()
endfunction()

# Builds the binary packages in `folder`/`name` (the .deb files land in
# `folder`) with these variables and umask, without the test suite.
function(build_package folder name umask)
  file(REMOVE_RECURSE ${folder})
  copy_sources(${folder}/${name})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=SOURCE_DATE_EPOCH --unset=MAKEFLAGS
            DEB_BUILD_OPTIONS=nocheck ${ARGN}
            sh -c "umask ${umask} && exec dpkg-buildpackage -us -uc -b -Pnocheck -j6"
    WORKING_DIRECTORY ${folder}/${name}
    RESULT_VARIABLE status OUTPUT_FILE ${folder}/build.log ERROR_FILE ${folder}/build.log)
  if(NOT status EQUAL 0)
    file(READ ${folder}/build.log log)
    string(LENGTH "${log}" length)
    if(length GREATER 6000)
      math(EXPR from "${length} - 6000")
      string(SUBSTRING "${log}" ${from} -1 log)
    endif()
    message(FATAL_ERROR "dpkg-buildpackage failed (${status}); the end of ${folder}/build.log:\n${log}")
  endif()
  file(REMOVE_RECURSE ${folder}/${name})
endfunction()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command}: status ${status}\n${out}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

set(first ${PACKAGE_DIR}/first)
file(GLOB first_debs ${first}/*.deb)

if(MODE STREQUAL "rebuild")
  if(NOT first_debs)
    message(FATAL_ERROR "no package in ${first} to compare with")
  endif()
  set(second ${PACKAGE_DIR}/second)
  build_package(${second} elsewhere 0002 TZ=Pacific/Kiritimati LC_ALL=de_DE.UTF-8)
  foreach(deb IN LISTS first_debs)
    get_filename_component(name ${deb} NAME)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${deb} ${second}/${name}
      RESULT_VARIABLE differs)
    if(differs)
      message(FATAL_ERROR "two builds of the same sources differ: ${name}\n"
        "compare them with: diffoscope ${deb} ${second}/${name}")
    endif()
  endforeach()
  file(REMOVE_RECURSE ${second})
  return()
endif()

build_package(${first} kelvane 0022)
file(GLOB deb ${first}/kelvane_*.deb)
file(GLOB changes ${first}/kelvane_*.changes)
if(NOT deb OR NOT changes)
  message(FATAL_ERROR "dpkg-buildpackage made no kelvane .deb and .changes in ${first}")
endif()

# The libraries the programs and the print module link, read off the
# binaries, and the font the window's captions are measured in.
run(dpkg-deb --field ${deb} Depends)
foreach(package fonts-liberation libcups2 libqt6printsupport6 libqt6widgets6)
  if(NOT out MATCHES "(^|, )${package}( |,|\n|$)")
    message(FATAL_ERROR "the package does not depend on ${package}: ${out}")
  endif()
endforeach()

# Nothing runs at install or removal: a private module needs no ldconfig.
set(unpacked ${first}/unpacked)
file(REMOVE_RECURSE ${unpacked})
file(MAKE_DIRECTORY ${unpacked})
run(dpkg-deb --control ${deb} ${unpacked}/DEBIAN)
file(GLOB control RELATIVE ${unpacked}/DEBIAN ${unpacked}/DEBIAN/*)
if(NOT control STREQUAL "control;md5sums")
  message(FATAL_ERROR "the package's control files are not just control and md5sums: ${control}")
endif()

# The package's version is the program's, with the package's revision.
run(dpkg-deb --field ${deb} Version)
if(NOT out MATCHES "^${VERSION}-[0-9]+\n$")
  message(FATAL_ERROR "debian/changelog names version ${out}, the program is ${VERSION}")
endif()

run(dpkg-deb --extract ${deb} ${unpacked})

# Every file is dated at the newest changelog entry, whenever it was built.
run(dpkg-parsechangelog --file ${SOURCE_DIR}/debian/changelog --show-field Timestamp)
string(STRIP "${out}" changed)
file(GLOB_RECURSE packaged ${unpacked}/usr/*)
foreach(file IN LISTS packaged)
  file(TIMESTAMP ${file} dated "%s" UTC)
  if(NOT dated STREQUAL changed)
    message(FATAL_ERROR "${file} is dated ${dated}, not at the changelog's ${changed}")
  endif()
endforeach()

# Both manual pages compressed, each titled with the version.
foreach(page kelvane kelvane-calc)
  run(gzip --decompress --stdout ${unpacked}/usr/share/man/man1/${page}.1.gz)
  if(NOT out MATCHES "\n\\.TH [^\n]* \"Kelvane ${VERSION}\" ")
    message(FATAL_ERROR "the manual page of ${page} is not titled with version ${VERSION}")
  endif()
endforeach()

# The distribution's hardening: position-independent code, stack protector,
# fortified libc calls, read-only relocations bound at start. Control-flow
# protection is not among Debian 12's default flags.
file(GLOB_RECURSE module ${unpacked}/usr/lib/*/kelvane-print.so)
run(hardening-check --nocfprotection ${unpacked}/usr/bin/kelvane ${unpacked}/usr/bin/kelvane-calc
    ${module})

# lintian on the .changes judges the .deb and its debug symbols. Every tag
# fails, down to the pedantic ones; debian/*.lintian-overrides names the few
# that do not apply, each with its reason.
execute_process(COMMAND lintian --allow-root --pedantic --display-info
  --fail-on error,warning,info,pedantic ${changes}
  RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(NOT status EQUAL 0 OR report MATCHES "(^|\n)[EWIPXO]: ")
  message(FATAL_ERROR "lintian: status ${status}\n${report}")
endif()
file(REMOVE_RECURSE ${unpacked})
