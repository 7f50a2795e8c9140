# Runs the Windows build's programs under Wine: ctest, and GoogleTest's test
# discovery at build time, start each .exe through CMAKE_CROSSCOMPILING_EMULATOR.
# Wine keeps its Windows folder (the prefix) inside the build folder, so a
# build never touches the user's own ~/.wine and `make clean` removes it.
# Without a display, console programs still run; the Mono and Gecko
# installers that a fresh prefix would offer are switched off.
find_program(RNXMARK_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
find_program(RNXMARK_WINESERVER NAMES wineserver PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(NOT RNXMARK_WINE OR NOT RNXMARK_WINESERVER)
  message(STATUS "Wine not found: the Windows programs build, their tests don't run here")
  return()
endif()

set(RNXMARK_WINE_ENV
  WINEPREFIX=${CMAKE_BINARY_DIR}/wine
  WINEDEBUG=-all
  WINEDLLOVERRIDES=mscoree,mshtml=)
set(CMAKE_CROSSCOMPILING_EMULATOR env ${RNXMARK_WINE_ENV} ${RNXMARK_WINE})
set(RNXMARK_WINE_FOUND ON)

# Every Wine start-up without a running Wine server starts one and, as the
# program ends, stops it again, which costs seconds per test. These two tests
# keep one server alive from the first test to the last: tests that name the
# fixture wine_server in FIXTURES_REQUIRED run in between.
function(rnxmark_add_wine_server_fixture)
  # Both go into the background, the server and the Windows services that
  # wineboot starts, and live until the stop; they must not hold on to
  # ctest's output pipes, or ctest waits for them.
  add_test(NAME wine_server_start
    COMMAND env ${RNXMARK_WINE_ENV} sh -c
      "exec </dev/null >/dev/null 2>&1; mkdir -p \"$WINEPREFIX\" && \"$0\" -p && \"$1\" wineboot" ${RNXMARK_WINESERVER} ${RNXMARK_WINE})
  add_test(NAME wine_server_stop COMMAND env ${RNXMARK_WINE_ENV} ${RNXMARK_WINESERVER} -k)
  set_tests_properties(wine_server_start PROPERTIES FIXTURES_SETUP wine_server)
  set_tests_properties(wine_server_stop PROPERTIES FIXTURES_CLEANUP wine_server)
endfunction()
