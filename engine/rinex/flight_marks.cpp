/*
 * Builds a mark's list entry and its lines to write back under one shared number, then picks out
 * entries by that number or by time. A mark from outside is first written as a mark line, so it
 * takes the same path as one read from the file.
 */
#include "rinex/flight_marks.h"

#include <algorithm>

#include "rinex/time_marks.h"

namespace rnxmark {

flight_mark valid_flight_mark(std::uint64_t number, std::string_view line, std::vector<std::string> shifted,
                              std::vector<timed_mark>& placed) {
    flight_mark mark{number, true, read_full_time(line)};
    for (std::string& text : shifted) {
        const full_time time = read_full_time(text);
        if (!mark.shifted) mark.shifted = time;
        // Place 0 holds only until the caller sets it from the finished placement.
        placed.push_back({std::move(text), time, 0, number});
    }
    return mark;
}

flight_mark& add_outside_mark(outside_marks& marks, fine_epoch_time t, const mark_shift& shift) {
    const std::string line = time_mark_line(t);
    std::vector<std::string> events;
    extract_time_marks(line, shift, events);
    // Numbers run on from the list's size: after two marks, the next is 3. The returned reference
    // lasts until the list next grows.
    return marks.flight_marks.emplace_back(
        valid_flight_mark(marks.flight_marks.size() + 1, line, shift_time_marks(events, shift.offset), marks.lines));
}

bool mark_mend::leaves_out(std::uint64_t number) const {
    // The search needs `left_out` ascending.
    return std::binary_search(left_out.begin(), left_out.end(), number);
}

std::vector<const flight_mark*> valid_in_time_order(const std::vector<flight_mark>& marks) {
    // These pointers lead into `marks`, which must outlive them unchanged.
    std::vector<const flight_mark*> valid;
    // A mark a mend left out is not in the output: what is checked is what
    // goes back.
    for (const flight_mark& m : marks)
        if (m.valid && m.time && m.change != mark_change::left_out) valid.push_back(&m);
    std::stable_sort(valid.begin(), valid.end(),
                     [](const flight_mark* a, const flight_mark* b) { return *a->time < *b->time; });
    return valid;
}

}  // namespace rnxmark
