# What the .deb gives a Linux desktop, installed as its package installs it
# (cmake --install into a folder of its own): the icon at each size the
# hicolor theme is looked up at, each a PNG of that size, and the desktop
# entry and file type that name it.
#   cmake -DBUILD=<build folder> -DWORK=<folder> -P installed_icons_test.cmake
cmake_minimum_required(VERSION 3.25)
set(usual_sizes 16 22 24 32 48 64 128 256)
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}
  RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE said)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "cmake --install ${BUILD}: ${said}")
endif()

set(failed "")
foreach(size IN LISTS usual_sizes)
  set(icon ${WORK}/share/icons/hicolor/${size}x${size}/apps/rnxmark.png)
  if(NOT EXISTS ${icon})
    string(APPEND failed "\n  no icon of ${size} pixels (${icon})")
    continue()
  endif()
  # A PNG's width and height: the first chunk's (IHDR) first two numbers.
  file(READ ${icon} head LIMIT 24 HEX)
  string(SUBSTRING "${head}" 0 16 signature)
  string(SUBSTRING "${head}" 32 8 width)
  string(SUBSTRING "${head}" 40 8 height)
  math(EXPR width "0x${width}")
  math(EXPR height "0x${height}")
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL size OR NOT height EQUAL size)
    string(APPEND failed "\n  ${icon} is ${width} x ${height}, not a PNG of ${size} x ${size}")
  endif()
endforeach()
file(GLOB_RECURSE all_icons RELATIVE ${WORK}/share/icons ${WORK}/share/icons/*)
foreach(file share/applications/rnxmark.desktop share/mime/packages/rnxmark.xml)
  if(NOT EXISTS ${WORK}/${file})
    string(APPEND failed "\n  ${file} is not installed")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "the installed desktop files:${failed}")
endif()
message(STATUS "installed icons: ${all_icons}")
