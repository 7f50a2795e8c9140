// How the command line says what went wrong: "rnxmark: error: " and the
// reason, and for a wrong command line the usage after it.
#pragma once

#include <cstdio>
#include <string>

namespace rnxmark {

// Says the reason and the usage on `err`; returns exit_usage.
int tell_usage_error(std::FILE* err, const std::string& reason);

// Says the reason on `to`.
void tell_error(std::FILE* to, const std::string& reason);

}  // namespace rnxmark
