// rnxmark [-t MS] [-d MS] [-q] FILE...
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace rnxmark {

enum exit_code : int {
    exit_done = 0,        // every file written
    exit_no_events = 1,   // some file had no valid time mark
    exit_usage = 2,       // the command line was wrong
    exit_failed = 3,      // some run failed
    // 128 + N: stopped by signal N (130 for Ctrl-C), with nothing partial left
};

// args holds the program name first, as argv does. Logs go to out, warnings
// and errors to err; the highest exit code of all files wins.
int command_line_main(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace rnxmark
