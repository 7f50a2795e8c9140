// Which photo belongs to which time mark, when the camera's clock is off by
// an unknown amount (a time zone, seconds of setting) and drifts. Photos in
// capture order and marks in time order pair in order, one to one. Each
// camera clock worth weighing is fitted (its offset and drift) and weighed
// with every pairing it allows, under the noise the flight itself shows
// (pairing_noise.h): the clock taken must be far likelier than the next
// best, and a mark takes a photo only where the odds of that pair are as
// clear. What the data cannot tell (whole-second times a shot apart, a
// steady timer with its first pulse lost) is said to be undecided.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "photos/clock_line.h"
#include "stop_request.h"

namespace rnxmark {

struct alignment_input {
    std::vector<std::int64_t> marks;   // us, GPS time, ascending
    std::vector<std::int64_t> photos;  // us, camera clock, ascending (capture order)
    std::int64_t step_us = 1'000'000;  // the photos' times are truncated to this (the coarsest of them)

    bool whole_seconds() const { return step_us >= 1'000'000; }
};

// The best pairing of another camera clock than the one taken.
struct other_clock {
    std::int64_t clock_offset = 0;  // us
    std::size_t pairs = 0;
    std::ptrdiff_t fewer = 0;       // pairs than the clock taken has (fewer than 0: more)
    std::int64_t rms_us = 0;        // of its pairs' residuals
    double log_odds = 0;            // how much less likely than the clock taken: the log of the odds
};

// A mark that pairs with one of several photos, or with one or none, by
// pairings whose odds are too close: it is left unpaired.
struct undecided_mark {
    std::size_t mark = 0;
    std::vector<std::size_t> photos;  // ascending
};

struct photo_alignment {
    bool aligned = false;
    // Two clocks pair about as likely: nothing is paired; clock_offset and
    // runner_up are the two.
    bool clock_undecided = false;
    clock_line clock{};
    std::int64_t clock_offset = 0;  // us: camera clock minus GPS time at the flight's middle (clock.offset_us)
    double scatter_us = 0;          // the shutter's and trigger's scatter the flight shows
    std::int64_t step_us = 0;       // the photos' times are truncated to this
    std::vector<std::pair<std::size_t, std::size_t>> pairs;  // (mark, photo) indexes, by mark
    std::vector<std::int64_t> residuals;  // us, of each pair: the photo's time (mid its step) less clock and mark
    std::int64_t rms_us = 0;              // of the residuals
    std::optional<other_clock> runner_up;  // none: no other clock pairs any marks
    std::vector<undecided_mark> undecided;
    std::vector<std::size_t> marks_without_photo;
    std::vector<std::size_t> photos_without_mark;  // taken during the flight
    std::vector<std::size_t> photos_outside;       // taken before or after it
    std::int64_t largest_residual = 0;             // us
    std::int64_t shot_interval = 0;                // us, the marks' median interval
};

// A mark closer than this after the one before is that one's double
// trigger: a camera fires no second shot so soon, so it takes no photo
// (PPK software keeps the first event).
inline constexpr std::int64_t double_trigger_us = 100'000;

// Linear in marks and photos (a sample of marks points at the clocks worth
// weighing; each is weighed in one sweep); a camera clock more than a day
// off GPS time is not found. Looks at `stop` as it goes.
photo_alignment align_photos(const alignment_input& input, stop_request stop = {});

// For pairs found otherwise (by an image log's numbers): the clock fitted to
// them, the residuals, the scatter, the marks left without a photo and the
// photos left over, split into those of the flight and those taken before
// or after it. Photos of undecided marks are neither.
void settle_alignment(const alignment_input& input, photo_alignment& alignment, stop_request stop = {});

// The median of the intervals between the times.
std::int64_t median_interval(const std::vector<std::int64_t>& times);

}  // namespace rnxmark
