// A camera's clock against GPS time over a flight: off by an amount (a time
// zone, seconds of setting) and drifting by some parts per million.
#pragma once

#include <cmath>
#include <cstdint>

namespace rnxmark {

struct clock_line {
    std::int64_t offset_us = 0;     // camera clock minus GPS time at `reference_us`
    double drift = 0;               // how much the offset grows per unit of GPS time
    std::int64_t reference_us = 0;  // GPS time

    // Camera clock minus GPS time at GPS time `gps_us`.
    double at(std::int64_t gps_us) const {
        return static_cast<double>(offset_us) + drift * static_cast<double>(gps_us - reference_us);
    }
    // The GPS time of a camera time.
    std::int64_t gps_of(std::int64_t camera_us) const {
        return reference_us + std::llround(static_cast<double>(camera_us - offset_us - reference_us) / (1 + drift));
    }
};

// Camera clocks drift by tens of parts per million: a fit beyond this is no
// drift but pairs that do not belong together.
inline constexpr double largest_drift = 100e-6;

}  // namespace rnxmark
