// GPS weeks as calendar times: the image logs and the PPK solutions both
// write times as a GPS week and seconds of the week.
#pragma once

#include <cstdint>

#include "rinex/epoch_time.h"

namespace rnxmark {

// GPS week and time of week as a calendar time. The RINEX epochs the marks
// go among are in GPS time too, so no leap seconds come into it.
fine_epoch_time gps_calendar_time(std::int64_t week, tenths_of_us of_week);

}  // namespace rnxmark
