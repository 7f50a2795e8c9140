/*
 * Lays shots out on one GPS time line and derives two lists from it: marks, some dropped and some
 * repeated, and photos, one per shot, shifted by the clock offset. Beside each list runs another
 * that gives, at the same index, the shot an entry came from. The verdict is reached through those
 * shot numbers, not by comparing times.
 */
#include "seeded_flight.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace rnxmark::testing {

known_flight make_known_flight(const flight_plan& plan) {
    std::mt19937 random(plan.seed);
    std::uniform_real_distribution<double> unit(0, 1);
    known_flight flight;
    // Somewhere in a time zone, to the ms.
    flight.clock_offset = std::round((unit(random) * 6 - 3) * 3600 * 1000) / 1000;
    const double start = 10 * 3600 + unit(random) * 600;
    std::vector<double> shots;
    for (int i = 0; i < plan.shots; ++i) shots.push_back(start + i * plan.interval + (unit(random) - 0.5) * 0.006);
    std::vector<bool> lost(static_cast<std::size_t>(plan.shots));
    // The same shot can be drawn twice, so plan.lost is an upper limit rather than an exact count.
    // The remainder needs at least one shot.
    for (int i = 0; i < plan.lost; ++i) lost[random() % lost.size()] = true;
    std::vector<int> doubled;
    for (int i = 0; i < plan.doubles; ++i) doubled.push_back(static_cast<int>(random() % shots.size()));
    const auto us = [](double s) { return static_cast<std::int64_t>(std::llround(s * 1e6)); };
    for (int i = 0; i < plan.shots; ++i) {
        const auto s = static_cast<std::size_t>(i);
        if (!lost[s]) {
            flight.input.marks.push_back(us(shots[s]));
            flight.mark_shot.push_back(i);
        }
        // A lost shot can still be doubled: the late mark is then its only one, and judge() counts
        // it as the shot's first.
        for (const int d : doubled) {
            if (d != i) continue;
            flight.input.marks.push_back(us(shots[s] + 0.003 + unit(random) * 0.012));
            flight.mark_shot.push_back(i);
        }
        // The shutter a few ms either side of the pulse.
        const double taken = shots[s] + flight.clock_offset + (unit(random) - 0.5) * 0.03;
        // A photo taken at 36000.987 s reads 36000 s in whole seconds and 36000.99 s otherwise.
        flight.input.photos.push_back(us(plan.whole_seconds ? std::floor(taken) : std::round(taken * 100) / 100));
        flight.photo_shot.push_back(i);
    }
    flight.input.step_us = plan.whole_seconds ? 1'000'000 : 10'000;
    return flight;
}

verdict judge(const known_flight& flight, const photo_alignment& found) {
    if (!found.aligned) return verdict::refused;
    std::vector<int> photo_of_shot(flight.photo_shot.size(), -1);
    for (std::size_t p = 0; p < flight.photo_shot.size(); ++p) photo_of_shot[static_cast<std::size_t>(flight.photo_shot[p])] = static_cast<int>(p);
    // The first mark of each shot is the one that should take its photo.
    std::vector<int> first_mark(flight.photo_shot.size(), -1);
    for (std::size_t m = 0; m < flight.mark_shot.size(); ++m)
        if (first_mark[static_cast<std::size_t>(flight.mark_shot[m])] < 0) first_mark[static_cast<std::size_t>(flight.mark_shot[m])] = static_cast<int>(m);
    // Pairing the right shot is not enough: a photo given to a repeated mark is wrong too.
    for (const auto& [m, p] : found.pairs)
        if (flight.mark_shot[m] != flight.photo_shot[p] || first_mark[static_cast<std::size_t>(flight.mark_shot[m])] != static_cast<int>(m))
            return verdict::wrong;
    std::vector<bool> undecided_photo(flight.photo_shot.size());
    for (const undecided_mark& u : found.undecided) {
        const int truth = photo_of_shot[static_cast<std::size_t>(flight.mark_shot[u.mark])];
        if (std::find(u.photos.begin(), u.photos.end(), static_cast<std::size_t>(truth)) == u.photos.end())
            return verdict::wrong;
        // Remembered so that a photo named here may also be left over below.
        for (const std::size_t p : u.photos) undecided_photo[p] = true;
    }
    // Only a repeat may go without a photo, since make_known_flight() gives every shot one.
    for (const std::size_t m : found.marks_without_photo)
        if (first_mark[static_cast<std::size_t>(flight.mark_shot[m])] == static_cast<int>(m)) return verdict::wrong;
    std::vector<std::size_t> left = found.photos_without_mark;
    left.insert(left.end(), found.photos_outside.begin(), found.photos_outside.end());
    // A photo may be left over if its shot has no mark at all, or if an undecided mark named it.
    for (const std::size_t p : left)
        if (first_mark[static_cast<std::size_t>(flight.photo_shot[p])] >= 0 && !undecided_photo[p]) return verdict::wrong;
    return found.undecided.empty() ? verdict::right : verdict::marks_undecided;
}

}  // namespace rnxmark::testing
