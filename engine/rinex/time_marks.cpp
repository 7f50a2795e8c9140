/*
 * Builds the list of mark lines, duplicates included, and then shifts them all.
 */
#include "rinex/time_marks.h"

namespace rnxmark {

void extract_time_marks(std::string_view mark, const mark_shift& shift, std::vector<std::string>& events) {
    events.emplace_back(mark);
    // The copy is made from the unshifted mark, so pass 2 moves it too: duplicate 20 and offset 5
    // put it 25 ms on.
    if (shift.duplicate) events.push_back(shift_mark_line(mark, *shift.duplicate));
}

std::vector<std::string> shift_time_marks(const std::vector<std::string>& events,
                                          std::int64_t offset) {
    std::vector<std::string> shifted;
    shifted.reserve(events.size());
    for (const std::string& e : events) shifted.push_back(shift_mark_line(e, offset));
    return shifted;
}

}  // namespace rnxmark
