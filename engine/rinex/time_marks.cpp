#include "rinex/time_marks.h"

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

}  // namespace rnxmark
