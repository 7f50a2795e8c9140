#include <cstdio>
#include <string>
#include <vector>

#include "command_line.h"
#include "console.h"
#include "files/platform.h"

int main(int argc, char** argv) {
    // First thing: a stop signal before the handler would end the process
    // without a word.
    rnxmark::console::catch_stop_signals();
    rnxmark::platform::settle_standard_streams();
    return rnxmark::command_line_main(rnxmark::console::utf8_arguments(argc, argv), stdout, stderr);
}
