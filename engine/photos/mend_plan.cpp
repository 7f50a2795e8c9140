#include "photos/mend_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "rinex/time_text.h"
#include "run_error.h"

namespace rnxmark {
namespace {

// Residuals this many pairs on either side of a photo tell its own.
constexpr std::size_t neighbours_each_side = 3;

// Whole seconds keep the reader's step of a second.
std::int64_t photo_step_us(const capture_time& t) { return std::max<std::int64_t>(t.step_us, 1); }

std::string count_of(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

struct paired_photo {
    std::int64_t clock_us = 0;  // camera clock
    std::int64_t residual = 0;
    std::int64_t mark_us = 0;
};

std::vector<paired_photo> pairs_by_photo_time(const std::vector<flight_mark>& marks, const marks_photos& match,
                                              const photo_folder& folder) {
    std::vector<paired_photo> pairs;
    for (std::size_t i = 0; i < match.pairs.size(); ++i)
        pairs.push_back({camera_clock_us(folder.photos[match.pairs[i].second].time), match.residuals[i],
                         microseconds_of(*marks[match.pairs[i].first].time)});
    std::sort(pairs.begin(), pairs.end(),
              [](const paired_photo& a, const paired_photo& b) { return a.clock_us < b.clock_us; });
    return pairs;
}

// How much the residuals change from one shot to the next, as most shots
// show it: what the photos' times and the shutters scatter by, drift apart.
std::int64_t shot_to_shot_scatter(const std::vector<paired_photo>& pairs) {
    std::vector<std::int64_t> steps;
    for (std::size_t i = 1; i < pairs.size(); ++i) steps.push_back(std::llabs(pairs[i].residual - pairs[i - 1].residual));
    if (steps.empty()) return 0;
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2), steps.end());
    return steps[steps.size() / 2];
}

// The clock taken must pair clearly more than the next best: a mend on a
// clock one or two pairs ahead would change marks on a coin's toss.
constexpr std::size_t clearly_more_pairs = 3;

std::string clock_sureness_refusal(const marks_photos& match) {
    if (!match.runner_up || match.runner_up->fewer >= clearly_more_pairs) return {};
    return "the next best camera clock, " + clock_offset_text(match.runner_up->clock_offset) + ", matches " +
           std::to_string(match.runner_up->pairs) + " marks, only " + std::to_string(match.runner_up->fewer) +
           " fewer than " + clock_offset_text(match.clock_offset);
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
               std::to_string(fewest_mend_pairs) + " or more";
    return {};
}

// The mark a photo without one gets, or why it gets none.
void make_mark(std::size_t p, const std::vector<paired_photo>& pairs, const marks_photos& match,
               const photo_folder& folder, mend_plan& plan) {
    const capture_time& time = folder.photos[p].time;
    const std::int64_t at = camera_clock_us(time);
    const auto after = std::lower_bound(pairs.begin(), pairs.end(), at,
                                        [](const paired_photo& pair, std::int64_t t) { return pair.clock_us < t; });
    const std::size_t k = static_cast<std::size_t>(after - pairs.begin());
    const std::size_t first = k > neighbours_each_side ? k - neighbours_each_side : 0;
    const std::size_t last = std::min(pairs.size(), k + neighbours_each_side);
    std::int64_t least = INT64_MAX, most = INT64_MIN;
    for (std::size_t i = first; i < last; ++i) {
        least = std::min(least, pairs[i].residual);
        most = std::max(most, pairs[i].residual);
    }
    // The residual at the photo, along the drift between the pairs either
    // side of it; at an end of the flight, the nearest pair's.
    double residual = 0;
    if (k > 0 && k < pairs.size()) {
        const paired_photo& b = pairs[k - 1];
        const paired_photo& a = pairs[k];
        const double share = a.clock_us == b.clock_us ? 0.5
                                                      : static_cast<double>(at - b.clock_us) /
                                                            static_cast<double>(a.clock_us - b.clock_us);
        residual = static_cast<double>(b.residual) + share * static_cast<double>(a.residual - b.residual);
    } else {
        residual = static_cast<double>(pairs[k > 0 ? k - 1 : 0].residual);
    }
    // Mid the resolution, as the residuals were taken.
    const std::int64_t gps =
        photo_gps_us(time, match.clock_offset) + photo_resolution_us(match.whole_seconds) / 2 - std::llround(residual);
    const std::int64_t bound = photo_step_us(time) + (most - least);
    if (bound > farthest_made_mark_us) {
        plan.not_made.push_back({p, "its mark could be " + milliseconds_text(bound) + " off (its time is to " +
                                        milliseconds_text(photo_step_us(time)) + ", its neighbours' residuals spread " +
                                        milliseconds_text(most - least) + "), more than " +
                                        milliseconds_text(farthest_made_mark_us)});
        return;
    }
    // Made within the jitter of a mark kept, it would be that mark's double.
    for (const std::size_t i : {k > 0 ? k - 1 : k, k})
        if (i < pairs.size() && std::llabs(pairs[i].mark_us - gps) <= alignment_jitter_us) {
            plan.not_made.push_back({p, "its mark would fall within " + milliseconds_text(alignment_jitter_us) +
                                            " of a mark that has a photo"});
            return;
        }
    plan.made.push_back({p, gps, bound});
}

}  // namespace

std::int64_t mend_plan::largest_bound_us() const {
    std::int64_t largest = 0;
    for (const made_mark& m : made) largest = std::max(largest, m.bound_us);
    return largest;
}

std::string milliseconds_text(std::int64_t us) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", static_cast<double>(us) / 1e3);
    return text;
}

mend_plan plan_mend(const std::vector<flight_mark>& marks, const marks_photos& match, const photo_folder& folder) {
    mend_plan plan;
    plan.photos = match.photos_of_flight().size();
    if (std::string why = pairing_refusal(match); !why.empty()) {
        plan.refusal = std::move(why);
        return plan;
    }
    const std::vector<paired_photo> pairs = pairs_by_photo_time(marks, match, folder);
    if (const std::int64_t scatter = shot_to_shot_scatter(pairs);
        scatter > photo_resolution_us(match.whole_seconds) + 2 * shutter_jitter_us) {
        plan.refusal = "the residuals change by " + milliseconds_text(scatter) +
                       " from shot to shot, more than the photos' times and shutters account for";
        return plan;
    }
    plan.left_out = match.marks_without_photo;
    for (const std::size_t p : match.photos_without_mark) {
        if (match.from_image_log)
            plan.not_made.push_back({p, "the marks come from the image log, which does not list it"});
        else
            make_mark(p, pairs, match, folder, plan);
    }
    if (plan.changes() * 3 > plan.photos) {
        plan.refusal = "it would change " + std::to_string(plan.changes()) + " marks, more than a third of the " +
                       std::to_string(plan.photos) + " photos";
    } else if (match.by == matched_by::capture_times) {
        plan.refusal = clock_sureness_refusal(match);
    }
    if (plan.refused()) {
        plan.left_out.clear();
        plan.made.clear();
        plan.not_made.clear();
    }
    return plan;
}

std::string mend_summary(const mend_plan& plan) {
    std::string line = "mend: " + count_of(plan.made.size(), "mark", "marks") + " made from photo times";
    if (!plan.made.empty()) line += " (at most " + milliseconds_text(plan.largest_bound_us()) + " off)";
    line += ", " + count_of(plan.left_out.size(), "mark", "marks") + " left out";
    if (!plan.not_made.empty())
        line += ", " + count_of(plan.not_made.size(), "photo", "photos") + " without a mark left so";
    return line;
}

std::string would_mend_line(const mend_plan& plan) {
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
