# The release packages, each made and tested by one workflow preset (see
# the README): a .tar.gz and a .deb of the Linux programs (release preset)
# and a .zip of the Windows ones (windows preset). They hold what
# install_layout.cmake installs, with the programs stripped; the names carry
# the version and the platform.
set(CPACK_PACKAGE_NAME quobrin)
set(CPACK_PACKAGE_VENDOR "the Quobrin authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Decode a racing game's track files to text, rebuild them, patch packed files")
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(platform windows-${CMAKE_SYSTEM_PROCESSOR})
else()
  set(platform linux-${CMAKE_SYSTEM_PROCESSOR})
endif()
set(archive_name ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${platform})
set(CPACK_PACKAGE_FILE_NAME ${archive_name})

# The paragraph that the package lists show beneath the summary.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "quobrin decodes a binary track file of the racing game into five text
files that any editor can change; dravolt rebuilds the track from them,
checking each edit at its line, and tavmerk writes the header of a packed
track 3do file from the HEADER.TXT that the packing tool leaves. A web page
in the documentation folder does the same in a browser.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "the Quobrin authors <quobrin@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
find_program(DPKG_PROGRAM dpkg)
if(DPKG_PROGRAM)
  execute_process(COMMAND ${DPKG_PROGRAM} --print-architecture
                  OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
set(CPACK_DEBIAN_FILE_NAME
    ${CPACK_PACKAGE_NAME}_${PROJECT_VERSION}_${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}.deb)
if(NOT QUOBRIN_STATIC)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the C++ runtime it was linked with
endif()
# The .deb holds every file but the JavaScript parser (cpack_project.cmake).
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_project.cmake)
include(CPack)

# Each package unpacked in a fresh folder: its files, stripped programs, and
# the worked example's round trip with the programs from it.
option(QUOBRIN_PACKAGE_TESTS "Test the release packages (run ctest after cpack)" OFF)
if(QUOBRIN_PACKAGE_TESTS)
  enable_testing()
  set(check sh ${PROJECT_SOURCE_DIR}/tests/check_package.sh)
  if(WIN32)
    add_test(NAME Package.zip
             COMMAND ${check} ${CMAKE_BINARY_DIR}/${archive_name}.zip ${PROJECT_SOURCE_DIR}
                     ${CMAKE_OBJDUMP} ${PROJECT_SOURCE_DIR}/tests/wine.sh)
  else()
    add_test(NAME Package.tar.gz
             COMMAND ${check} ${CMAKE_BINARY_DIR}/${archive_name}.tar.gz
                     ${PROJECT_SOURCE_DIR} ${CMAKE_OBJDUMP})
    add_test(NAME Package.deb COMMAND ${check} ${CMAKE_BINARY_DIR}/${CPACK_DEBIAN_FILE_NAME}
                                      ${PROJECT_SOURCE_DIR} ${CMAKE_OBJDUMP})
  endif()
endif()
