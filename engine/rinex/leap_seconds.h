// GPS time runs ahead of UTC by the leap seconds since 1980: what the
// header's LEAP SECONDS record says, or else what was in force at a date.
#pragma once

#include <optional>
#include <string_view>

#include "rinex/epoch_time.h"

namespace rnxmark {

// The current number of a LEAP SECONDS record (columns 1-6), none for any
// other line or one that does not read.
std::optional<int> leap_seconds_of_header_line(std::string_view line);

// GPS time minus UTC at a GPS time, from the leap seconds announced up to
// 2017 (the last one as of this writing).
int known_leap_seconds(epoch_time gps_time);

// The same at a UTC time: what turns a time written in UTC into GPS time
// (GPS = UTC + this), the new count from the first second of its day.
int known_leap_seconds_at_utc(epoch_time utc_time);

}  // namespace rnxmark
