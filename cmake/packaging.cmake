# What an operator gets: install rules, and the packages that `make package`
# writes into build/packages: from the Windows build an NSIS installer and a
# portable zip, from the Linux build a .deb.
include(GNUInstallDirs)

# On Windows the programs sit in the installation folder itself, as
# Windows programs do; elsewhere in bin/.
if(WIN32)
  set(program_dir .)
else()
  set(program_dir ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS rnxmark RUNTIME DESTINATION ${program_dir})
if(TARGET rnxmark-gui)
  install(TARGETS rnxmark-gui RUNTIME DESTINATION ${program_dir})
endif()
set(RNXMARK_MAINTAINER "rnxmark developers <maintainers@rnxmark.invalid>")

# The operator's guide (docs/operators_guide.md) and the licence, beside the
# programs on Windows (with Windows line ends, for Notepad and the
# installer's licence page), in the package's doc folder elsewhere, where the
# manual pages go too. The guide's plain text and the manual pages are made
# from it at build time (cmake/make_guide.cmake), not kept by hand.
find_program(PANDOC pandoc REQUIRED)
set(VERSION ${PROJECT_VERSION})
set(packaging_out ${CMAKE_BINARY_DIR}/packaging)
set(guide ${CMAKE_SOURCE_DIR}/docs/operators_guide.md)
set(guide_filters ${CMAKE_SOURCE_DIR}/packaging)
set(make_guide ${CMAKE_COMMAND} -DPANDOC=${PANDOC} -DGUIDE=${guide} -DVERSION=${VERSION} -DFILTERS=${guide_filters})
set(make_guide_depends ${guide} ${CMAKE_SOURCE_DIR}/cmake/make_guide.cmake
  ${guide_filters}/platform_text.lua ${guide_filters}/fit_code.lua)
if(WIN32)
  set(guide_text ${packaging_out}/README.txt)
  set(guide_newline CRLF)
  set(guide_platform windows)
else()
  set(guide_text ${packaging_out}/README)
  set(guide_newline UNIX)
  set(guide_platform linux)
endif()
add_custom_command(OUTPUT ${guide_text}
  COMMAND ${make_guide} -DMODE=guide -DNEWLINE=${guide_newline} -DOUTPUT=${guide_text}
    -DPLATFORM=${guide_platform} -P ${CMAKE_SOURCE_DIR}/cmake/make_guide.cmake
  DEPENDS ${make_guide_depends} ${guide_filters}/plain_guide.lua
  COMMENT "Making the installer's guide from the operator's guide" VERBATIM)
set(guide_forms ${guide_text})

if(WIN32)
  configure_file(LICENSE ${packaging_out}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${guide_text} ${packaging_out}/LICENSE.txt DESTINATION .)
  set(CPACK_RESOURCE_FILE_LICENSE ${packaging_out}/LICENSE.txt)
else()
  set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/rnxmark)
  install(FILES ${guide_text} DESTINATION ${doc_dir})
  install(FILES LICENSE DESTINATION ${doc_dir} RENAME copyright)
  set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
  # Each program's manual page: its synopsis and options from its own
  # --help, then the guide's sections for it (| between them; "=" gives the
  # manual page's title). Debian wants them compressed to the most, without
  # a time stamp in the gzip header.
  set(manual_rnxmark_name "rnxmark - move camera time marks in RINEX observation files")
  set(manual_rnxmark_sections "What it does=DESCRIPTION|The command line|Several files and reruns|\
What is written where|What is checked in the input|Where the marks go|Marks from a drone's image log|\
Photos|Stopping a run, and what a failed run leaves|Exit codes=EXIT STATUS")
  set(manual_rnxmark_see_also "rnxmark-gui(1)")
  set(manual_rnxmark-gui_name "rnxmark-gui - window to move camera time marks in RINEX observation files")
  set(manual_rnxmark-gui_sections "The window=DESCRIPTION|Photos|Stopping a run, and what a failed run leaves")
  set(manual_rnxmark-gui_see_also "rnxmark(1)")
  set(manual_pages rnxmark)
  if(TARGET rnxmark-gui)
    list(APPEND manual_pages rnxmark-gui)
  endif()
  foreach(program IN LISTS manual_pages)
    set(page ${packaging_out}/${program}.1.gz)
    add_custom_command(OUTPUT ${page} ${packaging_out}/${program}.1
      COMMAND ${make_guide} -DMODE=manual -DPROGRAM=$<TARGET_FILE:${program}> -DOUTPUT=${page}
        "-DNAME_LINE=${manual_${program}_name}"
        "-DSECTIONS=${manual_${program}_sections}" "-DSEE_ALSO=${manual_${program}_see_also}"
        -P ${CMAKE_SOURCE_DIR}/cmake/make_guide.cmake
      DEPENDS ${program} ${make_guide_depends} ${guide_filters}/manual_page.lua
      COMMENT "Making the manual page ${program}(1) from its --help and the operator's guide" VERBATIM)
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    list(APPEND guide_forms ${page})
  endforeach()
  set(MAINTAINER ${RNXMARK_MAINTAINER})
  configure_file(packaging/linux/changelog ${packaging_out}/changelog @ONLY)
  execute_process(COMMAND gzip -9nc ${packaging_out}/changelog OUTPUT_FILE ${packaging_out}/changelog.gz
    COMMAND_ERROR_IS_FATAL ANY)
  # The version has no Debian revision (we are upstream and packager), so
  # Debian takes the package as native, whose changelog is changelog.gz.
  install(FILES ${packaging_out}/changelog.gz DESTINATION ${doc_dir})
  if(TARGET rnxmark-gui)
    install(FILES packaging/linux/rnxmark.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    # The MIME type the desktop file opens: installed where shared-mime-info
    # looks, whose package trigger updates the database.
    install(FILES packaging/linux/rnxmark.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
    # The icon at each size a desktop looks for (packaging/make_icon.py
    # draws them), each where the hicolor theme keeps that size.
    set(icon_themes ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
    install(FILES packaging/rnxmark.png DESTINATION ${icon_themes}/256x256/apps)
    file(GLOB icons CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/linux/icons/rnxmark_*.png)
    foreach(icon IN LISTS icons)
      string(REGEX REPLACE ".*_([0-9]+)\\.png$" "\\1" size ${icon})
      install(FILES ${icon} DESTINATION ${icon_themes}/${size}x${size}/apps RENAME rnxmark.png)
    endforeach()
  endif()
endif()

# The NSIS commands below hold quotes and semicolons that must reach the
# installer script as written.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME rnxmark)
set(CPACK_PACKAGE_VENDOR ${RNXMARK_PUBLISHER})
set(CPACK_RNXMARK_COPYRIGHT ${RNXMARK_COPYRIGHT})  # for the installer's version information
set(CPACK_PACKAGE_CONTACT ${RNXMARK_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Moves camera time marks in RINEX 3 observation files")
# Lines of at most 80 characters, as Debian's package tools show them.
set(CPACK_PACKAGE_DESCRIPTION [=[
rnxmark shifts the camera time marks (epoch flag 5) of a RINEX 3 or 4
observation file by a time offset in milliseconds, drops the marks flagged
as invalid, optionally adds a duplicate of every mark at a second offset,
and puts each mark back among the epochs at its new time. A drone's image
log (.MRK) gives the marks when the file has none. The input is kept; a
backup and the result are written beside it.

With a folder of the flight's photos it checks the marks against the
photos' capture times and names every lost pulse, double trigger and photo
without a mark; it can mend the marks to one per photo, and writes a
report of the flight as one HTML page and the marks as a CSV list.

rnxmark-gui is the window, rnxmark the command line.]=])
set(CPACK_PACKAGE_INSTALL_DIRECTORY rnxmark)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_SOURCE_DIR}/build/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)

if(WIN32)
  set(CPACK_GENERATOR NSIS ZIP)
  set(CPACK_SYSTEM_NAME win64)
  # The installer's script is ours (packaging/windows/NSIS.template.in; it
  # expects the window, as the Windows build always makes it): CPack's own
  # has no way to ask for a running program to be closed, keeps its key one
  # level too deep and could cut a long PATH short.
  list(PREPEND CMAKE_MODULE_PATH ${CMAKE_SOURCE_DIR}/packaging/windows)
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  # Settings > Apps shows the version beside the name.
  set(CPACK_NSIS_DISPLAY_NAME rnxmark)
  set(CPACK_NSIS_PACKAGE_NAME rnxmark)
  set(CPACK_NSIS_MUI_ICON ${CMAKE_SOURCE_DIR}/packaging/rnxmark.ico)
  set(CPACK_NSIS_MUI_UNIICON ${CMAKE_SOURCE_DIR}/packaging/rnxmark.ico)
  # Its pages' header and side pictures, drawn with the icon, and the
  # script that names the uninstaller in its version information.
  set(CPACK_RNXMARK_INSTALLER_FILES ${CMAKE_SOURCE_DIR}/packaging/windows)
  if(TARGET rnxmark-gui)
    # "Open with" for .obs and .rnx files: the program and one ProgID offered
    # for both extensions, without taking either extension's default
    # program. (RINEX 2 style names such as .25o cannot be registered by a
    # pattern.)
    set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS [=[
  WriteRegStr HKLM "Software\Classes\Applications\rnxmark-gui.exe" "FriendlyAppName" "rnxmark"
  WriteRegStr HKLM "Software\Classes\Applications\rnxmark-gui.exe\SupportedTypes" ".obs" ""
  WriteRegStr HKLM "Software\Classes\Applications\rnxmark-gui.exe\SupportedTypes" ".rnx" ""
  WriteRegStr HKLM "Software\Classes\Applications\rnxmark-gui.exe\shell\open\command" "" '"$INSTDIR\rnxmark-gui.exe" "%1"'
  WriteRegStr HKLM "Software\Classes\rnxmark.rinex" "" "RINEX observation file"
  WriteRegStr HKLM "Software\Classes\rnxmark.rinex\DefaultIcon" "" "$INSTDIR\rnxmark-gui.exe,0"
  WriteRegStr HKLM "Software\Classes\rnxmark.rinex\shell\open\command" "" '"$INSTDIR\rnxmark-gui.exe" "%1"'
  WriteRegStr HKLM "Software\Classes\.obs\OpenWithProgids" "rnxmark.rinex" ""
  WriteRegStr HKLM "Software\Classes\.rnx\OpenWithProgids" "rnxmark.rinex" ""
]=])
    set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS [=[
  DeleteRegValue HKLM "Software\Classes\.obs\OpenWithProgids" "rnxmark.rinex"
  DeleteRegKey /ifempty HKLM "Software\Classes\.obs\OpenWithProgids"
  DeleteRegKey /ifempty HKLM "Software\Classes\.obs"
  DeleteRegValue HKLM "Software\Classes\.rnx\OpenWithProgids" "rnxmark.rinex"
  DeleteRegKey /ifempty HKLM "Software\Classes\.rnx\OpenWithProgids"
  DeleteRegKey /ifempty HKLM "Software\Classes\.rnx"
  DeleteRegKey HKLM "Software\Classes\rnxmark.rinex"
  DeleteRegKey HKLM "Software\Classes\Applications\rnxmark-gui.exe"
]=])
  endif()
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the Qt and C++ libraries it links
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${RNXMARK_MAINTAINER})
endif()

# Made with every build, so that the tests read what a package would hold.
add_custom_target(guide_forms ALL DEPENDS ${guide_forms})

include(CPack)
