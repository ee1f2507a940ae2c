# The web page in the release packages: the web preset's build (build/web,
# its settings written there only), made or brought up to date from here,
# and installed beside the README as web/index.html and web/tracktools.js.
# The npm package that build packs is put beside the release packages.
# A CI run that has built the web preset before finds it up to date.
option(QUOBRIN_WEB_PAGE "Build the web page with emscripten and install it" OFF)
if(NOT QUOBRIN_WEB_PAGE)
  return()
endif()
find_program(EMCC_PROGRAM emcc)
if(NOT EMCC_PROGRAM)
  message(WARNING "emscripten not found: the web page is left out of the install and the packages")
  return()
endif()
include(ExternalProject)
set(page_dir ${PROJECT_SOURCE_DIR}/build/web)  # the web preset's binaryDir
ExternalProject_Add(web_page
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${page_dir}
  CONFIGURE_COMMAND ""
  BUILD_COMMAND ${CMAKE_COMMAND} -E chdir ${PROJECT_SOURCE_DIR} ${CMAKE_COMMAND} --preset web
  COMMAND ${CMAKE_COMMAND} -E chdir ${PROJECT_SOURCE_DIR} ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS
          ${CMAKE_COMMAND} --build --preset web
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${page_dir}/web/index.html ${page_dir}/web/tracktools.js)
set(tarball quobrin-${QUOBRIN_NPM_VERSION}.tgz)
add_custom_command(TARGET web_page POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -E copy ${page_dir}/web/${tarball} ${CMAKE_BINARY_DIR})
install(FILES ${page_dir}/web/index.html ${page_dir}/web/tracktools.js
        DESTINATION ${QUOBRIN_DOC_DIR}/web)
