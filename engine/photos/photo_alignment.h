// Which photo belongs to which time mark, when the camera's clock is off by
// an unknown amount (a time zone, seconds of drift): the offset that puts
// the most photos on marks, found from the differences of all photo and
// mark times, and then each mark paired with the photo at that offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace rnxmark {

struct alignment_input {
    std::vector<std::int64_t> marks;   // us, GPS time, ascending
    std::vector<std::int64_t> photos;  // us, camera clock, ascending
    bool whole_seconds = false;        // some photo times have no fraction: they are truncated
};

struct photo_alignment {
    bool aligned = false;
    std::int64_t clock_offset = 0;  // us: camera clock minus GPS time
    std::vector<std::pair<std::size_t, std::size_t>> pairs;  // (mark, photo) indexes, by mark
    std::vector<std::size_t> marks_without_photo;
    std::vector<std::size_t> photos_without_mark;  // taken during the flight
    std::vector<std::size_t> photos_outside;       // taken before or after it
    std::int64_t largest_residual = 0;             // us, of a pair from the offset
};

// The jitter between a shutter and its mark that pairs still take.
inline constexpr std::int64_t alignment_jitter_us = 100'000;

// n photos and m marks cost at most n * m small steps (the differences
// within a day are counted into bins) and then a few passes over both. A
// camera clock more than a day off GPS time is not found.
photo_alignment align_photos(const alignment_input& input);

// Fewer pairs than this, of so many marks, are chance.
std::size_t fewest_pairs(std::size_t marks);

// How early a photo time may be: a second when they are truncated.
std::int64_t photo_resolution_us(const alignment_input& input);

// For pairs found (however): the clock offset and the largest residual
// from them, the marks left without a photo, and the photos left over split
// into those of the flight and those taken before or after it.
void settle_alignment(const alignment_input& input, photo_alignment& alignment);

}  // namespace rnxmark
