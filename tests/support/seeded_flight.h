// Flights with a known truth for the photo alignment: shots at a steady
// interval, the camera's clock off GPS time by a random amount, its times
// truncated to whole seconds or not, some pulses lost before they became
// marks and some marks doubled by a bouncing contact. Seeded, so that a
// flight that goes wrong can be had again.
#pragma once

#include <cstdint>
#include <vector>

#include "photos/photo_alignment.h"

namespace rnxmark::testing {

struct flight_plan {
    double interval = 1.0;      // s between shots
    int shots = 80;
    int lost = 0;               // pulses that never became marks
    int doubles = 0;            // marks a few ms after a shot's own
    bool whole_seconds = true;  // the photos' times truncated to the second
    std::uint32_t seed = 1;
};

struct known_flight {
    alignment_input input;
    std::vector<int> mark_shot;   // the shot each mark came from
    std::vector<int> photo_shot;  // the shot each photo is of
    double clock_offset = 0;      // s, camera clock minus GPS time
};

known_flight make_known_flight(const flight_plan& plan);

enum class verdict { right, marks_undecided, refused, wrong };

// Right: every pair is the truth and every leftover truly is one; marks
// undecided: as right, but some marks are named as undecidable (their true
// photo among those named); refused: nothing paired; wrong: anything else.
verdict judge(const known_flight& flight, const photo_alignment& found);

}  // namespace rnxmark::testing
