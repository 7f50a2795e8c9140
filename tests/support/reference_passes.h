// The passes as plainly as they can be written: the whole file as a list of
// lines in memory, the notes inserted, pass 1, pass 2, and pass 3 as one
// forward merge from the top. Slow and simple; the engine, which streams,
// must give the same bytes.
#pragma once

#include <string>

#include "run.h"

namespace rnxmark::testing {

struct reference_result {
    run_outcome outcome = run_outcome::written;
    bool failed = false;  // a window or a shift that does not read
    std::string output;   // the output file's bytes when written
};

// `line_end` is what every written line ends in.
reference_result reference_run(const std::string& input, const run_settings& settings,
                               const std::string& line_end);

}  // namespace rnxmark::testing
