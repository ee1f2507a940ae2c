# The web page in the release packages: built with emscripten in a build
# tree of its own (the web preset's settings) and installed beside the
# README as web/index.html and web/tracktools.js.
option(QUOBRIN_WEB_PAGE "Build the web page with emscripten and install it" OFF)
if(NOT QUOBRIN_WEB_PAGE)
  return()
endif()
set(QUOBRIN_EMSCRIPTEN_TOOLCHAIN /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
    CACHE FILEPATH "emscripten's CMake toolchain file")
if(NOT EXISTS ${QUOBRIN_EMSCRIPTEN_TOOLCHAIN})
  message(WARNING "emscripten not found: the web page is left out of the install and the packages")
  return()
endif()
include(ExternalProject)
set(page_dir ${CMAKE_BINARY_DIR}/web-page)
ExternalProject_Add(web_page
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${page_dir}
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${QUOBRIN_EMSCRIPTEN_TOOLCHAIN} -DCMAKE_BUILD_TYPE=MinSizeRel
             -DQUOBRIN_TESTS=OFF -DQUOBRIN_WERROR=ON
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${page_dir}/web/index.html ${page_dir}/web/tracktools.js)
install(FILES ${page_dir}/web/index.html ${page_dir}/web/tracktools.js
        DESTINATION ${QUOBRIN_DOC_DIR}/web)
