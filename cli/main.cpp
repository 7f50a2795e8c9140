#include <cstdio>
#include <string>
#include <vector>

#include "command_line.h"
#include "console.h"
#include "files/platform.h"

int main(int argc, char** argv) {
    rnxmark::platform::settle_standard_streams();
    rnxmark::console::catch_stop_signals();
    return rnxmark::command_line_main(rnxmark::console::utf8_arguments(argc, argv), stdout, stderr);
}
