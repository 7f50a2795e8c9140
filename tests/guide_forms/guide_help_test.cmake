# The operator's guide shows the command line's help as the program prints
# it: the code block inside its <div class="help"> is the output of
# PROGRAM --help, to the character, so that a changed option or usage
# cannot leave the guide behind.
#   cmake -DPROGRAM=<rnxmark> -DGUIDE=<docs/operators_guide.md> -P guide_help_test.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help: exit code ${code}")
endif()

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

if(NOT shown STREQUAL help)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/guide_help_shown.txt "${shown}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/guide_help_printed.txt "${help}")
  message(FATAL_ERROR "the help in ${GUIDE} is not what ${PROGRAM} --help prints; compare "
    "${CMAKE_CURRENT_BINARY_DIR}/guide_help_shown.txt with guide_help_printed.txt beside it")
endif()
message(STATUS "${GUIDE} shows the help of ${PROGRAM} as it prints it")
