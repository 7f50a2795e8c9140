#include "rinex/mark_progress.h"

#include <cmath>

#include "run_error.h"

namespace rnxmark {

std::string progress_text(std::size_t y, std::size_t n) {
    // Divide first, as the percentage is defined: 109 of 200 is
    // 54.50000000000001 and so 55; nearbyint rounds halves to even.
    const double p = static_cast<double>(y) / static_cast<double>(n) * 100.0;
    return "moving events: " + std::to_string(static_cast<long long>(std::nearbyint(p))) + "%";
}

mark_progress::mark_progress(std::size_t marks, run_log& log) : marks_(marks), log_(log) {
    log_.append(progress_text(0, marks_));
}

void mark_progress::next() {
    log_.replace_last_line(progress_text(++done_, marks_));
    log_.show_end();
    wait();
}

void mark_progress::wait() {
    if (!log_.refresh()) throw run_stopped();
}

}  // namespace rnxmark
