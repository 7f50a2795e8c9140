// What the operator asks of a run: the input, the offsets, the duplicates
// and where the marks come from when the file holds none. Every front end
// fills one; the reads and the checks take it as it is.
#pragma once

#include <cstdint>
#include <string>

namespace rnxmark {

struct run_settings {
    std::string log_file;         // the input's path as UTF-8 text
    std::int64_t offset = 0;      // milliseconds
    bool duplicate = false;
    std::int64_t offset2 = 250;   // milliseconds, for the duplicates
    // The offsets as the operator wrote them, where a front end read them
    // from text: a run says when it took one as fewer milliseconds ("17.5").
    std::string offset_text{};
    std::string offset2_text{};
    // The image log to take the marks from when the file holds none, as
    // UTF-8 text; empty: the one beside the file, if there is one.
    std::string marks_from{};
    // With a photos folder: leave out the valid marks that no photo took
    // and make a mark for each photo without one, so that the output holds
    // one mark per photo; refused when the pairing is not sure.
    bool mend = false;
};

}  // namespace rnxmark
