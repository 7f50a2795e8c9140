// Mending a flight's marks to one per photo, from the photo check's
// pairing: a valid mark that no photo took is left out, and a photo without
// a mark gets one at its capture time put into GPS time by the camera clock
// and its neighbours' residuals. A mend that would guess is refused: it
// builds only on a pairing the check is sure of, and makes a mark only
// where it knows how far off that mark may be.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "photos/photo_check.h"
#include "photos/photo_folder.h"
#include "rinex/flight_marks.h"

namespace rnxmark {

// A made mark may be this far from its true pulse time at most; a photo
// whose mark could be further off gets none.
inline constexpr std::int64_t farthest_made_mark_us = 50'000;
// Fewer pairs than this tell too little of the clock and its drift.
inline constexpr std::size_t fewest_mend_pairs = 10;

struct made_mark {
    std::size_t photo = 0;   // into the folder's photos
    std::int64_t gps_us = 0;  // the pulse time it is put at, as the marks' times count
    std::int64_t bound_us = 0;
};

// A photo without a mark that gets none, and why.
struct unmade_mark {
    std::size_t photo = 0;
    std::string why;
};

struct mend_plan {
    std::string refusal;                  // not empty: no mend, and why
    std::vector<std::size_t> left_out;    // indexes into the marks: valid marks no photo took
    std::vector<made_mark> made;          // in photo order
    std::vector<unmade_mark> not_made;
    std::size_t photos = 0;               // of the flight

    bool refused() const { return !refusal.empty(); }
    std::size_t changes() const { return left_out.size() + made.size(); }
    std::int64_t largest_bound_us() const;
};

// From the check of `marks` against `folder` (match_photos). Marks from an
// image log are only left out: the log is the camera's own list of shots,
// and a photo it lacks is one the operator added.
mend_plan plan_mend(const std::vector<flight_mark>& marks, const marks_photos& match, const photo_folder& folder);

// What the log says of a plan: one line for the whole, then one per change
// and per photo that got no mark.
std::string mend_summary(const mend_plan& plan);
// For a check: "a mend would make 1 mark and leave out 3".
std::string would_mend_line(const mend_plan& plan);
std::vector<std::string> mend_change_lines(const mend_plan& plan, const std::vector<flight_mark>& marks,
                                           const photo_folder& folder);

// "4.2 ms"
std::string milliseconds_text(std::int64_t us);

}  // namespace rnxmark
