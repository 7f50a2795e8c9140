// A mark's time as the reads see it, for tests that build marks by hand.
#pragma once

#include "rinex/full_time.h"

namespace rnxmark::testing {

// `seconds` after 2026-06-01 00:00:00, to 0.1 us, as a mark line of that
// time reads.
full_time mark_time_at(double seconds);

}  // namespace rnxmark::testing
