// Drones that write an image log number its photos as they number the
// photo files: the photo numbered 812 in the log is DJI_0812.JPG (or
// DJI_20260601101500_0812_V.JPG). Where both are there, the numbers pair
// marks and photos better than capture times can: regular shots look alike
// a shot apart, numbers do not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "photos/photo_alignment.h"

namespace rnxmark {

// The sequence number in a photo's name: the last run of digits of its file
// name without the extension, when it has at most six digits (a longer run
// is a date or a time). Folders in the name do not count.
std::optional<std::uint64_t> photo_sequence_number(std::string_view name);

struct number_alignment {
    photo_alignment alignment;    // aligned: the pairs are enough to go by
    std::size_t marks_numbered = 0;  // marks whose number some photo carries
    bool ambiguous = false;          // the numbers fit two camera clocks alike
};

// Each mark takes the photo that carries its number and was taken at it by
// the one camera clock that most of them agree on (photos of other flights
// may carry the same numbers); when two clocks fit as many, none is taken. `mark_numbers` and `photo_numbers` go with
// `input`'s marks and photos. Fewer pairs than chance gives are no
// alignment; the rest is settled as align_photos settles it.
number_alignment align_by_numbers(const alignment_input& input, const std::vector<std::uint64_t>& mark_numbers,
                                  const std::vector<std::optional<std::uint64_t>>& photo_numbers,
                                  stop_request stop = {});

}  // namespace rnxmark
