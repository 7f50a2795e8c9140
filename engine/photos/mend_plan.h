// Mending a flight's marks to one per photo, from the photo check's
// pairing: a valid mark that no photo took is left out, and a photo without
// a mark gets one at its capture time put into GPS time by the fitted
// camera clock. A mend that would guess is refused: it builds only on a
// pairing the check is sure of, makes a mark only for a photo of the
// flight's camera that sits where the marks' own rhythm puts a lost pulse,
// and says how far off each made mark may be, from the noise the flight
// shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "photos/photo_check.h"
#include "photos/photo_folder.h"
#include "rinex/flight_marks.h"
#include "stop_request.h"

namespace rnxmark {

// A made mark may be this far from its true pulse time at most; a photo
// whose mark could be further off gets none.
inline constexpr std::int64_t farthest_made_mark_us = 50'000;
// Fewer pairs than this tell too little of the photos' scatter to judge a
// made mark by.
inline constexpr std::size_t fewest_mend_pairs = 10;
// The confidence a made mark's bound and its fit to the rhythm are stated
// at, as standard normal deviations: 99.9 %.
inline constexpr double made_mark_deviations = 3.29;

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
mend_plan plan_mend(const std::vector<flight_mark>& marks, const marks_photos& match, const photo_folder& folder,
                    stop_request stop = {});

// The check's match as it stands after the mend: the marks it kept pair as
// they did, each made mark (numbered after the file's own, from
// `marks_before` on) pairs with its photo. What a mend's run reports
// instead of matching the photos again.
marks_photos mended_match(const marks_photos& before, const mend_plan& plan, std::size_t marks_before,
                          const photo_folder& folder);

// What the log says of a plan: one line for the whole, then one per change
// and per photo that got no mark.
std::string mend_summary(const mend_plan& plan);
// For a check: "a mend would make 1 mark and leave out 3".
std::string would_mend_line(const mend_plan& plan);
std::vector<std::string> mend_change_lines(const mend_plan& plan, const std::vector<flight_mark>& marks,
                                           const photo_folder& folder);

}  // namespace rnxmark
