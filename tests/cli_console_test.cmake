# Runs the real rnxmark program on a file whose folder name holds a letter
# beyond ASCII and checks how its text arrives: as UTF-8 through a pipe, and,
# given a CONSOLE program that runs it on a terminal of its own (script), as
# that letter on the terminal with the progress line rewritten by carriage
# returns alone, since a Windows console may show escape sequences as glyphs.
#   cmake -DPROGRAM=<rnxmark> [-DEMULATOR=<list>] [-DCONSOLE=<script>] -DWORK=<folder> -P cli_console_test.cmake
set(folder "Flüge 2024")
set(input "H1\nH2\nH3\n> 2019 06 12 10 15 30.0000000  0  1\nG01 a\n> 2019 06 12 10 15 30.1000000  5  0\n> 2019 06 12 10 15 31.0000000  0  1\nG01 b\n")

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/${folder}")
file(WRITE "${WORK}/${folder}/site.obs" "${input}")

# One file that runs and one that is missing: the log and an error name them.
set(arguments -t 5 "${folder}/site.obs" "${folder}/missing.obs")
execute_process(
  COMMAND ${EMULATOR} ${PROGRAM} ${arguments}
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 3)
  message(FATAL_ERROR "exit code ${code}, not 3\n${out}\n${err}")
endif()
string(FIND "${out}" "file: \"${folder}/site.obs\"" at)
string(FIND "${err}" "rnxmark: error: cannot read \"${folder}/missing.obs\"" err_at)
if(at LESS 0 OR err_at LESS 0)
  message(FATAL_ERROR "the name is not in the piped text as UTF-8:\n${out}\n${err}")
endif()

if(NOT CONSOLE)
  return()
endif()
set(command "")
foreach(word IN LISTS EMULATOR PROGRAM arguments)
  string(APPEND command " '${word}'")
endforeach()
execute_process(
  COMMAND env LANG=C.UTF-8 ${CONSOLE} -qec "${command}" /dev/null
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE code OUTPUT_VARIABLE shown ERROR_VARIABLE ignored)
if(NOT code EQUAL 3)
  message(FATAL_ERROR "exit code ${code} on a console, not 3\n${shown}")
endif()
string(ASCII 27 escape)
foreach(expected "file: \"${folder}/site.obs\"" "rnxmark: error: cannot read \"${folder}/missing.obs\"" "\rmoving events: 100%")
  string(FIND "${shown}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the console does not show \"${expected}\":\n${shown}")
  endif()
endforeach()
# (Wine's console writes escape sequences of its own to the terminal, when a
# line wraps for one: only the progress line's own are looked for.)
string(FIND "${shown}" "${escape}[Kmoving events" at)
if(NOT at LESS 0)
  message(FATAL_ERROR "the progress line is cleared by an escape sequence:\n${shown}")
endif()
file(REMOVE_RECURSE "${WORK}")
