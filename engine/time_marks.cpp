/*
 * Carries the marks through a run: a mark's line is collected with its copy, the list is shifted,
 * then ordered by full time, and progress is logged as marks go back. A duplicate is shifted
 * twice, by offset2 and then by offset: with 100 and 250 the mark moves 100 ms and its copy 350
 * ms.
 */
#include "time_marks.h"

#include <algorithm>
#include <cmath>

#include "run_error.h"

namespace rnxmark {

void extract_time_marks(std::string_view mark, bool duplicate, std::int64_t offset2,
                        std::vector<std::string>& events) {
    events.emplace_back(mark);
    if (duplicate) events.push_back(shift_mark_line(mark, offset2));
}

std::vector<std::string> shift_time_marks(const std::vector<std::string>& events,
                                          std::int64_t offset) {
    std::vector<std::string> shifted;
    shifted.reserve(events.size());
    for (const std::string& e : events) shifted.push_back(shift_mark_line(e, offset));
    return shifted;
}

full_time read_full_time(std::string_view line) {
    full_time t{parse_line_time(line)};
    const std::string_view fine = fine_digits(line);
    std::copy(fine.begin(), fine.end(), t.fine.begin());
    // fine_text gives only this many characters, so the unused zero bytes after a short line's
    // digits take no part in comparisons.
    t.fine_length = static_cast<std::uint8_t>(fine.size());
    return t;
}

void order_time_marks(std::vector<timed_mark>& marks) {
    std::stable_sort(marks.begin(), marks.end(),
                     [](const timed_mark& a, const timed_mark& b) { return a.time < b.time; });
}

std::string progress_text(std::size_t y, std::size_t n) {
    // Divide first, as the percentage is defined: 109 of 200 is
    // 54.50000000000001 and so 55; nearbyint rounds halves to even.
    const double p = static_cast<double>(y) / static_cast<double>(n) * 100.0;
    // In the default rounding mode 1 of 8, 12.5, gives 12 and 3 of 8, 37.5, gives 38.
    return "moving events: " + std::to_string(static_cast<long long>(std::nearbyint(p))) + "%";
}

mark_progress::mark_progress(std::size_t marks, run_log& log) : marks_(marks), log_(log) {
    log_.append(progress_text(0, marks_));
}

void mark_progress::next() {
    log_.replace_last_line(progress_text(++done_, marks_));
    log_.show_end();
    if (!log_.refresh()) throw run_stopped();
}

}  // namespace rnxmark
