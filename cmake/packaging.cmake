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
if(WIN32)
  install(FILES README.md DESTINATION . RENAME README.txt)
elseif(TARGET rnxmark-gui)
  install(FILES packaging/linux/rnxmark.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES packaging/rnxmark.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
endif()

# The NSIS commands below hold quotes and semicolons that must reach the
# installer script as written.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME rnxmark)
set(CPACK_PACKAGE_VENDOR rnxmark)
set(CPACK_PACKAGE_CONTACT "rnxmark developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Moves camera time marks in RINEX 3 observation files")
set(CPACK_PACKAGE_DESCRIPTION
  "rnxmark shifts the camera time marks (epoch flag 5) of a RINEX 3 observation file by a time offset in milliseconds, drops the marks flagged as invalid, optionally adds a duplicate of every mark at a second offset, and puts each mark back among the epochs at its new time. The input is kept; a backup and the result are written beside it. rnxmark-gui is the window, rnxmark the command line.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY rnxmark)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_SOURCE_DIR}/build/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)

if(WIN32)
  set(CPACK_GENERATOR NSIS ZIP)
  set(CPACK_SYSTEM_NAME win64)
  if(TARGET rnxmark-gui)
    set(CPACK_PACKAGE_EXECUTABLES rnxmark-gui rnxmark)  # the Start-menu entry
    set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
  endif()
  # Without a target CPack's NSIS makes a 32-bit, ANSI installer.
  set(CPACK_NSIS_DEFINES "Target amd64-unicode")
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  set(CPACK_NSIS_DISPLAY_NAME "rnxmark ${PROJECT_VERSION}")
  set(CPACK_NSIS_PACKAGE_NAME rnxmark)
  set(CPACK_NSIS_MUI_ICON ${CMAKE_SOURCE_DIR}/packaging/rnxmark.ico)
  set(CPACK_NSIS_MUI_UNIICON ${CMAKE_SOURCE_DIR}/packaging/rnxmark.ico)
  set(CPACK_NSIS_INSTALLED_ICON_NAME rnxmark.exe)
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
  if(TARGET rnxmark-gui)
    set(CPACK_NSIS_INSTALLED_ICON_NAME rnxmark-gui.exe)
    # "Open with" for .obs files: the program and a ProgID offered for the
    # extension, without taking the extension's default program.
    set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS [=[
  WriteRegStr HKLM "Software\Classes\Applications\rnxmark-gui.exe" "FriendlyAppName" "rnxmark"
  WriteRegStr HKLM "Software\Classes\Applications\rnxmark-gui.exe\SupportedTypes" ".obs" ""
  WriteRegStr HKLM "Software\Classes\Applications\rnxmark-gui.exe\shell\open\command" "" '"$INSTDIR\rnxmark-gui.exe" "%1"'
  WriteRegStr HKLM "Software\Classes\rnxmark.obs" "" "RINEX observation file"
  WriteRegStr HKLM "Software\Classes\rnxmark.obs\DefaultIcon" "" "$INSTDIR\rnxmark-gui.exe,0"
  WriteRegStr HKLM "Software\Classes\rnxmark.obs\shell\open\command" "" '"$INSTDIR\rnxmark-gui.exe" "%1"'
  WriteRegStr HKLM "Software\Classes\.obs\OpenWithProgids" "rnxmark.obs" ""
]=])
    set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS [=[
  DeleteRegValue HKLM "Software\Classes\.obs\OpenWithProgids" "rnxmark.obs"
  DeleteRegKey /ifempty HKLM "Software\Classes\.obs\OpenWithProgids"
  DeleteRegKey /ifempty HKLM "Software\Classes\.obs"
  DeleteRegKey HKLM "Software\Classes\rnxmark.obs"
  DeleteRegKey HKLM "Software\Classes\Applications\rnxmark-gui.exe"
]=])
  endif()
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the Qt and C++ libraries it links
endif()

include(CPack)
