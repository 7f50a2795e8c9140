// The marks' own rhythm, which needs no photos: a camera fires at a steady
// rate (or at steady distances, which the wind makes an unsteady rate), so
// an interval of two or three local intervals most likely lost a mark, and
// a mark right after another is most likely a second trigger of one shot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rinex/flight_marks.h"

namespace rnxmark {

struct missing_marks {
    std::uint64_t after = 0;  // the number of the mark before the gap
    full_time at;             // its time
    double interval = 0;      // seconds to the next mark
    double local = 0;         // seconds between the marks around it
    int missing = 0;          // 1 or 2
};

struct double_trigger {
    std::uint64_t mark = 0;
    std::uint64_t previous = 0;
    full_time at;
    double apart = 0;     // seconds after the previous mark
    double closest = 0;   // seconds: marks closer than this to the one before are reported
};

struct mark_pattern {
    std::vector<missing_marks> gaps;
    std::vector<double_trigger> doubles;
};

// Fewer marks than a local interval needs tell nothing.
inline constexpr std::size_t fewest_marks_for_a_pattern = 10;

// The interval from one valid mark to the next in time order, and the
// local interval the pattern judges it by.
struct mark_interval {
    const flight_mark* from = nullptr;  // into the marks given
    const flight_mark* to = nullptr;
    double seconds = 0;
    double local = 0;  // the median of its neighbours; 0 where they keep no rhythm
};

// Every interval of the valid marks; none with fewer than
// fewest_marks_for_a_pattern.
std::vector<mark_interval> mark_intervals(const std::vector<flight_mark>& marks);

// A mark a mend left out is no shot, yet the gap it leaves is no lost pulse.
mark_pattern find_mark_pattern(const std::vector<flight_mark>& marks);

// One log line for each kind found, none for a clean flight.
std::vector<std::string> mark_pattern_lines(const mark_pattern& pattern);

}  // namespace rnxmark
