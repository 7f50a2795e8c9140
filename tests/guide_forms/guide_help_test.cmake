# The command line's help in the operator's guide: the code block inside
# its <div class="help">.
#   cmake -DGUIDE=<docs/operators_guide.md> [-DPROGRAM=<rnxmark>] [-DFORM=<file>] -P guide_help_test.cmake
# With PROGRAM, the block is what PROGRAM --help prints, to the character,
# so that a changed option or usage cannot leave the guide behind. With
# FORM, a made form of the guide (the installer's guide) shows the block as
# the console shows the help: whole, its lines neither folded nor indented.
file(READ ${GUIDE} guide)
string(FIND "${guide}" "<div class=\"help\">" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${GUIDE} has no <div class=\"help\">")
endif()
string(SUBSTRING "${guide}" ${start} -1 guide)
string(FIND "${guide}" "</div>" end)
string(SUBSTRING "${guide}" 0 ${end} guide)
string(FIND "${guide}" "\n```\n" open)
if(open EQUAL -1)
  message(FATAL_ERROR "the help <div> of ${GUIDE} holds no code block")
endif()
math(EXPR open "${open} + 5")
string(SUBSTRING "${guide}" ${open} -1 shown)
string(FIND "${shown}" "```\n" close)
string(SUBSTRING "${shown}" 0 ${close} shown)

if(PROGRAM)
  execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --help: exit code ${code}")
  endif()
  if(NOT shown STREQUAL help)
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/guide_help_shown.txt "${shown}")
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/guide_help_printed.txt "${help}")
    message(FATAL_ERROR "the help in ${GUIDE} is not what ${PROGRAM} --help prints; compare "
      "${CMAKE_CURRENT_BINARY_DIR}/guide_help_shown.txt with guide_help_printed.txt beside it")
  endif()
  message(STATUS "${GUIDE} shows the help of ${PROGRAM} as it prints it")
endif()

if(FORM)
  file(READ ${FORM} form)
  string(REPLACE "\r" "" form "${form}")
  string(FIND "${form}" "\n${shown}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${FORM} does not show the help of ${GUIDE} whole, as the console shows it")
  endif()
  message(STATUS "${FORM} shows the help whole")
endif()
