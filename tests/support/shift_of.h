// A shift from the loose figures the case tables list: an offset, whether
// to duplicate and the duplicate offset, and a mend.
#pragma once

#include <cstdint>
#include <optional>

#include "mark_shift.h"

namespace rnxmark::testing {

inline mark_shift shift_of(std::int64_t offset, bool duplicate = false, std::int64_t offset2 = 0, bool mended = false) {
    return {offset, duplicate ? std::optional<std::int64_t>(offset2) : std::nullopt, mended};
}

}  // namespace rnxmark::testing
