# Read by cpack for each package it makes: the .deb installs only the files
# of no named component, so the JavaScript parser (component parser) stays
# out of it; the .tar.gz and the .zip hold everything.
if(CPACK_GENERATOR STREQUAL "DEB")
  list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 build_dir)
  set(CPACK_INSTALL_CMAKE_PROJECTS "${build_dir};quobrin;Unspecified;/")
endif()
