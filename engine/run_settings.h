// What the operator asks of a run: the input, the shift of its marks and
// where the marks come from when the file holds none. Every front end
// fills one; the reads and the checks take it as it is.
#pragma once

#include <string>

#include "mark_shift.h"

namespace rnxmark {

struct run_settings {
    std::string log_file;         // the input's path as UTF-8 text
    mark_shift shift{};
    // The offsets as the operator wrote them, where a front end read them
    // from text: a run says when it took one as fewer milliseconds ("17.5").
    std::string offset_text{};
    std::string offset2_text{};
    // The image log to take the marks from when the file holds none, as
    // UTF-8 text; empty: the one beside the file, if there is one.
    std::string marks_from{};
};

}  // namespace rnxmark
