/*
 * Adds whole weeks and the time of week to 6 January 1980, so week 1 at zero is 13 January.
 */
#include "rinex/gps_week.h"

namespace rnxmark {

fine_epoch_time gps_calendar_time(std::int64_t week, tenths_of_us of_week) {
    using namespace std::chrono;
    constexpr local_days gps_start{year{1980} / January / 6};
    return gps_start + weeks{week} + of_week;
}

}  // namespace rnxmark
