# Gives a Windows program its manifest, icon and version information:
#   rnxmark_windows_resources(<target> DESCRIPTION <text> [WINDOW])
# Every program is long-path aware; WINDOW adds what a window needs to the
# manifest: per-monitor DPI awareness and version 6 of the common controls. Elsewhere it does nothing.
# The manifest names no active code page on purpose: on Windows the engine
# reads and writes text in the system's ANSI code page, and a UTF-8 one
# would change what it reads.
set(rnxmark_resource_dir ${CMAKE_CURRENT_LIST_DIR}/../packaging)
cmake_path(NORMAL_PATH rnxmark_resource_dir)

function(rnxmark_windows_resources target)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "WINDOW" "DESCRIPTION" "")
  set(rc_name ${target})
  set(rc_description ${arg_DESCRIPTION})
  set(rc_version_dots ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
  set(rc_version_commas ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0)
  set(rc_window_parts "")
  set(rc_window_settings "")
  if(arg_WINDOW)
    file(READ ${rnxmark_resource_dir}/windows/window.manifest.part rc_window_parts)
    file(READ ${rnxmark_resource_dir}/windows/window.settings.part rc_window_settings)
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources)
  set(rc_manifest ${out}.manifest)
  set(rc_icon ${rnxmark_resource_dir}/rnxmark.ico)
  configure_file(${rnxmark_resource_dir}/windows/rnxmark.manifest.in ${rc_manifest} @ONLY)
  configure_file(${rnxmark_resource_dir}/windows/rnxmark.rc.in ${out}.rc @ONLY)
  # windres does not see the manifest and icon as inputs of the .rc file.
  set_source_files_properties(${out}.rc PROPERTIES OBJECT_DEPENDS "${rc_manifest};${rc_icon}")
  target_sources(${target} PRIVATE ${out}.rc)
endfunction()
