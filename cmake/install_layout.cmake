# What `cmake --install` puts where; the release packages hold the same.
# Linux: the programs in bin/, the man pages in share/man/man1/, the README
# in share/doc/quobrin/. Windows: the .exe files, the README and the three
# manuals as plain text, side by side in one folder.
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

if(NOT WIN32)
  foreach(page ${QUOBRIN_MAN_PAGES})
    install(FILES docs/man/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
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
