// What the command line needs of the console it runs in.
#pragma once

#include <cstdio>

namespace rnxmark::console {

bool is_terminal(std::FILE* stream);

// The first Ctrl-C asks the run to stop at its next refresh point, so that
// it can clean up; a second one ends the program at once.
void catch_interrupt();
bool interrupted();

}  // namespace rnxmark::console
