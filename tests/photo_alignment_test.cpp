#include "photos/photo_alignment.h"

#include <gtest/gtest.h>

#include <string>

#include "seeded_flight.h"

namespace rnxmark {
namespace {

using testing::verdict;

// Whole-second photo times at the intervals multirotors shoot at: every
// flight is paired right, or its undecidable marks are named, or its clock
// is said to be undecided; never one shot off.
TEST(photo_alignment, whole_second_flights_are_right_or_undecided) {
    const struct {
        int lost, doubles;
    } kinds[] = {{0, 0}, {1, 0}, {3, 0}, {0, 1}, {1, 1}};
    for (const double interval : {0.5, 0.7, 1.0, 1.5, 2.0}) {
        for (const auto& kind : kinds) {
            int right = 0;
            for (std::uint32_t seed = 1; seed <= 20; ++seed) {
                const testing::known_flight flight =
                    testing::make_known_flight({interval, 80, kind.lost, kind.doubles, true, seed});
                const verdict v = testing::judge(flight, align_photos(flight.input));
                EXPECT_NE(v, verdict::wrong) << interval << " s, lost " << kind.lost << ", doubles " << kind.doubles
                                             << ", seed " << seed;
                if (v == verdict::right) ++right;
            }
            // A flight where nothing went wrong is paired whole where a
            // second holds one shot at most; at shorter intervals the
            // room a second leaves the clock can make a pairing a shot
            // off nearly as likely as one without a fault.
            if (kind.lost == 0 && interval >= 1.5) {
                EXPECT_EQ(right, 20) << interval << " s, doubles " << kind.doubles;
            }
        }
    }
}

// The flight: 80 shots a second apart, nothing lost, whole-second
// times: every mark takes its own photo, and the clock a shot away is named
// as the runner-up with one pair fewer.
TEST(photo_alignment, a_whole_second_flight_without_faults_takes_its_own_photos) {
    const testing::known_flight flight = testing::make_known_flight({1.0, 80, 0, 0, true, 5});
    const photo_alignment a = align_photos(flight.input);
    ASSERT_EQ(testing::judge(flight, a), verdict::right);
    EXPECT_EQ(a.pairs.size(), 80u);
    EXPECT_NEAR(static_cast<double>(a.clock_offset) / 1e6, flight.clock_offset, 0.6);
    ASSERT_TRUE(a.runner_up);
    EXPECT_EQ(a.runner_up->fewer, 1u);
    EXPECT_NEAR(std::abs(static_cast<double>(a.runner_up->clock_offset - a.clock_offset)) / 1e6, 1.0, 0.1);
}

// The first pulse lost on a straight flight a second per shot: the first or
// the last photo is the one without a mark, and which cannot be told.
TEST(photo_alignment, a_lost_first_pulse_on_a_steady_flight_is_undecidable) {
    testing::known_flight flight = testing::make_known_flight({1.0, 80, 0, 0, true, 9});
    flight.input.marks.erase(flight.input.marks.begin());
    flight.mark_shot.erase(flight.mark_shot.begin());
    const photo_alignment a = align_photos(flight.input);
    EXPECT_FALSE(a.aligned);
    EXPECT_TRUE(a.clock_undecided);
    EXPECT_TRUE(a.pairs.empty());
    ASSERT_TRUE(a.runner_up);
    EXPECT_EQ(a.runner_up->fewer, 0u);
    EXPECT_NEAR(std::abs(static_cast<double>(a.runner_up->clock_offset - a.clock_offset)) / 1e6, 1.0, 0.1);
    EXPECT_EQ(a.marks_without_photo.size(), 79u);
}

// Sub-second times on a straight flight: the same holds when the ends leave
// it open, and a turn decides it.
TEST(photo_alignment, a_turn_tells_the_clocks_apart) {
    testing::known_flight flight = testing::make_known_flight({2.0, 60, 0, 0, false, 3});
    flight.input.marks.erase(flight.input.marks.begin());
    EXPECT_TRUE(align_photos(flight.input).clock_undecided);
    // A 25 s turn after the 30th shot, in marks and photos alike.
    for (std::size_t i = 29; i < flight.input.marks.size(); ++i) flight.input.marks[i] += 25'000'000;
    for (std::size_t i = 30; i < flight.input.photos.size(); ++i) flight.input.photos[i] += 25'000'000;
    const photo_alignment a = align_photos(flight.input);
    EXPECT_TRUE(a.aligned);
    EXPECT_EQ(a.pairs.size(), 59u);
    EXPECT_EQ(a.pairs.front(), (std::pair<std::size_t, std::size_t>{0, 1}));
    ASSERT_EQ(a.photos_without_mark.size(), 1u);
    EXPECT_EQ(a.photos_without_mark[0], 0u);
    ASSERT_TRUE(a.runner_up);
    EXPECT_GE(a.runner_up->fewer, 1u);
}

}  // namespace
}  // namespace rnxmark
