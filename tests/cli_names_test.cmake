# Runs the real rnxmark program on a file whose folder and name hold blanks
# and letters beyond ASCII and beyond code page 1252, given as a relative
# path on its command line: on Windows the arguments must come from the wide
# command line and go to the wide file functions.
#   cmake -DPROGRAM=<rnxmark> [-DEMULATOR=<list>] -DWORK=<folder> -P cli_names_test.cmake
set(folder "Flüge Süd Δ 東京")
set(stem "Vermessung 1 – Ø")
set(input "H1\nH2\nH3\n> 2019 06 12 10 15 30.0000000  0  1\nG01 a\n> 2019 06 12 10 15 30.1000000  5  0\n")

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/${folder}")
file(WRITE "${WORK}/${folder}/${stem}.obs" "${input}")

execute_process(
  COMMAND ${EMULATOR} ${PROGRAM} -t 100 -d 250 "${folder}/${stem}.obs"
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "exit code ${code}\n${out}\n${err}")
endif()
foreach(name "${stem}_backup.obs" "${stem}_100ms_offset_dpl_tm_250ms_offset.obs")
  if(NOT EXISTS "${WORK}/${folder}/${name}")
    file(GLOB written RELATIVE "${WORK}" "${WORK}/*/*")
    message(FATAL_ERROR "no ${folder}/${name}; written: ${written}\n${out}\n${err}")
  endif()
endforeach()
file(READ "${WORK}/${folder}/${stem}_backup.obs" backup)
if(NOT backup STREQUAL input)
  message(FATAL_ERROR "the backup differs from the input")
endif()
file(REMOVE_RECURSE "${WORK}")
