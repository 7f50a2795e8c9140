/*
 * Simulates a flight from its pulses outwards and scores results against it. Pulse times come
 * first; marks and photos are each derived from them, sorted by time, and stored with a parallel
 * list of shot numbers. The judges work on those numbers, so the indices in a result must refer to
 * the flight's own marks and folder order. Both judges rest on one rule: a shot's photo belongs to
 * its first mark.
 */
#include "trial_flight.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <random>

#include "mark_time.h"
#include "rinex/time_text.h"

namespace rnxmark::testing {
namespace {

constexpr double ten_oclock = 10 * 3600;

// Cuts the time down to a multiple of step, as a camera that drops the finer digits: 123.987 s
// with a step of 0.01 becomes 10:02:03.98. floor also takes times before ten downwards, so -0.5 s
// with a step of 1 gives 09:59:59.
epoch_time camera_time(double seconds_after_ten, double step) {
    using namespace std::chrono;
    const double truncated = std::floor(seconds_after_ten / step) * step;
    return epoch_time{sys_days{year{2026} / June / 1}.time_since_epoch()} + hours{10} +
           microseconds{std::llround(truncated * 1e6)};
}

bool has(const std::vector<int>& list, int i) { return std::find(list.begin(), list.end(), i) != list.end(); }

}  // namespace

// All noise is drawn from one generator, so the order of the draws is part of what a seed means:
// adding or moving one changes the flights that existing seeds give. At least one shot is needed,
// as the strays' range reads the first and last pulse.
trial_flight make_trial_flight(const trial_plan& plan) {
    std::mt19937 random(plan.seed);
    std::uniform_real_distribution<double> unit(0, 1);
    std::normal_distribution<double> normal(0, 1);
    trial_flight f;
    f.clock_offset = std::round((unit(random) * 6 - 3) * 3600 * 1000) / 1000;

    // The pulses: the speed wanders slowly (a first-order process with the
    // wander as its spread), a distance trigger adds its own timing.
    const double keep = 0.95;
    double wander = 0;
    double t = 120 + unit(random) * 60;
    for (int i = 0; i < plan.shots; ++i) {
        f.pulses.push_back(t);
        double step = plan.interval;
        if (plan.by_distance) {
            // The factor sqrt(1 - keep * keep), about 0.31, offsets the 0.95 carried over, so the
            // spread settles at speed_wander instead of growing with the number of shots.
            wander = keep * wander + std::sqrt(1 - keep * keep) * plan.speed_wander * normal(random);
            step = plan.interval * (1 + wander) + plan.trigger_ms / 1e3 * normal(random);
        } else {
            step += 1e-4 * normal(random);
        }
        // With a line_length of 10 the extra time follows shots 9, 19 and so on, counted from 0.
        if (plan.line_length > 0 && i % plan.line_length == plan.line_length - 1) step += plan.turn;
        t += step;
    }

    struct timed {
        double at;
        int shot;
    };
    std::vector<timed> marks;
    for (int i = 0; i < plan.shots; ++i) {
        if (!has(plan.lost, i)) marks.push_back({f.pulses[static_cast<std::size_t>(i)], i});
        // Independent of the line above: a shot both lost and doubled keeps this late mark as its
        // only one.
        if (has(plan.doubled, i)) marks.push_back({f.pulses[static_cast<std::size_t>(i)] + 0.003 + unit(random) * 0.012, i});
    }
    // Numbers are given after sorting, because a repeat up to 15 ms late can fall behind the next
    // pulse when shots are close.
    std::stable_sort(marks.begin(), marks.end(), [](const timed& a, const timed& b) { return a.at < b.at; });
    std::vector<std::string> lines;
    for (std::size_t m = 0; m < marks.size(); ++m) {
        flight_mark mark;
        mark.number = m + 1;
        mark.valid = true;
        mark.time = mark_time_at(ten_oclock + marks[m].at);
        f.marks.push_back(mark);
        f.mark_seconds.push_back(marks[m].at);
        f.mark_shot.push_back(marks[m].shot);
    }

    const double step = plan.subsec_digits == 0 ? 1.0 : std::pow(10.0, -plan.subsec_digits);
    struct shot_photo {
        photo p;
        int shot;
    };
    std::vector<shot_photo> photos;
    for (int i = 0; i < plan.shots; ++i) {
        const double pulse = f.pulses[static_cast<std::size_t>(i)];
        // Drift grows with the pulse's time: 50 ppm at 1000 s adds 0.05 s.
        double at = pulse + f.clock_offset + plan.drift_ppm * 1e-6 * pulse +
                    (unit(random) * 2 - 1) * plan.shutter_ms / 1e3;
        // The draw is made even when late_share is 0, so changing the share leaves the other noise
        // of the same seed as it was.
        if (unit(random) < plan.late_share) at += plan.late_ms / 1e3;
        capture_time time;
        time.clock = camera_time(at, step);
        time.has_subseconds = plan.subsec_digits > 0;
        time.step_us = std::llround(step * 1e6);
        time.camera = "SONY ILX-LR1";
        char name[32];
        std::snprintf(name, sizeof name, "DSC%05d.JPG", i + 1);
        photos.push_back({{name, time}, i});
    }
    const double first = f.pulses.front(), last = f.pulses.back();
    for (int i = 0; i < plan.strays; ++i) {
        capture_time time;
        // Strays fall anywhere between the first and last pulse and get shot -1 below, which the
        // judges read as belonging to no pulse.
        time.clock = camera_time(first + unit(random) * (last - first) + f.clock_offset + 1.0, 0.001);
        time.has_subseconds = true;
        time.step_us = 1000;
        time.camera = "Google Pixel 7";
        char name[48];
        std::snprintf(name, sizeof name, "PXL_20260601_%04d.jpg", i + 1);
        photos.push_back({{name, time}, -1});
    }
    // Truncated times often tie, above all in whole seconds, so the name decides between equal
    // clocks.
    std::stable_sort(photos.begin(), photos.end(), [](const shot_photo& a, const shot_photo& b) {
        return a.p.time.clock != b.p.time.clock ? a.p.time.clock < b.p.time.clock : a.p.name < b.p.name;
    });
    for (shot_photo& p : photos) {
        f.folder.photos.push_back(std::move(p.p));
        f.photo_shot.push_back(p.shot);
    }
    return f;
}

// Converts the pulse just as make_trial_flight() converts marks, so that a made mark's time can be
// compared with it directly.
std::int64_t pulse_us(const trial_flight& flight, int shot) {
    return microseconds_of(mark_time_at(ten_oclock + flight.pulses[static_cast<std::size_t>(shot)]));
}

namespace {

// The mark each shot's photo should take: its first.
std::vector<int> first_marks(const trial_flight& f) {
    // A shot stays at -1 if it has no mark, which is what makes it a true lost pulse for
    // judge_mend().
    std::vector<int> first(f.pulses.size(), -1);
    for (std::size_t m = 0; m < f.mark_shot.size(); ++m)
        if (first[static_cast<std::size_t>(f.mark_shot[m])] < 0) first[static_cast<std::size_t>(f.mark_shot[m])] = static_cast<int>(m);
    return first;
}

bool takes_a_photo(const trial_flight& f, const std::vector<int>& first, std::size_t mark) {
    return first[static_cast<std::size_t>(f.mark_shot[mark])] == static_cast<int>(mark);
}

}  // namespace

trial_verdict judge_check(const trial_flight& f, const marks_photos& match) {
    // Asked before aligned, so an undecided clock is not reported as a refusal.
    if (match.clock_undecided) return trial_verdict::undecided;
    if (!match.aligned) return trial_verdict::refused;
    const std::vector<int> first = first_marks(f);
    for (const auto& [m, p] : match.pairs)
        if (f.photo_shot[p] != f.mark_shot[m] || !takes_a_photo(f, first, m)) return trial_verdict::wrong;
    std::vector<bool> named(f.photo_shot.size());
    for (const undecided_mark& u : match.undecided) {
        for (const std::size_t p : u.photos) named[p] = true;
        // A repeated mark has no photo of its own, so naming any photos for it is not held against
        // the check.
        if (!takes_a_photo(f, first, u.mark)) continue;
        const bool truth_named = std::any_of(u.photos.begin(), u.photos.end(),
                                             [&](std::size_t p) { return f.photo_shot[p] == f.mark_shot[u.mark]; });
        if (!truth_named) return trial_verdict::wrong;
    }
    for (const std::size_t m : match.marks_without_photo)
        if (takes_a_photo(f, first, m)) return trial_verdict::wrong;
    // Strays, photos of shots without a mark and photos named by an undecided mark may rightly be
    // left over.
    for (const std::size_t p : match.photos_without_mark)
        if (f.photo_shot[p] >= 0 && first[static_cast<std::size_t>(f.photo_shot[p])] >= 0 && !named[p])
            return trial_verdict::wrong;
    return match.undecided.empty() ? trial_verdict::right : trial_verdict::undecided;
}

mend_judgement judge_mend(const trial_flight& f, const mend_plan& plan) {
    mend_judgement j;
    j.refused = plan.refused();
    const std::vector<int> first = first_marks(f);
    for (const made_mark& made : plan.made) {
        ++j.made;
        const int shot = f.photo_shot[made.photo];
        // A wrongly made mark is counted only as that; it has no lost pulse to be measured
        // against, so it stays out of the miss figures.
        if (shot < 0 || first[static_cast<std::size_t>(shot)] >= 0) {
            ++j.made_wrongly;
            continue;
        }
        const std::int64_t miss = std::llabs(made.gps_us - pulse_us(f, shot));
        j.largest_miss_us = std::max(j.largest_miss_us, miss);
        // A miss equal to the bound still passes: with a bound of 1000 us, 1000 is within it and
        // 1001 is beyond.
        if (miss > made.bound_us) ++j.beyond_bound;
    }
    for (const std::size_t m : plan.left_out)
        if (takes_a_photo(f, first, m)) ++j.wrongly_left_out;
    return j;
}

}  // namespace rnxmark::testing
