// A small observation file: three header lines, then per second one epoch and
// one valid time mark half a second later.
#pragma once

#include <string>

namespace rnxmark::testing {

std::string marks_file(int marks);

}  // namespace rnxmark::testing
