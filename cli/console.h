// What the command line needs of the console it runs in.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "files/platform.h"
#include "stop_request.h"

namespace rnxmark::console {

bool is_terminal(std::FILE* stream);

// The open file behind the stream, to compare with the files a run makes.
platform::native_file file_of(std::FILE* stream);

// Writes UTF-8 text to the stream. A Windows console shows text in the
// console's code page, so there it is written as UTF-16, which shows every
// letter; pipes and files get the UTF-8 bytes everywhere.
void write(std::FILE* stream, std::string_view utf8);

// Shows text in place of the terminal line the cursor is on, which showed
// `previous` (the progress line).
void rewrite_line(std::FILE* stream, std::string_view previous, std::string_view text);

// Whether the argument asks for the usage in this system's own way besides
// --help: "/?" on Windows.
bool asks_for_help(std::string_view argument);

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
