# The made manual page of a program against the program's --help: a page
# made from a guide or a help that lost an option, or a stale page, fails
# here.
#   cmake -DPROGRAM=<program> -DPAGE=<its page, not compressed> -DCHECK=<check> -P manual_page_test.cmake
# CHECK is what must hold:
#   options   the OPTIONS section names every option that --help lists
#   synopsis  the SYNOPSIS names every option (by one of its names: -t or
#             --offset), as the help's usage must
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help: exit code ${code}")
endif()

# The help's entries that are options, each as the list of its names: every
# -x and --name at the start of an entry (a line indented by blanks, up to
# the two blanks before its description), "|"-separated.
set(entries "")
# A list is split at ";" outside square brackets, which the usage holds.
string(REPLACE "[" "(" help_lines "${help}")
string(REPLACE "]" ")" help_lines "${help_lines}")
string(REPLACE "\n" ";" help_lines "${help_lines}")
foreach(line IN LISTS help_lines)
  if(line MATCHES "^ +(-[^ ]*( [^ ]+)*)")
    string(REGEX MATCHALL "(^|[ ,])--?[A-Za-z][A-Za-z0-9-]*" found "${CMAKE_MATCH_1}")
    set(names "")
    foreach(option IN LISTS found)
      string(REGEX REPLACE "^[ ,]" "" option "${option}")
      list(APPEND names ${option})
    endforeach()
    list(JOIN names "|" names)
    list(APPEND entries "${names}")
  endif()
endforeach()
if(NOT entries)
  message(FATAL_ERROR "${PROGRAM} --help lists no option:\n${help}")
endif()

# A section of the page, as text: roff's minus signs, unbreakable blanks
# and font changes taken out.
function(page_section title out)
  file(READ "${PAGE}" page)
  if(NOT page MATCHES "\n\\.SH ${title}\n(.*)")
    message(FATAL_ERROR "${PAGE} has no ${title} section")
  endif()
  set(section "${CMAKE_MATCH_1}")
  string(FIND "${section}" "\n.SH " end)
  if(end GREATER -1)
    string(SUBSTRING "${section}" 0 ${end} section)
  endif()
  string(REGEX REPLACE "\\\\f(\\[[A-Z]*\\]|[A-Z])" "" section "${section}")
  string(REPLACE "\\-" "-" section "${section}")
  string(REPLACE "\\ " " " section "${section}")
  set(${out} "${section}" PARENT_SCOPE)
endfunction()

function(names_option text option out)
  if(text MATCHES "(^|[^A-Za-z0-9-])${option}([^A-Za-z0-9-]|$)")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

set(missing "")
if(CHECK STREQUAL "options")
  page_section(OPTIONS text)
  foreach(entry IN LISTS entries)
    string(REPLACE "|" ";" names "${entry}")
    foreach(option IN LISTS names)
      names_option("${text}" ${option} named)
      if(NOT named)
        list(APPEND missing ${option})
      endif()
    endforeach()
  endforeach()
elseif(CHECK STREQUAL "synopsis")
  page_section(SYNOPSIS text)
  # The synopsis proper: the usage lines, not the help's text below them.
  string(REGEX MATCHALL "\n\\.SY [^\n]*\n[^\n]*" usages "\n${text}")
  if(NOT usages)
    message(FATAL_ERROR "${PAGE}'s SYNOPSIS has no usage (.SY):\n${text}")
  endif()
  foreach(entry IN LISTS entries)
    string(REPLACE "|" ";" names "${entry}")
    set(found FALSE)
    foreach(option IN LISTS names)
      names_option("${usages}" ${option} named)
      if(named)
        set(found TRUE)
      endif()
    endforeach()
    if(NOT found)
      list(APPEND missing "${entry}")
    endif()
  endforeach()
else()
  message(FATAL_ERROR "CHECK must be options or synopsis, got \"${CHECK}\"")
endif()

if(missing)
  message(FATAL_ERROR "options of ${PROGRAM} --help missing from the ${CHECK} of ${PAGE}: ${missing}")
endif()
list(LENGTH entries count)
message(STATUS "${PAGE}: the ${CHECK} name all ${count} options of --help: ${entries}")
