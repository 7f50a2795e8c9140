# The made manual page of a program names, in its OPTIONS section, every
# option that the program's --help lists: a page made from a guide or a help
# that lost an option, or a stale page, fails here.
#   cmake -DPROGRAM=<program> -DPAGE=<its page, not compressed> -P manual_page_test.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help: exit code ${code}")
endif()

# The options: every -x and --name at the start of the help's entries (a
# line indented by blanks, up to the two blanks before its description).
set(options "")
string(REPLACE "\n" ";" help_lines "${help}")
foreach(line IN LISTS help_lines)
  if(line MATCHES "^ +(-[^ ]*( [^ ]+)*)")
    string(REGEX MATCHALL "(^|[ ,])--?[A-Za-z][A-Za-z0-9-]*" found "${CMAKE_MATCH_1}")
    foreach(option IN LISTS found)
      string(REGEX REPLACE "^[ ,]" "" option "${option}")
      list(APPEND options ${option})
    endforeach()
  endif()
endforeach()
if(NOT options)
  message(FATAL_ERROR "${PROGRAM} --help lists no option:\n${help}")
endif()

# The page's OPTIONS section, as text: roff's minus signs and font changes
# taken out.
file(READ "${PAGE}" page)
if(NOT page MATCHES "\n\\.SH OPTIONS\n(.*)")
  message(FATAL_ERROR "${PAGE} has no OPTIONS section")
endif()
set(section "${CMAKE_MATCH_1}")
string(FIND "${section}" "\n.SH " end)
if(end GREATER -1)
  string(SUBSTRING "${section}" 0 ${end} section)
endif()
string(REGEX REPLACE "\\\\f(\\[[A-Z]*\\]|[A-Z])" "" section "${section}")
string(REPLACE "\\-" "-" section "${section}")

set(missing "")
foreach(option IN LISTS options)
  if(NOT section MATCHES "(^|[^A-Za-z0-9-])${option}([^A-Za-z0-9-]|$)")
    list(APPEND missing ${option})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "options of ${PROGRAM} --help missing from the OPTIONS of ${PAGE}: ${missing}")
endif()
list(LENGTH options count)
message(STATUS "${PAGE}: all ${count} options of --help: ${options}")
