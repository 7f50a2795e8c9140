// Which photo belongs to which time mark, when the camera's clock is off by
// an unknown amount (a time zone, seconds of drift). Photos in capture order
// and marks in time order pair in order, one to one: for every camera clock
// that could pair many of them, the order-keeping pairing with the most
// pairs is found over the whole flight (its ends, the gaps of lost pulses,
// the turns), and the clock that pairs the most wins. A clock a shot
// interval away pairs nearly as many on a regular flight; when it pairs as
// many, nothing is paired: which one is right cannot be told.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace rnxmark {

struct alignment_input {
    std::vector<std::int64_t> marks;   // us, GPS time, ascending
    std::vector<std::int64_t> photos;  // us, camera clock, ascending (capture order)
    bool whole_seconds = false;        // some photo times have no fraction: they are truncated
};

// The best pairing of another camera clock than the one taken.
struct other_clock {
    std::int64_t clock_offset = 0;  // us
    std::size_t pairs = 0;
    std::size_t fewer = 0;  // than the clock taken pairs
    // How much camera clock fits all its pairs, and all those of the clock
    // taken (us): as many pairs are told apart by this alone.
    std::int64_t room = 0;
    std::int64_t room_taken = 0;
};

// A mark that pairs with one of several photos, or with one that another
// mark may take as well, by pairings that fit equally: it is left unpaired.
struct undecided_mark {
    std::size_t mark = 0;
    std::vector<std::size_t> photos;  // ascending
};

struct photo_alignment {
    bool aligned = false;
    // Two clocks about a shot interval apart pair as many: nothing is
    // paired; clock_offset and runner_up are the two.
    bool clock_undecided = false;
    std::int64_t clock_offset = 0;  // us: camera clock minus GPS time
    std::vector<std::pair<std::size_t, std::size_t>> pairs;  // (mark, photo) indexes, by mark
    std::vector<std::int64_t> residuals;  // us, of each pair: the photo's time (mid its resolution) minus clock and mark
    std::optional<other_clock> runner_up;  // none: no other clock pairs more than chance
    std::vector<undecided_mark> undecided;
    std::vector<std::size_t> marks_without_photo;
    std::vector<std::size_t> photos_without_mark;  // taken during the flight
    std::vector<std::size_t> photos_outside;       // taken before or after it
    std::int64_t largest_residual = 0;             // us, of a pair from the offset
    std::int64_t shot_interval = 0;                // us, the marks' median interval
};

// The jitter between a shutter and its mark that pairs still take. A mark
// closer than this after the one before is that one's double trigger: it
// takes no photo (PPK software keeps the first event).
inline constexpr std::int64_t alignment_jitter_us = 100'000;

// The clocks tried are those within a day of GPS time, 50 ms apart, in the
// order of how many marks could pair at each (counted from all photo and
// mark differences within a day, n * m small steps); each tried costs a
// pairing of n log n. A camera clock more than a day off is not found.
photo_alignment align_photos(const alignment_input& input);

// Fewer pairs than this, of so many marks, are chance.
std::size_t fewest_pairs(std::size_t marks);

// How early a photo time may be: a second when they are truncated.
std::int64_t photo_resolution_us(bool whole_seconds);
std::int64_t photo_resolution_us(const alignment_input& input);

// The jitter that shutters truly have on either side of their pulse: what
// pairs scatter by beyond the photos' own resolution.
inline constexpr std::int64_t shutter_jitter_us = 20'000;

// For pairs found (however): the clock offset, the residuals and the largest
// of them, the marks left without a photo, and the photos left over split
// into those of the flight and those taken before or after it. Photos of
// undecided marks are neither.
void settle_alignment(const alignment_input& input, photo_alignment& alignment);

}  // namespace rnxmark
