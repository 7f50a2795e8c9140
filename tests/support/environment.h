// The few environment changes the tests make, on any platform.
#pragma once

#include <filesystem>

namespace rnxmark::testing {

// Sets or removes a variable of this process's environment; false on failure.
bool set_environment(const char* name, const char* value);
bool unset_environment(const char* name);

// Has the C library read TZ again.
void reread_time_zone();

// Makes `link` a symbolic link to the file `target` (a name relative to the
// link's folder); false where the system does not let us.
bool make_symbolic_link(const std::filesystem::path& target, const std::filesystem::path& link);

// Makes a FIFO of that name; false where the system has none in its
// folders (Windows).
bool make_fifo(const std::filesystem::path& path);

}  // namespace rnxmark::testing
