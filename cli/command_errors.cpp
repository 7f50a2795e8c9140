/*
 * Builds the error lines: a usage error adds the synopsis on a second line and returns exit_usage,
 * while a plain error leaves the exit code to its caller.
 */
#include "command_errors.h"

#include "command_line.h"
#include "console.h"
#include "help_format.h"

namespace rnxmark {

int tell_usage_error(std::FILE* err, const std::string& reason) {
    console::write(err, "rnxmark: error: " + reason + "\n" + std::string("usage: ") + synopsis + "\n");
    return exit_usage;
}

void tell_error(std::FILE* to, const std::string& reason) { console::write(to, "rnxmark: error: " + reason + "\n"); }

}  // namespace rnxmark
