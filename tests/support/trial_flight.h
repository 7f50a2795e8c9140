// Whole flights with a known truth for the photo check and the mend: the
// pulses a drone fired, the marks the receiver logged of them, and the
// photos its camera (and, at times, a phone) took. The noise is what
// flights have: shot intervals that follow the drone's speed (or a steady
// timer), a shutter's scatter and its late shots, a drifting camera clock,
// photo times to the hundredth or to the second. Seeded, so that a flight
// that goes wrong can be had again.
#pragma once

#include <cstdint>
#include <vector>

#include "photos/mend_plan.h"
#include "photos/photo_check.h"
#include "photos/photo_folder.h"
#include "rinex/flight_marks.h"

namespace rnxmark::testing {

struct trial_plan {
    double interval = 2.0;    // s between shots
    int shots = 100;
    int line_length = 0;      // shots between turns; 0: one straight line, as a corridor is flown
    double turn = 15;         // s a turn takes
    // Fired by distance, intervals follow the drone's speed: it wanders
    // slowly by this share of the interval, and each shot comes early or
    // late by the autopilot's timing. Fired by a timer they are steady.
    bool by_distance = true;
    double speed_wander = 0.02;
    double trigger_ms = 10;   // sd of a distance trigger's own timing
    std::vector<int> lost{};  // shots whose pulse never became a mark
    std::vector<int> doubled{};  // shots whose mark came twice, a few ms apart
    double shutter_ms = 3;    // each photo's time scatters by up to this either side of its pulse
    double late_share = 0;    // shots whose shutter came this much late besides
    double late_ms = 35;
    int subsec_digits = 2;    // 0: whole seconds
    double drift_ppm = 0;     // of the camera's clock
    int strays = 0;           // a phone's photos among the camera's: another make, its clock 1 s off
    std::uint32_t seed = 1;
};

struct trial_flight {
    std::vector<flight_mark> marks;  // numbered from 1, all valid, in time order
    std::vector<double> mark_seconds;  // their times, s after 10:00 GPS time (for flight_file)
    photo_folder folder;             // by time, as a folder is read
    std::vector<int> mark_shot;      // each mark's shot
    std::vector<int> photo_shot;     // each photo's shot; -1: a stray
    std::vector<double> pulses;      // s after 10:00 GPS time, of each shot
    double clock_offset = 0;         // s, camera clock minus GPS time at the start
};

trial_flight make_trial_flight(const trial_plan& plan);

// The GPS time (us, as the marks count) of a shot's pulse.
std::int64_t pulse_us(const trial_flight& flight, int shot);

// How a check did against the truth. Right: every pair is true and every
// leftover truly is one; undecided: as right, but marks or the clock were
// said to be undecidable (never with the truth left out of what was named);
// refused: no clock put the photos on the marks; wrong: anything else.
enum class trial_verdict { right, undecided, refused, wrong };
trial_verdict judge_check(const trial_flight& flight, const marks_photos& match);

// How a mend did: made marks for true lost pulses, each within its stated
// bound of its pulse, and marks left out that truly had no photo.
struct mend_judgement {
    bool refused = false;
    std::size_t made = 0;
    std::size_t made_wrongly = 0;      // for a stray photo, or for a shot that has its mark
    std::size_t beyond_bound = 0;      // made marks further from their pulse than stated
    std::size_t wrongly_left_out = 0;  // a mark whose photo is there, left out
    std::int64_t largest_miss_us = 0;  // of the made marks, from their pulses
};
mend_judgement judge_mend(const trial_flight& flight, const mend_plan& plan);

}  // namespace rnxmark::testing
