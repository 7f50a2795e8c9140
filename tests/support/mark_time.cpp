/*
 * Gets a full_time from seconds by writing a mark line and reading it back.
 */
#include "mark_time.h"

#include <cmath>
#include <cstdio>

namespace rnxmark::testing {

full_time mark_time_at(double seconds) {
    // Rounded before it is split, so that a carry reaches the minutes: 59.99999999 becomes 00 01
    // 00.0000000, not 60 seconds.
    const long long tenth_us = std::llround(seconds * 1e7);
    const long long whole = tenth_us / 10000000;
    char line[64];
    std::snprintf(line, sizeof line, "> 2026 06 01 %02lld %02lld %02lld.%07lld  5  0", whole / 3600, whole / 60 % 60,
                  whole % 60, tenth_us % 10000000);
    return read_full_time(line);
}

}  // namespace rnxmark::testing
