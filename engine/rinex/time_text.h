// A mark's time as the log and the marks list show it, to 0.1 us:
// 2019-06-12 10:15:30.1234567.
#pragma once

#include <string>

#include "rinex/full_time.h"

namespace rnxmark {

std::string time_text(const full_time& time);
std::string time_text(epoch_time time);  // without the digits below 1 us: 0
std::string time_text(fine_epoch_time time);

// A whole number of microseconds since the epoch_time clock's start, for
// arithmetic on intervals (the 0.1 us digit does not matter there).
inline std::int64_t microseconds_of(const full_time& time) { return time.window.time_since_epoch().count(); }

}  // namespace rnxmark
