// A shifted mark as it goes back into the file, and the order the marks go
// back in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rinex/full_time.h"

namespace rnxmark {

// A shifted mark as it goes back into the file.
struct timed_mark {
    std::string line;
    full_time time;
    std::uint64_t place = 0;  // the input byte it goes before (the input's size: at the end)
    std::uint64_t number = 0;  // of the input's mark it comes from (flight_marks.h)
};

// The marks in the order they go back: by full time, equal times keeping
// their order in the list.
void order_time_marks(std::vector<timed_mark>& marks);

}  // namespace rnxmark
