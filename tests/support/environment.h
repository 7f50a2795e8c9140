// The few environment changes the tests make, on any platform.
#pragma once

namespace rnxmark::testing {

// Sets or removes a variable of this process's environment; false on failure.
bool set_environment(const char* name, const char* value);
bool unset_environment(const char* name);

// Has the C library read TZ again.
void reread_time_zone();

}  // namespace rnxmark::testing
