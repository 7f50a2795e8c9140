#include "environment.h"

#include <cstdlib>
#include <ctime>

namespace rnxmark::testing {

bool set_environment(const char* name, const char* value) { return _putenv_s(name, value) == 0; }

// An empty value removes the variable.
bool unset_environment(const char* name) { return _putenv_s(name, "") == 0; }

void reread_time_zone() { _tzset(); }

}  // namespace rnxmark::testing
