#include "photos/mend_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "photos/photo_alignment.h"
#include "rinex/time_text.h"
#include "run_error.h"

namespace rnxmark {
namespace {

// The intervals this many either side of a place tell its local rhythm.
constexpr std::size_t rhythm_neighbours = 8;
// A one-sided rhythm (a flight's end, a turn's) is followed this many
// shots at most.
constexpr std::int64_t rhythm_reach_shots = 3;

std::string count_of(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

double median_of(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Why nothing can be mended before the changes are counted; empty when a
// mend may go on.
std::string pairing_refusal(const marks_photos& match) {
    if (!match.cameras.empty())
        return "the photos are of " + std::to_string(match.cameras.size()) + " cameras, each matched on its own";
    if (match.clock_undecided) return "which camera clock is right cannot be told";
    if (!match.aligned) return "no camera clock puts the photos on the marks";
    if (!match.undecided.empty())
        return std::to_string(match.undecided.size()) + (match.undecided.size() == 1 ? " mark" : " marks") +
               " could take either of several photos";
    if (match.pairs.size() < fewest_mend_pairs)
        return "only " + std::to_string(match.pairs.size()) + " marks pair with a photo; a mend needs " +
               std::to_string(fewest_mend_pairs) + " or more to measure the photos' scatter";
    return {};
}

// The shots' rhythm, from the marks that kept their photo: where the next
// shot after a mark is due, and how much a shot's time wanders from it.
struct shot_rhythm {
    std::vector<std::int64_t> marks;   // GPS us, ascending
    std::vector<double> regular;       // each interval, or 0 where it is no shot's (a turn, a gap)
    double wander_us = 0;              // of one interval against the one before
};

shot_rhythm rhythm_of(const std::vector<flight_mark>& marks, const marks_photos& match) {
    shot_rhythm r;
    for (const auto& pair : match.pairs) r.marks.push_back(microseconds_of(*marks[pair.first].time));
    std::sort(r.marks.begin(), r.marks.end());
    std::vector<double> all;
    for (std::size_t i = 1; i < r.marks.size(); ++i) all.push_back(static_cast<double>(r.marks[i] - r.marks[i - 1]));
    const double usual = median_of(all);
    for (const double interval : all) r.regular.push_back(interval <= 1.5 * usual ? interval : 0);
    std::vector<double> changes;
    for (std::size_t i = 1; i < r.regular.size(); ++i)
        if (r.regular[i] > 0 && r.regular[i - 1] > 0) changes.push_back(std::abs(r.regular[i] - r.regular[i - 1]));
    // A normal law's spread from the median of its absolute changes; one
    // interval's own is that of a change over the root of two.
    r.wander_us = std::max(1.4826 * median_of(changes) / std::sqrt(2.0), 100.0);
    return r;
}

// The local interval at the interval from mark i to i + 1.
double local_interval(const shot_rhythm& r, std::size_t i) {
    std::vector<double> near;
    const std::size_t first = i > rhythm_neighbours ? i - rhythm_neighbours : 0;
    for (std::size_t k = first; k < r.regular.size() && k <= i + rhythm_neighbours; ++k)
        if (r.regular[k] > 0) near.push_back(r.regular[k]);
    return median_of(near);
}

// Where the rhythm puts the lost pulse nearest a time, and how far it may
// be off; none where the marks around give no rhythm to go by.
struct lost_pulse {
    double at = 0;
    double spread = 0;
    std::size_t after = 0;  // the mark before it, and which slot after that mark
    std::int64_t slot = 0;
};

std::optional<lost_pulse> lost_pulse_near(const shot_rhythm& r, double t) {
    if (r.marks.size() < 2) return std::nullopt;
    const auto next = std::upper_bound(r.marks.begin(), r.marks.end(), static_cast<std::int64_t>(std::llround(t)));
    const std::size_t b = static_cast<std::size_t>(next - r.marks.begin());
    std::optional<lost_pulse> best;
    const auto consider = [&](const lost_pulse& p) {
        if (!best || p.spread < best->spread) best = p;
    };
    if (b > 0 && b < r.marks.size()) {
        // Between two marks: the gap holds a whole number of intervals.
        const std::size_t a = b - 1;
        const double gap = static_cast<double>(r.marks[b] - r.marks[a]);
        const double local = local_interval(r, a);
        const auto n = local > 0 ? static_cast<std::int64_t>(std::llround(gap / local)) : 0;
        if (n >= 2 && std::abs(gap - static_cast<double>(n) * local) <=
                          made_mark_deviations * r.wander_us * std::sqrt(static_cast<double>(n))) {
            const double each = gap / static_cast<double>(n);
            const std::int64_t j = std::clamp<std::int64_t>(
                std::llround((t - static_cast<double>(r.marks[a])) / each), 1, n - 1);
            const auto jn = static_cast<double>(j * (n - j)) / static_cast<double>(n);
            consider({static_cast<double>(r.marks[a]) + static_cast<double>(j) * each, r.wander_us * std::sqrt(jn), a, j});
        }
    }
    // From one side only: at a flight's ends and beside a turn.
    if (b > 0) {
        const std::size_t a = b - 1;
        const double local = local_interval(r, a > 0 ? a - 1 : 0);
        const std::int64_t j = local > 0 ? std::llround((t - static_cast<double>(r.marks[a])) / local) : 0;
        if (j >= 1 && j <= rhythm_reach_shots)
            consider({static_cast<double>(r.marks[a]) + static_cast<double>(j) * local,
                      r.wander_us * std::sqrt(static_cast<double>(j) + static_cast<double>(j * j) / rhythm_neighbours),
                      a, j});
    }
    if (b < r.marks.size()) {
        const double local = local_interval(r, b);
        const std::int64_t j = local > 0 ? std::llround((static_cast<double>(r.marks[b]) - t) / local) : 0;
        if (j >= 1 && j <= rhythm_reach_shots)
            consider({static_cast<double>(r.marks[b]) - static_cast<double>(j) * local,
                      r.wander_us * std::sqrt(static_cast<double>(j) + static_cast<double>(j * j) / rhythm_neighbours),
                      b, -j});
    }
    return best;
}

// What the flight shows of a photo's own time against its pulse: the
// shutter's scatter, the step, and how well the clock is known there.
struct photo_noise {
    double scatter2 = 0;         // the photo's own variance, us^2
    double largest_residual = 0;  // the farthest a paired photo fell from its mark
    double clock2_per_pair = 0;  // the clock's variance from the pairs' count
};

photo_noise photo_noise_of(const marks_photos& match) {
    const auto step = static_cast<double>(match.step_us);
    photo_noise n;
    n.scatter2 = match.scatter_us * match.scatter_us + step * step / 12;
    n.largest_residual = static_cast<double>(match.largest_residual);
    n.clock2_per_pair = n.scatter2 / static_cast<double>(std::max<std::size_t>(match.pairs.size(), 1));
    return n;
}

struct made_or_not {
    std::optional<made_mark> made;
    std::string why;
    std::pair<std::size_t, std::int64_t> slot{};
};

made_or_not make_mark(std::size_t p, const shot_rhythm& rhythm, const photo_noise& noise, const marks_photos& match,
                      const photo_folder& folder) {
    const std::int64_t gps = photo_gps_us(folder.photos[p].time, match);
    const std::optional<lost_pulse> lost = lost_pulse_near(rhythm, static_cast<double>(gps));
    if (!lost) return {std::nullopt, "no rhythm of marks around it tells where a lost pulse would be"};
    const double off = static_cast<double>(gps) - lost->at;
    const double allowed = made_mark_deviations * std::sqrt(lost->spread * lost->spread + noise.scatter2);
    if (std::abs(off) > allowed)
        return {std::nullopt, "it was taken " + milliseconds_text(std::llround(off)) +
                                  " from where the marks' rhythm puts a lost pulse, more than the " +
                                  milliseconds_text(std::llround(allowed)) + " their scatter allows"};
    // Its own time, as sure as the flight's photos are: their scatter, the
    // step and the clock's fit, and never surer than the farthest a paired
    // photo fell from its mark.
    const auto bound = static_cast<std::int64_t>(std::ceil(
        std::max(made_mark_deviations * std::sqrt(noise.scatter2 + noise.clock2_per_pair), noise.largest_residual)));
    if (bound > farthest_made_mark_us)
        return {std::nullopt, "its mark could be " + milliseconds_text(bound) + " off (its time is to " +
                                  milliseconds_text(match.step_us) + ", the photos scatter by " +
                                  milliseconds_text(std::llround(match.scatter_us)) + "), more than " +
                                  milliseconds_text(farthest_made_mark_us)};
    // Made within a double trigger's reach of a mark kept, it would be that
    // mark's double.
    const auto near = std::lower_bound(rhythm.marks.begin(), rhythm.marks.end(), gps);
    for (const auto at : {near, near == rhythm.marks.begin() ? near : std::prev(near)})
        if (at != rhythm.marks.end() && std::llabs(*at - gps) <= double_trigger_us)
            return {std::nullopt, "its mark would fall within " + milliseconds_text(double_trigger_us) +
                                      " of a mark that has a photo"};
    return {made_mark{p, gps, bound}, {}, {lost->after, lost->slot}};
}

}  // namespace

std::int64_t mend_plan::largest_bound_us() const {
    std::int64_t largest = 0;
    for (const made_mark& m : made) largest = std::max(largest, m.bound_us);
    return largest;
}

mend_plan plan_mend(const std::vector<flight_mark>& marks, const marks_photos& match, const photo_folder& folder,
                    stop_request stop) {
    stop.check();
    mend_plan plan;
    plan.photos = match.photos_of_flight().size();
    if (std::string why = pairing_refusal(match); !why.empty()) {
        plan.refusal = std::move(why);
        return plan;
    }
    plan.left_out = match.marks_without_photo;
    const shot_rhythm rhythm = rhythm_of(marks, match);
    const photo_noise noise = photo_noise_of(match);
    std::vector<made_or_not> made;
    for (const std::size_t p : match.photos_without_mark) {
        stop.check();
        if (match.from_image_log)
            plan.not_made.push_back({p, "the marks come from the image log, which does not list it"});
        else if (made_or_not m = make_mark(p, rhythm, noise, match, folder); m.made)
            made.push_back(std::move(m));
        else
            plan.not_made.push_back({p, std::move(m.why)});
    }
    // Two photos where one pulse was lost: which is its cannot be told.
    std::map<std::pair<std::size_t, std::int64_t>, std::size_t> per_slot;
    for (const made_or_not& m : made) ++per_slot[m.slot];
    for (made_or_not& m : made) {
        if (per_slot[m.slot] > 1)
            plan.not_made.push_back({m.made->photo, "another photo stands where the same lost pulse would be"});
        else
            plan.made.push_back(*m.made);
    }
    std::sort(plan.not_made.begin(), plan.not_made.end(),
              [](const unmade_mark& a, const unmade_mark& b) { return a.photo < b.photo; });
    // A flight this broken is no flight to mend: what it changes and what
    // it leaves without a mark, against its photos.
    if (const std::size_t faults = plan.changes() + plan.not_made.size(); faults * 3 > plan.photos) {
        plan.refusal = std::to_string(faults) + " marks would be left out, made or still lacking, more than a third "
                       "of the " + std::to_string(plan.photos) + " photos";
        plan.left_out.clear();
        plan.made.clear();
        plan.not_made.clear();
    }
    return plan;
}

marks_photos mended_match(const marks_photos& before, const mend_plan& plan, std::size_t marks_before,
                          const photo_folder& folder) {
    marks_photos after = before;
    std::vector<bool> got_a_mark(folder.photos.size());
    double sum = static_cast<double>(before.rms_us) * static_cast<double>(before.rms_us) *
                 static_cast<double>(before.residuals.size());
    for (std::size_t k = 0; k < plan.made.size(); ++k) {
        const made_mark& made = plan.made[k];
        after.pairs.emplace_back(marks_before + k, made.photo);
        const std::int64_t residual = photo_gps_us(folder.photos[made.photo].time, before) - made.gps_us;
        after.residuals.push_back(residual);
        after.largest_residual = std::max<std::int64_t>(after.largest_residual, std::llabs(residual));
        sum += static_cast<double>(residual) * static_cast<double>(residual);
        got_a_mark[made.photo] = true;
    }
    if (!after.residuals.empty())
        after.rms_us = std::llround(std::sqrt(sum / static_cast<double>(after.residuals.size())));
    std::erase_if(after.photos_without_mark, [&](std::size_t p) { return got_a_mark[p]; });
    after.valid_marks += plan.made.size();
    return after;
}

std::string mend_summary(const mend_plan& plan) {
    if (plan.changes() == 0 && plan.not_made.empty())
        return "mend: nothing to mend: every photo has its mark and every mark its photo";
    std::string line = "mend: " + count_of(plan.made.size(), "mark", "marks") + " made from photo times";
    if (!plan.made.empty()) line += " (at most " + milliseconds_text(plan.largest_bound_us()) + " off)";
    line += ", " + count_of(plan.left_out.size(), "mark", "marks") + " left out";
    if (!plan.not_made.empty())
        line += ", " + count_of(plan.not_made.size(), "photo", "photos") + " without a mark left so";
    return line;
}

std::string would_mend_line(const mend_plan& plan) {
    if (plan.changes() == 0 && plan.not_made.empty()) return "a mend would change nothing";
    std::string line = "a mend would make " + count_of(plan.made.size(), "mark", "marks") + " and leave out " +
                       std::to_string(plan.left_out.size());
    if (!plan.not_made.empty())
        line += "; " + count_of(plan.not_made.size(), "photo", "photos") + " would stay without a mark";
    return line;
}

std::vector<std::string> mend_change_lines(const mend_plan& plan, const std::vector<flight_mark>& marks,
                                           const photo_folder& folder) {
    std::vector<std::string> lines;
    for (const std::size_t m : plan.left_out)
        lines.push_back("left out: mark " + std::to_string(marks[m].number) + " at " + time_text(*marks[m].time) +
                        ": no photo took it");
    for (const made_mark& made : plan.made)
        lines.push_back("made: a mark at " + time_text(epoch_time{std::chrono::microseconds{made.gps_us}}) +
                        " for photo " + quoted_name(folder.photos[made.photo].name) + ", at most " +
                        milliseconds_text(made.bound_us) + " off");
    for (const unmade_mark& u : plan.not_made)
        lines.push_back("no mark made for photo " + quoted_name(folder.photos[u.photo].name) + ": " + u.why);
    return lines;
}

}  // namespace rnxmark
