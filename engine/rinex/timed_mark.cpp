/*
 * Sorts the shifted marks by time.
 */
#include "rinex/timed_mark.h"

#include <algorithm>

namespace rnxmark {

void order_time_marks(std::vector<timed_mark>& marks) {
    // An unstable sort could swap the lines of marks with equal times.
    std::stable_sort(marks.begin(), marks.end(),
                     [](const timed_mark& a, const timed_mark& b) { return a.time < b.time; });
}

}  // namespace rnxmark
