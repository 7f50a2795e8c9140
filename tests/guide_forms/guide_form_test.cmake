# A made form of the operator's guide (the installer's guide, a manual page)
# as its reader gets it:
#   cmake -DFORM=<file> -DCHECK=<check> [-DGROFF=<groff>] [-DFOREIGN=<words>] -P guide_form_test.cmake
# CHECK is what must hold:
#   width     no line is wider than an 80-column terminal; a manual page
#             (GROFF given) is read as man shows it, set by groff at 80
#             columns
#   platform  none of FOREIGN (words apart by "|") appears: words of the other
#             platform, whose text the form must have left out
# Widths are counted in bytes, which are characters in the ASCII guide.
set(columns 80)

if(GROFF)
  execute_process(COMMAND ${GROFF} -man -Tascii -rLL=${columns}n -P-cbou ${FORM}
    OUTPUT_VARIABLE text RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "groff could not set ${FORM}: exit code ${code}")
  endif()
else()
  file(READ ${FORM} text)
endif()
string(REPLACE "\r" "" text "${text}")
# A list is split at ";" outside square brackets: both are taken for
# characters of the same width, so that each line is one item.
string(REPLACE ";" "," text "${text}")
string(REPLACE "[" "(" text "${text}")
string(REPLACE "]" ")" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

if(CHECK STREQUAL "width")
  set(wide "")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(LENGTH "${line}" length)
    if(length GREATER columns)
      string(APPEND wide "\n  line ${number} (${length} columns): ${line}")
    endif()
  endforeach()
  if(wide)
    message(FATAL_ERROR "${FORM} is wider than ${columns} columns:${wide}")
  endif()
  message(STATUS "${FORM}: ${number} lines, none wider than ${columns} columns")
elseif(CHECK STREQUAL "platform")
  set(found "")
  string(REPLACE "|" ";" foreign "${FOREIGN}")
  foreach(word IN LISTS foreign)
    string(FIND "${text}" "${word}" at)
    if(at GREATER -1)
      list(APPEND found "\"${word}\"")
    endif()
  endforeach()
  if(found)
    message(FATAL_ERROR "${FORM} speaks of the other platform: ${found}")
  endif()
  message(STATUS "${FORM}: none of ${FOREIGN}")
else()
  message(FATAL_ERROR "CHECK must be width or platform, got \"${CHECK}\"")
endif()
