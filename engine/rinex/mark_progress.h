// How far the marks are put back, as the operator sees it while the output
// is written.
#pragma once

#include <cstddef>
#include <string>

#include "run_log.h"

namespace rnxmark {

// "moving events: p%" for the y-th of n marks, halves rounded to even.
std::string progress_text(std::size_t y, std::size_t n);

// Pass 3's report to the operator: 0% first, then before each mark is put
// in, its share; a refresh that asks to stop throws run_stopped.
class mark_progress {
public:
    mark_progress(std::size_t marks, run_log& log);
    // Before the next mark goes in.
    void next();
    // While marks go in on other threads and none is new: lets the log
    // handle what is pending (a stop asked, say).
    void wait();

private:
    std::size_t marks_;
    std::size_t done_ = 0;
    run_log& log_;
};

}  // namespace rnxmark
