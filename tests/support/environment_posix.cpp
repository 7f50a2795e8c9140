/*
 * Makes the tests' environment changes through POSIX and standard library calls, with a failure
 * returned as false rather than thrown.
 */
#include "environment.h"

#include <cstdlib>
#include <ctime>
#include <sys/stat.h>

namespace rnxmark::testing {

// The 1 has setenv replace a value that is already there.
bool set_environment(const char* name, const char* value) { return setenv(name, value, 1) == 0; }

bool unset_environment(const char* name) { return unsetenv(name) == 0; }

void reread_time_zone() { tzset(); }

bool make_symbolic_link(const std::filesystem::path& target, const std::filesystem::path& link) {
    std::error_code failed;
    std::filesystem::create_symlink(target, link, failed);
    return !failed;
}

bool make_fifo(const std::filesystem::path& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

}  // namespace rnxmark::testing
