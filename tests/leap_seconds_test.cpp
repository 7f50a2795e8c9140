/*
 * Checks leap-second counts looked up by GPS time and by UTC time, and the count read from a
 * header line. The two lookups get dates around the same 2017 change, since the step falls at
 * different readings on the two scales.
 */
#include "rinex/leap_seconds.h"

#include <gtest/gtest.h>

namespace rnxmark {
namespace {

using namespace std::chrono;

// At the 2017 change UTC midnight is 00:00:18 GPS. The reading 00:00:17 is still the inserted
// second and keeps 17, so a lookup that switched at GPS midnight would fail here.
TEST(leap_seconds, known_counts_change_at_the_gps_time_of_utc_midnight) {
    const struct {
        epoch_time gps;
        int leap;
    } cases[] = {
        {local_days{year{1980} / 1 / 6}, 0},
        {local_days{year{2016} / 12 / 31} + hours{23}, 17},
        {local_days{year{2017} / 1 / 1} + seconds{17}, 17},  // 23:59:60 UTC
        {local_days{year{2017} / 1 / 1} + seconds{18}, 18},
        {local_days{year{2026} / 6 / 1}, 18},
        {local_days{year{2009} / 6 / 1}, 15},
    };
    for (const auto& c : cases) EXPECT_EQ(known_leap_seconds(c.gps), c.leap);
}

// A time written in UTC turns into GPS time with the count in force at that
// UTC time: the new count from the first second of the day it starts.
TEST(leap_seconds, known_counts_at_utc_change_at_utc_midnight) {
    // The 2015 pair fails a lookup that rounds up to whole seconds: 23:59:59.999 still takes 16.
    const struct {
        epoch_time utc;
        int leap;
    } cases[] = {
        {local_days{year{1980} / 1 / 6}, 0},
        {local_days{year{2016} / 12 / 31} + hours{23} + minutes{59} + seconds{59}, 17},
        {local_days{year{2017} / 1 / 1}, 18},
        {local_days{year{2017} / 1 / 1} + seconds{1}, 18},
        {local_days{year{2015} / 6 / 30} + hours{23} + minutes{59} + seconds{59} + milliseconds{999}, 16},
        {local_days{year{2015} / 7 / 1}, 17},
        {local_days{year{2026} / 6 / 1}, 18},
    };
    for (const auto& c : cases) EXPECT_EQ(known_leap_seconds_at_utc(c.utc), c.leap);
}

TEST(leap_seconds, the_header_record_gives_its_current_count) {
    const std::string label = "LEAP SECONDS";
    // Pads to 60 characters so the label starts in column 61; longer fields would make the
    // subtraction wrap.
    const auto line = [&](const std::string& fields) { return fields + std::string(60 - fields.size(), ' ') + label; };
    EXPECT_EQ(leap_seconds_of_header_line(line("    18")), 18);
    EXPECT_EQ(leap_seconds_of_header_line(line("    18    18  1929     7")), 18);
    // A digit followed by a letter gives no count, rather than 1.
    EXPECT_EQ(leap_seconds_of_header_line(line("   1x")), std::nullopt);
    EXPECT_EQ(leap_seconds_of_header_line(line("      ")), std::nullopt);
    EXPECT_EQ(leap_seconds_of_header_line("    18" + std::string(54, ' ') + "COMMENT"), std::nullopt);
}

}  // namespace
}  // namespace rnxmark
