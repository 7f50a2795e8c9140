#include "environment.h"

#include <cstdlib>
#include <ctime>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace rnxmark::testing {

bool set_environment(const char* name, const char* value) { return _putenv_s(name, value) == 0; }

// An empty value removes the variable.
bool unset_environment(const char* name) { return _putenv_s(name, "") == 0; }

void reread_time_zone() { _tzset(); }

// The C++ library here has no symbolic links; Windows makes them without
// privileges in developer mode only.
bool make_symbolic_link(const std::filesystem::path& target, const std::filesystem::path& link) {
    return CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0 &&
           std::filesystem::exists(link);
}

bool make_fifo(const std::filesystem::path&) { return false; }

}  // namespace rnxmark::testing
