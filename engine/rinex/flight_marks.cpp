#include "rinex/flight_marks.h"

#include <algorithm>

namespace rnxmark {

flight_mark valid_flight_mark(std::uint64_t number, std::string_view line, std::vector<std::string> shifted,
                              std::vector<timed_mark>& placed) {
    flight_mark mark{number, true, read_full_time(line)};
    for (std::string& text : shifted) {
        const full_time time = read_full_time(text);
        if (!mark.shifted) mark.shifted = time;
        placed.push_back({std::move(text), time, 0, number});
    }
    return mark;
}

std::vector<const flight_mark*> valid_in_time_order(const std::vector<flight_mark>& marks) {
    std::vector<const flight_mark*> valid;
    for (const flight_mark& m : marks)
        if (m.valid && m.time) valid.push_back(&m);
    std::stable_sort(valid.begin(), valid.end(),
                     [](const flight_mark* a, const flight_mark* b) { return *a->time < *b->time; });
    return valid;
}

}  // namespace rnxmark
