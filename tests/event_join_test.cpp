// Marks joined with a solution's events, and with a full track's epochs
// around them: the pairs, what is left over on each side, the one constant
// miss, and the limits of interpolation.
#include "positions/event_join.h"

#include <gtest/gtest.h>

#include <vector>

namespace rnxmark {
namespace {

using namespace std::chrono;

// Times in this file are milliseconds from one fixed start, 10:00 on 1 May 2024; negative values
// lie before it.
fine_epoch_time at_ms(std::int64_t ms) {
    return local_days{year{2024} / 5 / 1} + hours{10} + milliseconds{ms};
}

// Each field has a fixed value, so a test sets just what it is about. The interpolation test
// relies on these defaults, such as the 12 satellites, being the better of the two values.
solution_epoch epoch(std::int64_t ms, solution_quality q = solution_quality::fix, double latitude = 50.0) {
    solution_epoch e;
    e.time = at_ms(ms);
    e.latitude = latitude;
    e.longitude = 8.0;
    e.height = 100.0;
    e.quality = q;
    e.satellites = 12;
    e.sdn = 0.01;
    e.sde = 0.02;
    e.sdu = 0.03;
    e.ratio = 5;
    return e;
}

// Keeps the order given, since the join's results name a mark by its index in this list.
std::vector<fine_epoch_time> marks_at(const std::vector<std::int64_t>& ms) {
    std::vector<fine_epoch_time> marks;
    for (const std::int64_t m : ms) marks.push_back(at_ms(m));
    return marks;
}

std::vector<std::size_t> marks_of(const event_join& j) {
    std::vector<std::size_t> m;
    for (const mark_position& p : j.positions) m.push_back(p.mark);
    return m;
}

// The tolerance is half a unit of the last decimal, in both directions and with the limit
// included: 3 decimals allow 500 microseconds, 1 decimal allows 50 ms.
TEST(same_written_time, is_within_half_of_the_last_written_decimal) {
    const fine_epoch_time t = at_ms(0);
    EXPECT_TRUE(same_written_time(t, t + microseconds{500}, 3));
    EXPECT_FALSE(same_written_time(t, t + microseconds{501}, 3));
    EXPECT_TRUE(same_written_time(t, t - milliseconds{50}, 1));
    EXPECT_FALSE(same_written_time(t, t - milliseconds{51}, 1));
    EXPECT_TRUE(same_written_time(t, t, 9));
    // Half of the seventh decimal is 50 ns, less than the 100 ns step of the time type, so one
    // step apart is already a different time.
    EXPECT_FALSE(same_written_time(t, t + tenths_of_us{1}, 7));
}

// In the dropped-event case, marks at 0, 1000, 2000 and 3000 meet events at 0, 2000 and 3000:
// marks 0, 2 and 3 pair, and mark 1 is left over. Pairing goes by time, not by position in the
// list, or each mark after the gap would take its neighbour's event.
TEST(join_events, pairs_events_with_marks_and_lists_what_is_left_on_each_side) {
    const struct {
        const char* what;
        std::vector<std::int64_t> marks;
        std::vector<std::int64_t> events;
        std::vector<std::size_t> paired_marks;
        std::vector<std::size_t> marks_without_event;
        std::size_t events_without_mark;
    } cases[] = {
        {"one each", {0, 1000, 2000}, {0, 1000, 2000}, {0, 1, 2}, {}, 0},
        {"an event PPK dropped", {0, 1000, 2000, 3000}, {0, 2000, 3000}, {0, 2, 3}, {1}, 0},
        {"an extra event", {0, 1000, 2000}, {0, 500, 1000, 2000}, {0, 1, 2}, {}, 1},
        {"within half a millisecond", {0, 1000}, {0, 1000}, {0, 1}, {}, 0},
        {"no events", {0, 1000}, {}, {}, {0, 1}, 0},
    };
    for (const auto& c : cases) {
        std::vector<solution_epoch> events;
        for (const std::int64_t e : c.events) events.push_back(epoch(e));
        const event_join j = join_events(marks_at(c.marks), events, 3);
        EXPECT_EQ(marks_of(j), c.paired_marks) << c.what;
        EXPECT_EQ(j.marks_without_event, c.marks_without_event) << c.what;
        EXPECT_EQ(j.events_without_mark.size(), c.events_without_mark) << c.what;
        // No constant miss is reported once something pairs, nor when there are no events to
        // measure one from.
        EXPECT_FALSE(j.constant_miss) << c.what;
        for (const mark_position& p : j.positions) EXPECT_EQ(p.source, position_source::event) << c.what;
    }
}

// A solution computed from the file before the offset: every event is off
// by the offset, also with an event PPK dropped, and that constant is said
// instead of every mark.
TEST(join_events, says_one_constant_miss_instead_of_every_mark) {
    const std::vector<fine_epoch_time> marks = marks_at({0, 1000, 2000, 3000, 4000});
    std::vector<solution_epoch> events;
    // 100 ms before each of marks 1, 2 and 4 (on a regular flight 900 ms
    // after marks 0, 1 and 3 as well: the smaller is the one said).
    for (const std::int64_t e : {900, 1900, 3900}) events.push_back(epoch(e));
    const event_join j = join_events(marks, events, 3);
    EXPECT_TRUE(j.positions.empty());
    ASSERT_TRUE(j.constant_miss);
    // The sign is event minus mark: 900 - 1000 = -100.
    EXPECT_EQ(*j.constant_miss, milliseconds{-100});

    // Events that miss by different amounts are no constant.
    events[1].time += milliseconds{7};
    // The events now miss by -100, -93 and -100 ms, and a spread of 7 ms is far beyond the half
    // millisecond that 3 decimals allow.
    EXPECT_FALSE(join_events(marks, events, 3).constant_miss);
}

// With epochs due every 200 ms, those at 0 and 600 leave a gap that must not be bridged. A mark on
// an epoch takes it as it is, even the last one, which has no successor to interpolate with. The
// source in the rows that are not placed is a filler and is never compared.
TEST(join_track, interpolates_only_between_two_solved_epochs_one_interval_apart) {
    const struct {
        const char* what;
        std::vector<solution_epoch> epochs;
        std::int64_t mark;
        bool placed;
        position_source source;
    } cases[] = {
        {"between two", {epoch(0), epoch(200)}, 50, true, position_source::interpolated},
        {"on an epoch", {epoch(0), epoch(200)}, 200, true, position_source::epoch},
        {"before the first", {epoch(0), epoch(200)}, -50, false, position_source::event},
        {"after the last", {epoch(0), epoch(200)}, 250, false, position_source::event},
        {"across a gap", {epoch(0), epoch(600)}, 300, false, position_source::event},
        {"next to no solution", {epoch(0), epoch(200, solution_quality::none)}, 50, false, position_source::event},
    };
    for (const auto& c : cases) {
        const event_join j = join_track(marks_at({c.mark}), c.epochs, milliseconds{200}, 3);
        // Has to be an ASSERT: going on after a failure would index an empty list below.
        ASSERT_EQ(j.positions.size(), c.placed ? 1u : 0u) << c.what;
        EXPECT_EQ(j.marks_without_event.size(), c.placed ? 0u : 1u) << c.what;
        if (c.placed) {
            EXPECT_EQ(j.positions[0].source, c.source) << c.what;
        }
    }
}

// The worse values are spread over both epochs, sdu in the first and sdn, quality and satellites
// in the second, so copying either epoch whole would fail. Worse means the larger deviation but
// the smaller satellite count.
TEST(join_track, an_interpolated_position_takes_the_worse_of_its_two_epochs) {
    solution_epoch a = epoch(0, solution_quality::fix, 50.0), b = epoch(200, solution_quality::float_, 50.001);
    a.sdu = 0.05;
    b.sdn = 0.2;
    b.satellites = 7;
    const event_join j = join_track(marks_at({50}), {a, b}, milliseconds{200}, 3);
    ASSERT_EQ(j.positions.size(), 1u);
    const solution_epoch& p = j.positions[0].position;
    EXPECT_EQ(p.time, at_ms(50));
    // The mark at 50 of 200 ms lies a quarter of the way along: 50 + 0.25 * 0.001 = 50.00025.
    EXPECT_NEAR(p.latitude, 50.00025, 1e-12);
    EXPECT_EQ(p.quality, solution_quality::float_);
    EXPECT_DOUBLE_EQ(p.sdn, 0.2);
    EXPECT_DOUBLE_EQ(p.sdu, 0.05);
    EXPECT_EQ(p.satellites, 7);
}

}  // namespace
}  // namespace rnxmark
