// Where to look for a camera's clock: the offsets (camera clock minus GPS
// time) at which many marks have a photo within reach. Counted from an even
// sample of the marks against every photo within a day, so that the cost
// grows with the photos, not with marks times photos; what is found here is
// only where to look: each candidate is then weighed as a whole (pairing
// odds), and nothing is decided by these counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "stop_request.h"

namespace rnxmark {

// A camera clock more than a day off GPS time is not looked for.
inline constexpr std::int64_t farthest_clock_us = 24LL * 3600 * 1'000'000;

struct clock_candidate {
    std::int64_t offset_us = 0;
    std::size_t sampled_marks = 0;  // of the sample, how many have a photo within reach there
};

// `marks` GPS time and `photos` camera time, us, ascending; a photo is
// within reach of a mark when its time lies from `reach_before` before the
// mark's camera time to `reach_after` after it. Most sampled marks first;
// at most `most` candidates, each the middle of a run of offsets that hold
// as many, and none that fewer than a quarter of the sample reach.
std::vector<clock_candidate> clock_candidates(const std::vector<std::int64_t>& marks,
                                              const std::vector<std::int64_t>& photos, std::int64_t reach_before,
                                              std::int64_t reach_after, std::size_t most, stop_request stop);

}  // namespace rnxmark
