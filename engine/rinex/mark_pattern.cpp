#include "rinex/mark_pattern.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "rinex/time_text.h"

namespace rnxmark {
namespace {

// The intervals on either side that make an interval's local interval:
// enough that a line turn or a lost mark among them does not move the
// median, few enough to follow a distance-triggered camera through the wind.
constexpr std::size_t neighbours_each_side = 5;
// How far from a whole multiple of the local interval a gap may be and
// still count as lost marks; a line turn or a break is rarely that close.
constexpr double multiple_tolerance = 0.15;
// A second mark within this share of the local interval is no second shot.
constexpr double double_trigger_share = 0.25;

// Marks whose middle half of intervals spreads wider than this share of
// their median have no rhythm to judge by (a camera triggered by hand, a
// synthetic file): a gap or a close pair there says nothing.
constexpr double steadiest_spread = 0.3;

// The median of the intervals around intervals[i], itself left out, or 0
// when they keep no rhythm; near either end the window keeps its size by
// reaching further the other way.
double local_interval(const std::vector<double>& intervals, std::size_t i, std::vector<double>& scratch) {
    const std::size_t want = 2 * neighbours_each_side;
    const std::size_t n = intervals.size();
    std::size_t first = i > neighbours_each_side ? i - neighbours_each_side : 0;
    if (first + want + 1 > n) first = n > want + 1 ? n - want - 1 : 0;
    scratch.clear();
    for (std::size_t j = first; j < n && scratch.size() < want; ++j)
        if (j != i) scratch.push_back(intervals[j]);
    std::sort(scratch.begin(), scratch.end());
    const std::size_t k = scratch.size();
    const double median = k % 2 == 1 ? scratch[k / 2] : (scratch[k / 2 - 1] + scratch[k / 2]) / 2;
    if (scratch[(3 * k) / 4] - scratch[k / 4] > steadiest_spread * median) return 0;
    return median;
}

std::string seconds_text(double s, const char* format) {
    char text[32];
    std::snprintf(text, sizeof text, format, s);
    return text;
}

// "0.5" for a threshold of 0.5025 s, "12" for 12.4 s.
std::string threshold_text(double s) { return seconds_text(s, s >= 10 ? "%.0f" : "%.2g"); }

}  // namespace

std::vector<mark_interval> mark_intervals(const std::vector<flight_mark>& marks) {
    const std::vector<const flight_mark*> valid = valid_in_time_order(marks);
    if (valid.size() < fewest_marks_for_a_pattern) return {};
    std::vector<double> seconds;  // seconds[i]: from valid[i] to valid[i + 1]
    for (std::size_t i = 1; i < valid.size(); ++i)
        seconds.push_back(static_cast<double>(microseconds_of(*valid[i]->time) - microseconds_of(*valid[i - 1]->time)) /
                          1e6);
    std::vector<mark_interval> intervals;
    std::vector<double> scratch;
    for (std::size_t i = 0; i < seconds.size(); ++i)
        intervals.push_back({valid[i], valid[i + 1], seconds[i], local_interval(seconds, i, scratch)});
    return intervals;
}

mark_pattern find_mark_pattern(const std::vector<flight_mark>& marks) {
    mark_pattern found;
    // A mark a mend left out leaves its gap on purpose: that gap is its
    // change, not a lost pulse.
    std::vector<full_time> left_out;
    for (const flight_mark& m : marks)
        if (m.change == mark_change::left_out && m.time) left_out.push_back(*m.time);
    std::sort(left_out.begin(), left_out.end());
    const auto left_out_within = [&](const mark_interval& interval) {
        return std::lower_bound(left_out.begin(), left_out.end(), *interval.to->time) -
               std::upper_bound(left_out.begin(), left_out.end(), *interval.from->time);
    };
    for (const mark_interval& interval : mark_intervals(marks)) {
        if (interval.local <= 0) continue;
        const double ratio = interval.seconds / interval.local;
        if (ratio < double_trigger_share) {
            found.doubles.push_back({interval.to->number, interval.from->number, *interval.to->time, interval.seconds,
                                     interval.local * double_trigger_share});
            continue;
        }
        for (const int multiple : {2, 3}) {
            if (std::abs(ratio - multiple) > multiple_tolerance) continue;
            if (const auto lost = multiple - 1 - left_out_within(interval); lost > 0)
                found.gaps.push_back({interval.from->number, *interval.from->time, interval.seconds, interval.local,
                                      static_cast<int>(lost)});
            break;
        }
    }
    return found;
}

std::vector<std::string> mark_pattern_lines(const mark_pattern& pattern) {
    std::vector<std::string> lines;
    if (!pattern.gaps.empty()) {
        int missing = 0;
        for (const missing_marks& gap : pattern.gaps) missing += gap.missing;
        const missing_marks& first = pattern.gaps.front();
        lines.push_back("time marks likely missing: " + std::to_string(missing) + ", the first after mark " +
                        std::to_string(first.after) + " at " + time_text(first.at) + ": " +
                        seconds_text(first.interval, "%.2f") + " s where marks come every " +
                        seconds_text(first.local, "%.2f") + " s");
    }
    if (!pattern.doubles.empty()) {
        const double_trigger& first = pattern.doubles.front();
        lines.push_back("time marks closer than " + threshold_text(first.closest) + " s to the one before: " +
                        std::to_string(pattern.doubles.size()) + ", mark " + std::to_string(first.mark) + " at " +
                        time_text(first.at) + ", " + std::to_string(std::llround(first.apart * 1000)) +
                        " ms after mark " + std::to_string(first.previous));
    }
    return lines;
}

}  // namespace rnxmark
