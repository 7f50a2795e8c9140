// Every time mark of the input, valid or not, as the operator counts them:
// the marks' own pattern, the photo check and the marks list all number
// them this way.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "full_time.h"

namespace rnxmark {

struct flight_mark {
    std::uint64_t number = 0;          // from 1, in file order, invalid marks included
    bool valid = false;
    std::optional<full_time> time{};   // as in the input; none when it does not read
    std::optional<full_time> shifted{};  // after the offset; valid marks only
};

// The valid marks whose time reads, in time order (equal times keep their
// order in the file).
std::vector<const flight_mark*> valid_in_time_order(const std::vector<flight_mark>& marks);

}  // namespace rnxmark
