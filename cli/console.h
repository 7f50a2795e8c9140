// What the command line needs of the console it runs in.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "run_error.h"

namespace rnxmark::console {

bool is_terminal(std::FILE* stream);

// The program's arguments as UTF-8, which is what the engine takes paths
// in. Windows hands argv over in the ANSI code page, so there they come
// from the wide command line.
std::vector<std::string> utf8_arguments(int argc, char** argv);

// Ctrl-C, a request to terminate and a closed terminal (SIGINT, SIGTERM,
// SIGHUP; on Windows Ctrl-C, Ctrl-Break and closing the console) ask the
// run to stop soon, so that it can clean up; a repeated one does not cut the
// cleanup short (SIGKILL or the Task Manager end it at once, and the files
// being written vanish with it). A write past a file-size limit fails like a full disk instead of
// killing the program.
void catch_stop_signals();
const stop_flag& stop_request();
bool interrupted();
// The exit code that says how the program was stopped: 128 plus the signal.
int stopped_exit_code();

}  // namespace rnxmark::console
