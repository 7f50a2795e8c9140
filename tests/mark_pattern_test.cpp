#include "rinex/mark_pattern.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "rinex/epoch_time.h"
#include "flight_file.h"
#include "recording_log.h"
#include "run.h"
#include "temp_folder.h"
#include "rinex/time_text.h"

namespace rnxmark {
namespace {

using lines_t = std::vector<std::string>;

full_time at_seconds(double s) {
    char line[64];
    const long long us = std::llround(s * 1e6);
    const long long whole = us / 1000000;
    std::snprintf(line, sizeof line, "> 2026 06 01 10 %02lld %02lld.%07lld  5  0", whole / 60, whole % 60,
                  (us % 1000000) * 10);
    return read_full_time(line);
}

// Valid marks at these times (seconds after 10:00), numbered from 1.
std::vector<flight_mark> marks_at(const std::vector<double>& seconds) {
    std::vector<flight_mark> marks;
    for (const double s : seconds) marks.push_back({marks.size() + 1, true, at_seconds(s), at_seconds(s)});
    return marks;
}

// A mission flown in lines of `per_line` shots, turning for `turn` seconds
// between them; `interval(i)` is the time to shot i + 1.
template <typename Interval>
std::vector<double> flight(int shots, int per_line, double turn, Interval interval) {
    std::vector<double> t{1.0};
    for (int i = 1; i < shots; ++i) t.push_back(t.back() + (i % per_line == 0 ? turn : interval(i)));
    return t;
}

std::vector<double> steady(int shots) {
    return flight(shots, 1000, 0, [](int) { return 2.01; });
}

// Ground speed follows the wind: a camera triggered every 30 m between
// 12 and 20 m/s, with a few ms of logging jitter.
double by_distance(int i) { return 30.0 / (16.0 + 4.0 * std::sin(i / 7.0)) + 0.003 * std::sin(i * 12.9898); }

std::vector<double> without(std::vector<double> t, std::initializer_list<std::size_t> indexes) {
    std::size_t removed = 0;
    for (const std::size_t i : indexes) t.erase(t.begin() + static_cast<std::ptrdiff_t>(i - removed++));
    return t;
}

std::vector<double> with(std::vector<double> t, double extra) {
    t.insert(std::upper_bound(t.begin(), t.end(), extra), extra);
    return t;
}

TEST(mark_pattern, clean_flights_with_turns_and_distance_triggering_say_nothing) {
    const std::vector<double> flights[] = {
        steady(200),
        flight(300, 40, 23.7, [](int) { return 2.01; }),
        flight(300, 25, 17.3, [](int) { return 0.8; }),
        flight(400, 50, 31.0, by_distance),
        flight(400, 1000, 0, by_distance),
    };
    for (const std::vector<double>& t : flights) EXPECT_EQ(mark_pattern_lines(find_mark_pattern(marks_at(t))), lines_t{});
}

TEST(mark_pattern, marks_without_a_rhythm_are_not_judged) {
    // Triggered by hand: intervals from 0.4 to 18 s in no order, among them
    // pairs that would be a gap or a double trigger in a steady flight.
    std::vector<double> t{1.0};
    for (int i = 1; i < 60; ++i) {
        const double noise = std::abs(std::sin(i * 12.9898) * 43758.5453);
        t.push_back(t.back() + 0.4 + 17.6 * (noise - std::floor(noise)));
    }
    EXPECT_EQ(mark_pattern_lines(find_mark_pattern(marks_at(t))), lines_t{});
}

TEST(mark_pattern, lost_marks_and_double_triggers) {
    const std::vector<double> one_lost = without(steady(100), {56});
    const std::vector<double> two_lost_together = without(steady(100), {56, 57});
    const std::vector<double> lost_twice = without(flight(300, 40, 23.7, [](int) { return 2.01; }), {56, 130, 131});
    const std::vector<double> lost_by_distance = without(flight(400, 50, 31.0, by_distance), {120});
    const std::vector<double> twice = with(steady(100), 1.0 + 29 * 2.01 + 0.004);
    const struct {
        std::vector<double> seconds;
        lines_t said;
    } cases[] = {
        {one_lost,
         {"time marks likely missing: 1, the first after mark 56 at 2026-06-01 10:01:51.5500000: 4.02 s where "
          "marks come every 2.01 s"}},
        {two_lost_together,
         {"time marks likely missing: 2, the first after mark 56 at 2026-06-01 10:01:51.5500000: 6.03 s where "
          "marks come every 2.01 s"}},
        {lost_twice,
         {"time marks likely missing: 3, the first after mark 56 at 2026-06-01 10:02:13.2400000: 4.02 s where "
          "marks come every 2.01 s"}},
        {twice,
         {"time marks closer than 0.5 s to the one before: 1, mark 31 at 2026-06-01 10:00:59.2940000, 4 ms "
          "after mark 30"}},
    };
    for (const auto& c : cases) EXPECT_EQ(mark_pattern_lines(find_mark_pattern(marks_at(c.seconds))), c.said);

    const mark_pattern by_distance_found = find_mark_pattern(marks_at(lost_by_distance));
    ASSERT_EQ(by_distance_found.gaps.size(), 1u);
    EXPECT_EQ(by_distance_found.gaps[0].after, 120u);
    EXPECT_EQ(by_distance_found.doubles.size(), 0u);
}

TEST(mark_pattern, counts_valid_marks_only_and_needs_ten_of_them) {
    // Invalid marks keep their numbers but are no shots.
    std::vector<flight_mark> marks = marks_at(without(steady(30), {12}));
    for (flight_mark& m : marks) m.number *= 2;
    std::vector<flight_mark> with_invalid;
    for (const flight_mark& m : marks) {
        with_invalid.push_back({m.number - 1, false, m.time, {}});
        with_invalid.push_back(m);
    }
    const mark_pattern found = find_mark_pattern(with_invalid);
    ASSERT_EQ(found.gaps.size(), 1u);
    EXPECT_EQ(found.gaps[0].after, 24u);

    EXPECT_EQ(find_mark_pattern(marks_at(without(steady(10), {5}))).gaps.size(), 0u);
    EXPECT_EQ(find_mark_pattern(marks_at(without(steady(11), {5}))).gaps.size(), 1u);
}

// A mended flight's marks: a mark the mend left out leaves its gap on
// purpose, and only a pulse lost beside it is still a lost one.
TEST(mark_pattern, a_mark_a_mend_left_out_is_no_lost_pulse) {
    const struct {
        const char* what;
        std::vector<double> seconds;
        std::vector<std::size_t> left_out;  // indexes into the marks
        int missing;
    } cases[] = {
        {"one left out", steady(40), {20}, 0},
        {"two left out in a row", steady(40), {20, 21}, 0},
        {"one left out beside a lost pulse", without(steady(40), {22}), {21}, 1},
        {"a lost pulse, nothing left out", without(steady(40), {22}), {}, 1},
    };
    for (const auto& c : cases) {
        std::vector<flight_mark> marks = marks_at(c.seconds);
        for (const std::size_t i : c.left_out) marks[i].change = mark_change::left_out;
        int missing = 0;
        for (const missing_marks& gap : find_mark_pattern(marks).gaps) missing += gap.missing;
        EXPECT_EQ(missing, c.missing) << c.what;
    }
}

}  // namespace
}  // namespace rnxmark

namespace rnxmark {
namespace {

using testing::flight_file;
using testing::recording_log;
using testing::steady_marks;
using testing::temp_folder;

// The run's log lines that are no steps of it.
lines_t reported(const std::vector<double>& marks) {
    temp_folder dir;
    testing::write_file(dir / "f.obs", flight_file(marks));
    recording_log log;
    EXPECT_EQ(run({(dir / "f.obs").string(), {0}}, log), run_outcome::written);
    lines_t found;
    for (const std::string& line : log.lines())
        if (line.starts_with("time marks") && !line.starts_with("time marks, valid")) found.push_back(line);
    return found;
}

TEST(mark_pattern, a_run_tells_it_and_a_double_trigger_is_not_told_again_as_sharing_an_interval) {
    std::vector<double> marks = steady_marks(40);
    marks.erase(marks.begin() + 20);
    marks.insert(marks.begin() + 10, marks[9] + 0.004);
    EXPECT_EQ(reported(marks),
              (lines_t{"time marks likely missing: 1, the first after mark 21 at 2026-06-01 10:00:43.2500000: 4.00 s "
                       "where marks come every 2.00 s",
                       "time marks closer than 0.5 s to the one before: 1, mark 11 at 2026-06-01 10:00:23.2540000, "
                       "4 ms after mark 10"}));
    // Two marks in one epoch interval that are no double trigger still are.
    std::vector<double> shared = steady_marks(40, 0.6);
    ASSERT_EQ(reported(shared).size(), 1u);
    EXPECT_TRUE(reported(shared)[0].starts_with("time marks sharing an epoch interval with an earlier mark: 16,"));
    EXPECT_EQ(reported(steady_marks(40)), lines_t{});
}

}  // namespace
}  // namespace rnxmark
