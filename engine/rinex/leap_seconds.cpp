#include "rinex/leap_seconds.h"

#include <array>
#include <charconv>

#include "rinex/line_kinds.h"

namespace rnxmark {

std::optional<int> leap_seconds_of_header_line(std::string_view line) {
    if (!has_label(line, "LEAP SECONDS")) return std::nullopt;
    std::string_view field = line.substr(0, 6);
    while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
    int seconds = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), seconds);
    if (error != std::errc{} || field.empty() || seconds < 0 || seconds > 100) return std::nullopt;
    for (const char* c = end; c < field.data() + field.size(); ++c)
        if (*c != ' ') return std::nullopt;
    return seconds;
}

int known_leap_seconds(epoch_time gps_time) {
    using namespace std::chrono;
    // The first day of each new count, by year and month.
    static constexpr std::array<std::pair<int, unsigned>, 18> starts{{
        {1981, 7}, {1982, 7}, {1983, 7}, {1985, 7}, {1988, 1}, {1990, 1}, {1991, 1}, {1992, 7}, {1993, 7},
        {1994, 7}, {1996, 1}, {1997, 7}, {1999, 1}, {2006, 1}, {2009, 1}, {2012, 7}, {2015, 7}, {2017, 1},
    }};
    int count = 0;
    for (const auto& [y, m] : starts)
        if (gps_time >= local_days{year{y} / month{m} / 1} + seconds{count + 1}) ++count;
    return count;
}

int known_leap_seconds_at_utc(epoch_time utc_time) {
    // The count in force at a GPS time starts that many seconds after its
    // UTC midnight, so the count at UTC time u is the n for which u + n
    // seconds, as a GPS time, has n: the one after u's GPS-time count, or
    // that count itself.
    const int before = known_leap_seconds(utc_time);
    const int after = before + 1;
    return known_leap_seconds(utc_time + std::chrono::seconds{after}) == after ? after : before;
}

}  // namespace rnxmark
