// What the command line needs of the console it runs in.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace rnxmark::console {

bool is_terminal(std::FILE* stream);

// The program's arguments as UTF-8, which is what the engine takes paths
// in. Windows hands argv over in the ANSI code page, so there they come
// from the wide command line.
std::vector<std::string> utf8_arguments(int argc, char** argv);

// The first Ctrl-C asks the run to stop at its next refresh point, so that
// it can clean up; a second one ends the program at once.
void catch_interrupt();
bool interrupted();

}  // namespace rnxmark::console
