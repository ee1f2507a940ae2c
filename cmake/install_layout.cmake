# What `cmake --install` puts where; the release packages hold the same.
# Linux: the programs in bin/, the man pages compressed in share/man/man1/,
# the README, the copyright and the changelog (compressed) in
# share/doc/quobrin/, the bash completion under each program's name and the
# package checker's overrides in share/. Windows: the .exe files, the README,
# the licence as LICENSE.txt and the three manuals as plain text, side by
# side in one folder.
# Another file for users (beside the README) goes to QUOBRIN_DOC_DIR.
include(GNUInstallDirs)
set(QUOBRIN_MAN_PAGES quobrin dravolt tavmerk)
if(WIN32)
  set(QUOBRIN_BIN_DIR .)
  set(QUOBRIN_DOC_DIR .)
else()
  set(QUOBRIN_BIN_DIR ${CMAKE_INSTALL_BINDIR})
  set(QUOBRIN_DOC_DIR ${CMAKE_INSTALL_DOCDIR})
endif()

install(TARGETS quobrin dravolt tavmerk RUNTIME DESTINATION ${QUOBRIN_BIN_DIR})
install(FILES README.md DESTINATION ${QUOBRIN_DOC_DIR})
if(WIN32)
  install(FILES LICENSE DESTINATION ${QUOBRIN_DOC_DIR} RENAME LICENSE.txt)
endif()
# The track description, and the JavaScript parser made from it, which the
# .deb leaves out (release_packages.cmake): its runtime is not Debian's.
install(FILES docs/format/track.ksy DESTINATION ${QUOBRIN_DOC_DIR}/format)
install(FILES docs/format/track.js DESTINATION ${QUOBRIN_DOC_DIR}/format COMPONENT parser)

if(NOT WIN32)
  # Compressed as the packaging rules want them: gzip -9n, no name or time.
  find_program(GZIP_PROGRAM gzip REQUIRED)
  set(compressed)
  set(sources)
  foreach(page ${QUOBRIN_MAN_PAGES})
    list(APPEND sources man/${page}.1)
  endforeach()
  list(APPEND sources package/changelog)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME)
    set(gz ${CMAKE_BINARY_DIR}/compressed/${name}.gz)
    add_custom_command(
      OUTPUT ${gz}
      COMMAND ${CMAKE_COMMAND} -DGZIP=${GZIP_PROGRAM} -DIN=${PROJECT_SOURCE_DIR}/docs/${source}
              -DOUT=${gz} -P ${PROJECT_SOURCE_DIR}/cmake/gzip_file.cmake
      DEPENDS docs/${source} cmake/gzip_file.cmake
      COMMENT "Compressing ${name}")
    list(APPEND compressed ${gz})
  endforeach()
  add_custom_target(compressed_docs ALL DEPENDS ${compressed})
  foreach(page ${QUOBRIN_MAN_PAGES})
    install(FILES ${CMAKE_BINARY_DIR}/compressed/${page}.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
  install(FILES ${CMAKE_BINARY_DIR}/compressed/changelog.gz docs/package/copyright
          DESTINATION ${QUOBRIN_DOC_DIR})
  foreach(program quobrin dravolt tavmerk)
    install(FILES docs/package/bash-completion
            DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${program})
  endforeach()
  install(FILES docs/package/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME quobrin)
  return()
endif()

# Windows has no man: each page rendered as plain text, CR LF line ends.
find_program(GROFF_PROGRAM groff)
if(NOT GROFF_PROGRAM)
  message(WARNING "groff not found: the manuals are left out of the install and the zip")
  return()
endif()
set(manuals)
foreach(page ${QUOBRIN_MAN_PAGES})
  set(manual ${CMAKE_BINARY_DIR}/${page}.txt)
  add_custom_command(
    OUTPUT ${manual}
    COMMAND ${CMAKE_COMMAND} -DGROFF=${GROFF_PROGRAM}
            -DPAGE=${PROJECT_SOURCE_DIR}/docs/man/${page}.1 -DOUT=${manual}
            -P ${PROJECT_SOURCE_DIR}/cmake/render_manual.cmake
    DEPENDS docs/man/${page}.1 cmake/render_manual.cmake
    COMMENT "Rendering the ${page} manual as plain text")
  list(APPEND manuals ${manual})
endforeach()
add_custom_target(manuals ALL DEPENDS ${manuals})
install(FILES ${manuals} DESTINATION ${QUOBRIN_DOC_DIR})
