// How far a photo's time falls from its mark's, as a flight shows it: the
// shutter's and the trigger's scatter (a normal law measured from the
// flight), the photo's time truncated to its step (a second, or a
// hundredth with two SubSec digits), and now and then a shot further off (a
// busy camera), as often as the flight shows. What a pairing of marks and
// photos is judged by: each pair by how likely its photo's time is, each
// mark or photo left alone at the price of a fault, and one pairing against
// another by their odds.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "stop_request.h"

namespace rnxmark {

// A pairing is taken over the next best when it is this many times more
// likely; below it, the check says it cannot tell.
inline constexpr double decisive_odds = 1000;
inline const double decisive_log_odds = std::log(decisive_odds);

// How often, before the flight is seen, a mark has no photo (a double
// trigger, a test pulse) or a photo no mark (a lost pulse, a stray shot).
inline constexpr double fault_share = 0.01;
inline const double fault_log = std::log(fault_share);

struct pairing_noise {
    double sigma_us = 30'000;    // the shutter's and trigger's scatter (standard deviation)
    // Measured: the likeliest scatter; sigma_us is the largest the pairs
    // do not tell from it.
    double likeliest_sigma_us = 30'000;
    double step_us = 1'000'000;  // the photos' times are truncated to this
    double far_share = 0.01;     // of shots further off than the scatter
    double far_sigma_us = 100'000;  // how far those go (standard deviation)
    double window_us = 300'000;  // a photo further than this (beyond its step) from its mark is none of its
    double interval_us = 1e6;    // between the flight's shots
    // The log of how likely a photo of no mark (a lost pulse's, a stray
    // one) falls into the step it has: such photos come a fault's share of
    // the shots, anywhere within a shot interval.
    double background_log = 0;
    // pair_log over [earliest(), latest()], tabulated: a flight's pairs are
    // judged many times over, each by a look-up.
    std::vector<double> table{};

    // The log of how likely a photo of the mark lies in its step, when the
    // step starts `u` after the mark's time on the camera's clock.
    double pair_log(double u) const;
    // What pairing a mark and a photo adds to a pairing's log odds against
    // the mark without a photo (a fault) and the photo as one of no mark.
    double pair_weight(double u) const { return pair_log(u) - background_log - fault_log; }
    // How far from the mark's camera time a photo's time may lie and be its.
    double earliest() const { return -step_us - window_us; }
    double latest() const { return window_us; }
};

// Before the flight is measured: a scatter most shutters keep within.
inline constexpr double assumed_scatter_us = 30'000;

// The noise of a flight with this scatter and share of shots further off,
// its photos' step and its shot interval. Shots further off go ten times
// the scatter (50 to 100 ms); the window holds three times that.
pairing_noise noise_of(double sigma_us, double step_us, double interval_us, double far_share = 0.01);

// The noise measured from a pairing's offsets (each pair's photo time less
// its mark's camera time), the clock allowed to move: the likeliest
// scatter, and the largest the pairs do not tell from it (at least 1 ms),
// so that a flight is never judged sharper than it showed itself; and the
// share of shots further off, as the pairs show it.
pairing_noise measured_noise(const std::vector<double>& u, const pairing_noise& assumed, stop_request stop);

// How much to move a pairing's clock so that its pairs are likeliest: a
// least-squares clock can leave whole-second pairs just outside their
// second, which their sharp edges make unlikely.
double likeliest_shift(const std::vector<double>& u, const pairing_noise& noise);

// The room a pairing leaves its clock: the log of the integral over clock
// shifts of the pairs' likelihood, relative to its peak, and the shifts
// where the likelihood has fallen far below it. A pairing that fits a wide
// range of clocks (whole-second times) is likelier than one that needs its
// clock just so; this weighs it, as the odds must.
struct clock_room {
    double log = 0;
    // Shifts of the clock (us): the middle of its likeliest stretch, where
    // the likelihood has fallen far below it, and where it holds nearly all
    // of its weight.
    double peak = 0, low = 0, high = 0;
    double weighty_low = 0, weighty_high = 0;
};
clock_room clock_room_of(const std::vector<double>& u, const pairing_noise& noise, stop_request stop);

}  // namespace rnxmark
