// The Error box of a refused mend, in the operator's words: what was found,
// what was and was not written, and what to do next.
#pragma once

#include <string>

#include "run_error.h"

namespace rnxmark {

// The file's path stands on a line of its own: a box wraps its lines at
// blanks, and a path inside a sentence was cut mid-name.
std::string refused_mend_box(const mend_refused& refusal);

}  // namespace rnxmark
