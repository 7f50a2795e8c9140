// How a run that cannot go on tells its caller: the file and the reason.
#pragma once

#include <stdexcept>
#include <string>

namespace rnxmark {

struct run_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The caller asked the run to stop at a refresh point.
struct run_stopped : run_error {
    run_stopped() : run_error("stopped before the end") {}
};

}  // namespace rnxmark
