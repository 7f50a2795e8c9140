# CLI11 is header-only. Natively its CMake package serves. In a cross-build
# that package names the build machine's include folder, which would let the
# build machine's C library headers into the Windows build, so there only
# CLI11's own header folder is put on the path, through a folder that holds
# nothing else.
if(NOT CMAKE_CROSSCOMPILING)
  find_package(CLI11 REQUIRED)
  return()
endif()

find_path(RNXMARK_CLI11_INCLUDE CLI/CLI.hpp
  PATHS /usr/include /usr/local/include
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
  DOC "Folder that holds CLI/CLI.hpp (CLI11)")
if(NOT RNXMARK_CLI11_INCLUDE)
  message(FATAL_ERROR "CLI11's headers (CLI/CLI.hpp) were not found; set RNXMARK_CLI11_INCLUDE")
endif()

set(cli11_only ${CMAKE_BINARY_DIR}/cli11-include)
file(MAKE_DIRECTORY ${cli11_only})
file(CREATE_LINK ${RNXMARK_CLI11_INCLUDE}/CLI ${cli11_only}/CLI SYMBOLIC)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${cli11_only})
