/*
 * Picks the marks fit for use and sorts them by time, as pointers into the caller's vector, which
 * must outlive them unchanged.
 */
#include "flight_marks.h"

#include <algorithm>

namespace rnxmark {

std::vector<const flight_mark*> valid_in_time_order(const std::vector<flight_mark>& marks) {
    std::vector<const flight_mark*> valid;
    for (const flight_mark& m : marks)
        if (m.valid && m.time) valid.push_back(&m);
    std::stable_sort(valid.begin(), valid.end(),
                     [](const flight_mark* a, const flight_mark* b) { return *a->time < *b->time; });
    return valid;
}

}  // namespace rnxmark
