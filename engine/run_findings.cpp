/*
 * Notes oddities while a read goes by and words them afterwards, one message each. The two seen
 * functions keep only a count, a position and the earliest and latest epoch, so this state does
 * not grow with the file. The messages come from comparing that state with the marks and offsets,
 * so they are right only once the whole file has been seen.
 */
#include "run_findings.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <optional>

namespace rnxmark {
namespace {

constexpr std::size_t flag_column = 31;  // column 32
// Camera delays are milliseconds; more than this is most likely a value
// typed in microseconds.
constexpr std::int64_t most_likely_offset_ms = 1000;

// Exactly 1000 ms either way still passes. Both signs are compared because the least 64-bit value
// has no positive counterpart to take.
bool beyond_a_second(std::int64_t ms) {
    return ms > most_likely_offset_ms || ms < -most_likely_offset_ms;
}

// offset + offset2, where an overflow is beyond a second too.
bool sum_beyond_a_second(std::int64_t a, std::int64_t b, std::int64_t& sum) {
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();
    // Tested before adding, since signed overflow is undefined; the sign of b keeps the
    // subtraction itself in range. An overflowing sum is reported as the nearest limit.
    if ((b > 0 && a > most - b) || (b < 0 && a < least - b)) {
        sum = b > 0 ? most : least;
        return true;
    }
    sum = a + b;
    return beyond_a_second(sum);
}

// 2019-06-12 10:15:30.1234567
std::string readable_time(const timed_mark& mark) {
    using namespace std::chrono;
    // floor goes to the earlier day even before 1970, where a cast would leave a negative time of
    // day.
    const auto day = floor<days>(mark.time.window);
    const year_month_day date{day};
    const hh_mm_ss<microseconds> time{mark.time.window - day};
    char text[64];
    // The microseconds give four decimals (123400 / 100 = 1234), and fine_text follows directly
    // with the rest. Its temporary string lives until the call has returned.
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d.%04d%s", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count() / 100),
                  std::string(mark.time.fine_text()).c_str());
    return text;
}

std::string counted(std::string_view what, std::size_t count) {
    return std::string(what) + ": " + std::to_string(count);
}

}  // namespace

void run_findings::line_seen(std::uint64_t at, std::string_view text, line_kind kind) {
    if (kind != line_kind::other || !text.starts_with('>')) return;
    // The length test guards the index, and the count rises only on a '5'. Its old value is 0 just
    // once, so the position kept is that of the first such line.
    if (text.size() > flag_column && text[flag_column] == '5' && flag_5_kept_++ == 0) first_flag_5_kept_at_ = at;
}

// Epochs may come in any order. The first one sets both ends, so either both are set or neither
// is.
void run_findings::epoch_seen(const full_time& time) {
    if (!earliest_ || time < *earliest_) earliest_ = time;
    if (!latest_ || *latest_ < time) latest_ = time;
}

std::vector<std::string> run_findings::lines(
    const std::vector<timed_mark>& marks, std::int64_t offset, bool duplicate, std::int64_t offset2,
    const std::function<std::uint64_t(std::uint64_t)>& line_number_at) const {
    std::vector<std::string> found;
    if (flag_5_kept_ > 0) {
        std::string where;
        // The line number is looked up only when there is a line to tell of, as finding it can
        // mean reading the file again.
        try {
            where = "on line " + std::to_string(line_number_at(first_flag_5_kept_at_));
        } catch (const std::exception&) {
            // Only for a message: a file that no longer reads still gets it.
            where = "at byte " + std::to_string(first_flag_5_kept_at_);
        }
        found.push_back(counted("flag-5 lines not taken as time marks, left unshifted", flag_5_kept_) +
                        ", the first " + where);
    }

    if (!marks.empty() && !latest_) {
        found.push_back(counted("time marks with no epoch in the file", marks.size()) + ", the first at " +
                        readable_time(marks.front()) + ", written at the end of the file");
    }
    // The marks are in time order, so those outside the epochs are at either end.
    if (earliest_) {
        // A mark exactly on the first epoch counts as inside. With epochs from 10:00 to 10:30 and
        // marks at 09:59, 10:00 and 10:31, one is told as before and one as after. Without marks,
        // begin equals end and front() is never reached.
        const auto inside = std::find_if(marks.begin(), marks.end(),
                                         [&](const timed_mark& m) { return !(m.time < *earliest_); });
        if (inside != marks.begin())
            found.push_back(counted("time marks before the first epoch", inside - marks.begin()) +
                            ", the first at " + readable_time(marks.front()) +
                            ", written before the first epoch");
    }
    if (latest_) {
        // Relies on the time order: every mark from the first late one on is late too, so the
        // distance to the end is their count.
        const auto after = std::find_if(marks.begin(), marks.end(),
                                        [&](const timed_mark& m) { return *latest_ < m.time; });
        if (after != marks.end())
            found.push_back(counted("time marks after the last epoch", marks.end() - after) + ", the first at " +
                            readable_time(*after) + ", written at the end of the file");
    }

    if (beyond_a_second(offset))
        found.push_back("time offset of more than one second: " + std::to_string(offset) + " ms");
    // The duplicate is judged by the sum, as 600 and 500 pass singly but make 1100. An offset of
    // 1500 with 100 gives both messages, while 1500 with -600 gives only the first.
    std::int64_t both = 0;
    if (duplicate && sum_beyond_a_second(offset, offset2, both))
        found.push_back("time offset plus duplicate offset of more than one second: " + std::to_string(both) +
                        " ms");
    return found;
}

}  // namespace rnxmark
