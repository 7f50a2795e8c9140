#include "photos/photo_alignment.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "photos/clock_candidates.h"
#include "photos/pair_posteriors.h"
#include "photos/pairing_noise.h"

namespace rnxmark {
namespace {

// A pair, a mark alone or a photo alone is taken when its odds are as
// clear as a clock's must be.
const double sure_share = decisive_odds / (decisive_odds + 1);
// Below this a photo is not named among those an undecided mark could take.
constexpr double named_share = 1e-4;
// A scan of many clocks weighs each on at most this many of the marks.
constexpr std::size_t scanned_marks = 2000;
// The places in the sample of marks worth weighing first.
constexpr std::size_t seeds_at_most = 8;
// Besides, the clocks this many shots either side of the best: a regular
// flight's likeliest rivals.
constexpr int shots_either_side = 3;
// An explanation this far (in the log of its odds) behind the likeliest,
// beyond the decisive odds, can no longer come near it.
constexpr double far_behind = 60;

struct flight {
    const alignment_input& in;
    std::vector<std::size_t> kept;  // the marks that may take a photo: no double triggers
    std::vector<std::int64_t> kept_marks;
    // The middle stretch of them, at most so many: what a scan of many
    // clocks weighs each on, the whole flight then weighing what it finds.
    std::vector<std::int64_t> middle_marks;
    std::int64_t reference_us = 0;  // the middle mark: where the clock's offset is given
    std::int64_t interval_us = 0;
};

// A camera clock weighed with every pairing it allows.
struct weighed {
    const std::vector<std::int64_t>* marks = nullptr;  // the marks it was weighed on: the flight's, or its middle
    clock_line line;
    line_pairing pairing;
    std::vector<std::size_t> likeliest;  // candidates more likely right than not, by mark
    clock_room room{};
    bool room_weighed = false;
    // Over the scatters the flight leaves open, when weighed so.
    double over_scatters = 0;
    bool scatters_weighed = false;
    std::size_t suited = 0;  // which of the scatters weighed suits it best
    // Clocks of the same explanation that pair a stretch of marks another
    // way: each pair's odds are weighed over them too.
    std::vector<clock_line> siblings{};

    double evidence() const { return scatters_weighed ? over_scatters : pairing.log_odds + room.log; }
};

std::vector<std::size_t> marks_kept(const std::vector<std::int64_t>& marks) {
    std::vector<std::size_t> kept;
    for (std::size_t m = 0; m < marks.size(); ++m)
        if (kept.empty() || marks[m] - marks[kept.back()] >= double_trigger_us) kept.push_back(m);
    return kept;
}

flight flight_of(const alignment_input& in) {
    flight f{in, marks_kept(in.marks), {}, {}, 0, 0};
    for (const std::size_t m : f.kept) f.kept_marks.push_back(in.marks[m]);
    const std::size_t first = f.kept_marks.size() > scanned_marks ? (f.kept_marks.size() - scanned_marks) / 2 : 0;
    f.middle_marks.assign(f.kept_marks.begin() + static_cast<std::ptrdiff_t>(first),
                          f.kept_marks.begin() + static_cast<std::ptrdiff_t>(
                                                     std::min(f.kept_marks.size(), first + scanned_marks)));
    f.reference_us = f.kept_marks[f.kept_marks.size() / 2];
    f.interval_us = median_interval(f.kept_marks);
    return f;
}

std::vector<std::size_t> likeliest_of(const line_pairing& p) {
    std::vector<std::size_t> likeliest;
    for (std::size_t e = 0; e < p.candidates.size(); ++e)
        if (p.candidates[e].posterior > 0.5) likeliest.push_back(e);
    return likeliest;
}


// The clock that puts the photos (mid their step) on their marks, by least
// squares weighted by how likely each pair is, once more without the pairs
// far off the first fit. A drift is kept only where the pairs tell it
// (three standard errors) and where a camera's clock can drift so.
clock_line fit_line(const flight& f, const std::vector<std::pair<std::int64_t, std::int64_t>>& mark_photo,
                    const std::vector<double>& weights, double step_us, double scatter_us) {
    clock_line line;
    line.reference_us = f.reference_us;
    if (mark_photo.empty()) return line;
    std::vector<bool> used(mark_photo.size(), true);
    const auto y_of = [&](std::size_t k) {
        return static_cast<double>(mark_photo[k].second - mark_photo[k].first) + step_us / 2;
    };
    const auto x_of = [&](std::size_t k) { return static_cast<double>(mark_photo[k].first - f.reference_us); };
    const auto fit = [&] {
        double sw = 0, sx = 0, sy = 0;
        for (std::size_t k = 0; k < mark_photo.size(); ++k) {
            if (!used[k]) continue;
            sw += weights[k];
            sx += weights[k] * x_of(k);
            sy += weights[k] * y_of(k);
        }
        if (sw <= 0) return;
        const double mx = sx / sw, my = sy / sw;
        double sxx = 0, sxy = 0;
        for (std::size_t k = 0; k < mark_photo.size(); ++k) {
            if (!used[k]) continue;
            sxx += weights[k] * (x_of(k) - mx) * (x_of(k) - mx);
            sxy += weights[k] * (x_of(k) - mx) * (y_of(k) - my);
        }
        double drift = sxx > 0 && sw >= 3 ? sxy / sxx : 0;
        double spread = 0;
        for (std::size_t k = 0; k < mark_photo.size(); ++k)
            if (used[k]) {
                const double off = y_of(k) - my - drift * (x_of(k) - mx);
                spread += weights[k] * off * off;
            }
        const double drift_error = sxx > 0 && sw > 2 ? std::sqrt(spread / (sw - 2) / sxx) : 0;
        // Beyond what a camera's clock does, a slope is pairs that do not
        // belong together, not a drift.
        if (std::abs(drift) < 3 * drift_error || std::abs(drift) > largest_drift) drift = 0;
        line.drift = drift;
        line.offset_us = std::llround(my - line.drift * mx);
    };
    fit();
    const double far = 4 * std::max(scatter_us, step_us / std::sqrt(12.0)) + step_us / 2;
    for (std::size_t k = 0; k < mark_photo.size(); ++k) used[k] = std::abs(y_of(k) - line.at(mark_photo[k].first)) <= far;
    fit();
    return line;
}

// The clock of pairs (mark GPS time, photo camera time): least squares is
// the likeliest where the scatter rounds the step off; where the step is
// coarse, its edges decide.
clock_line fit_pairs(const flight& f, const std::vector<std::pair<std::int64_t, std::int64_t>>& mark_photo,
                     const std::vector<double>& weights, const pairing_noise& noise) {
    const clock_line fitted = fit_line(f, mark_photo, weights, noise.step_us, noise.sigma_us);
    if (noise.step_us <= 2 * noise.sigma_us) return fitted;
    // Least squares fits the steps' sawtooth as readily as a drift: the
    // drift stays only where the pairs are likelier with it.
    clock_line level = fitted;
    level.drift = 0;
    double best_fit = -std::numeric_limits<double>::infinity();
    clock_line best = fitted;
    for (clock_line line : {fitted, level}) {
        std::vector<double> u;
        for (const auto& [mark, photo] : mark_photo) u.push_back(static_cast<double>(photo - mark) - line.at(mark));
        line.offset_us += std::llround(likeliest_shift(u, noise));
        double fit = 0;
        for (std::size_t k = 0; k < mark_photo.size(); k += mark_photo.size() / 1000 + 1)
            fit += noise.pair_log(static_cast<double>(mark_photo[k].second - mark_photo[k].first) -
                                  line.at(mark_photo[k].first));
        if (fit > best_fit) {
            best_fit = fit;
            best = line;
        }
        if (fitted.drift == 0) break;
    }
    return best;
}

clock_line fit_to(const flight& f, const std::vector<std::int64_t>& marks, const line_pairing& p,
                  const std::vector<std::size_t>& likeliest, const pairing_noise& noise) {
    std::vector<std::pair<std::int64_t, std::int64_t>> mark_photo;
    std::vector<double> weights;
    for (const std::size_t e : likeliest) {
        mark_photo.emplace_back(marks[p.candidates[e].mark], f.in.photos[p.candidates[e].photo]);
        weights.push_back(p.candidates[e].posterior);
    }
    return fit_pairs(f, mark_photo, weights, noise);
}

// The clocks of a pairing with one of its stretches (marks that take
// photos one after the other, between two faults) taking the photos a shot
// before or after: where faults leave a stretch free to slide, each way of
// it can fit a clock of its own.
std::vector<clock_line> shifted_stretches(const flight& f, const weighed& w, const pairing_noise& noise) {
    constexpr std::size_t stretches_at_most = 32;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;  // (mark, photo), by mark
    for (const std::size_t e : w.likeliest) pairs.emplace_back(w.pairing.candidates[e].mark, w.pairing.candidates[e].photo);
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < pairs.size(); ++i)
        if (i == 0 || pairs[i].first != pairs[i - 1].first + 1 || pairs[i].second != pairs[i - 1].second + 1)
            starts.push_back(i);
    if (starts.size() < 2) return {};  // one stretch: the whole pairing shifted, which shifted_pairings tries
    starts.push_back(pairs.size());
    std::vector<clock_line> lines;
    for (std::size_t r = 0; r + 1 < starts.size() && r < stretches_at_most; ++r) {
        const std::size_t first = starts[r], end = starts[r + 1];
        for (const int k : {-1, 1}) {
            // The stretch's photos may not run into its neighbours'.
            const std::int64_t low = static_cast<std::int64_t>(pairs[first].second) + k;
            const std::int64_t high = static_cast<std::int64_t>(pairs[end - 1].second) + k;
            if (low < 0 || high >= static_cast<std::int64_t>(f.in.photos.size())) continue;
            if (first > 0 && low <= static_cast<std::int64_t>(pairs[first - 1].second)) continue;
            if (end < pairs.size() && high >= static_cast<std::int64_t>(pairs[end].second)) continue;
            std::vector<std::pair<std::int64_t, std::int64_t>> mark_photo;
            for (std::size_t i = 0; i < pairs.size(); ++i) {
                const std::int64_t photo = static_cast<std::int64_t>(pairs[i].second) + (i >= first && i < end ? k : 0);
                mark_photo.emplace_back((*w.marks)[pairs[i].first], f.in.photos[static_cast<std::size_t>(photo)]);
            }
            lines.push_back(fit_pairs(f, mark_photo, std::vector<double>(mark_photo.size(), 1.0), noise));
        }
    }
    return lines;
}

// The clocks of a pairing's marks each taking the photo a shot or two
// before or after: on a regular flight, the pairings its rivals make. With
// whole-second times such a rival's clock can fit its pairs in a room of a
// few ms, which no scan of clocks is fine enough to find; its own pairs
// put it there.
std::vector<clock_line> shifted_pairings(const flight& f, const weighed& w, const pairing_noise& noise) {
    std::vector<clock_line> lines;
    for (const int k : {-2, -1, 1, 2}) {
        std::vector<std::pair<std::int64_t, std::int64_t>> mark_photo;
        for (const std::size_t e : w.likeliest) {
            const pair_candidate& c = w.pairing.candidates[e];
            const std::int64_t photo = static_cast<std::int64_t>(c.photo) + k;
            if (photo >= 0 && photo < static_cast<std::int64_t>(f.in.photos.size()))
                mark_photo.emplace_back((*w.marks)[c.mark], f.in.photos[static_cast<std::size_t>(photo)]);
        }
        if (!mark_photo.empty())
            lines.push_back(fit_pairs(f, mark_photo, std::vector<double>(mark_photo.size(), 1.0), noise));
    }
    return lines;
}

// The offsets of the likeliest pairs from their marks' camera times.
std::vector<double> offsets_of(const weighed& w) {
    std::vector<double> u;
    for (const std::size_t e : w.likeliest) u.push_back(w.pairing.candidates[e].u);
    return u;
}

// A clock fitted from where it was seen first: pair, fit, and again, until
// the fit stays.
weighed weigh_on(const flight& f, const std::vector<std::int64_t>& marks, clock_line line, const pairing_noise& noise,
                 stop_request stop) {
    weighed w;
    w.marks = &marks;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> fitted;  // the pairs the line was fitted to
    for (int round = 0;; ++round) {
        w.line = line;
        w.pairing = pair_along(marks, f.in.photos, line, noise, stop);
        w.likeliest = likeliest_of(w.pairing);
        if (w.likeliest.empty() || round == 4) break;
        // The same pairs fit the same line again.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
        for (const std::size_t e : w.likeliest) pairs.emplace_back(w.pairing.candidates[e].mark, w.pairing.candidates[e].photo);
        if (pairs == fitted) break;
        fitted = std::move(pairs);
        const clock_line next = fit_to(f, marks, w.pairing, w.likeliest, noise);
        const double moved = std::abs(next.at(marks.front()) - line.at(marks.front())) +
                             std::abs(next.at(marks.back()) - line.at(marks.back()));
        if (moved < 0.05 * noise.sigma_us) break;
        line = next;
    }
    return w;
}

weighed weigh(const flight& f, clock_line line, const pairing_noise& noise, stop_request stop) {
    return weigh_on(f, f.kept_marks, line, noise, stop);
}

// The fit finds the clock nearest where it starts; where the photos' step
// is coarse against their scatter (whole seconds), the likeliest clock can
// lie a fraction of a step away with other pairs. Tried across the step.
weighed weigh_across_step(const flight& f, const weighed& from, const pairing_noise& noise, stop_request stop) {
    // Not so far that it reaches the pairing a shot away.
    const double reach = std::min(noise.step_us / 2 + 4 * noise.sigma_us, 0.45 * static_cast<double>(f.interval_us));
    const double step = std::max(noise.sigma_us, noise.step_us / 40);
    const std::vector<std::int64_t>& marks = f.middle_marks;
    clock_line best = from.line;
    double best_odds = pairing_log_odds(marks, f.in.photos, from.line, noise, stop);
    for (double shift = -reach; shift <= reach; shift += step) {
        clock_line line = from.line;
        line.offset_us += std::llround(shift);
        const double odds = pairing_log_odds(marks, f.in.photos, line, noise, stop);
        if (odds > best_odds) {
            best_odds = odds;
            best = line;
        }
    }
    if (best.offset_us == from.line.offset_us) return from;
    weighed w = weigh(f, best, noise, stop);
    return w.pairing.log_odds >= from.pairing.log_odds ? w : from;
}

// The clocks around the likeliest, a few shots and a step either way, each
// weighed at once on the flight (its middle, for a long one): where the
// odds peak, a rival may stand that the fits from the seeds slid past. Its
// peaks, likeliest first, are where to fit from.
std::vector<clock_line> rival_peaks(const flight& f, const clock_line& around, const pairing_noise& noise,
                                    stop_request stop) {
    constexpr std::size_t points_at_most = 160, peaks_at_most = 8;
    const std::vector<std::int64_t>& marks = f.middle_marks;
    const double reach = shots_either_side * static_cast<double>(f.interval_us) + noise.step_us + noise.window_us;
    double step = std::max(noise.sigma_us, std::min(noise.step_us, static_cast<double>(f.interval_us)) / 8);
    step = std::max(step, 2 * reach / points_at_most);
    std::vector<double> odds;
    std::vector<clock_line> lines;
    for (double shift = -reach; shift <= reach; shift += step) {
        clock_line line = around;
        line.offset_us += std::llround(shift);
        lines.push_back(line);
        odds.push_back(pairing_log_odds(marks, f.in.photos, line, noise, stop));
    }
    std::vector<std::size_t> peaks;
    for (std::size_t i = 0; i < odds.size(); ++i)
        if ((i == 0 || odds[i] >= odds[i - 1]) && (i + 1 == odds.size() || odds[i] > odds[i + 1])) peaks.push_back(i);
    std::stable_sort(peaks.begin(), peaks.end(), [&](std::size_t a, std::size_t b) { return odds[a] > odds[b]; });
    if (peaks.size() > peaks_at_most) peaks.resize(peaks_at_most);
    std::vector<clock_line> found;
    for (const std::size_t i : peaks) found.push_back(lines[i]);
    return found;
}

void weigh_room(weighed& w, const pairing_noise& noise, stop_request stop) {
    if (w.room_weighed) return;
    w.room = clock_room_of(offsets_of(w), noise, stop);
    w.room_weighed = true;
}

// Two fits explain the flight alike when most marks take the same photo in
// both, or when their clocks lie closer than the scatter can tell apart
// over the whole flight: each weighed every pairing the other did.
bool same_explanation(const flight& f, const weighed& a, const weighed& b, const pairing_noise& noise) {
    const double apart = std::max(std::abs(a.line.at(f.kept_marks.front()) - b.line.at(f.kept_marks.front())),
                                  std::abs(a.line.at(f.kept_marks.back()) - b.line.at(f.kept_marks.back())));
    if (apart < noise.sigma_us / 4) return true;
    std::size_t shared = 0, i = 0, j = 0;
    while (i < a.likeliest.size() && j < b.likeliest.size()) {
        const pair_candidate& x = a.pairing.candidates[a.likeliest[i]];
        const pair_candidate& y = b.pairing.candidates[b.likeliest[j]];
        if (x.mark < y.mark) {
            ++i;
        } else if (y.mark < x.mark) {
            ++j;
        } else {
            shared += x.photo == y.photo;
            ++i;
            ++j;
        }
    }
    return 2 * shared > std::min(a.likeliest.size(), b.likeliest.size());
}

// One of each explanation, the likeliest, likeliest first; `by_room` adds
// the room each leaves its clock.
void keep_distinct(const flight& f, std::vector<weighed>& all, const pairing_noise& noise, bool by_room) {
    const auto score = [&](const weighed& w) { return by_room ? w.evidence() : w.pairing.log_odds; };
    std::stable_sort(all.begin(), all.end(), [&](const weighed& a, const weighed& b) { return score(a) > score(b); });
    std::vector<weighed> kept;
    for (weighed& w : all) {
        if (w.likeliest.empty()) continue;
        const auto same = std::find_if(kept.begin(), kept.end(),
                                       [&](const weighed& k) { return same_explanation(f, k, w, noise); });
        if (same == kept.end()) {
            kept.push_back(std::move(w));
            continue;
        }
        // Most pairs alike, but a clock the scatter tells apart: a stretch
        // of marks that pairs another way. Kept beside it, for its pairs.
        const auto apart = [&](const clock_line& line) {
            return std::abs(line.at(f.reference_us) - same->line.at(f.reference_us)) >= noise.sigma_us / 4;
        };
        if (apart(w.line)) same->siblings.push_back(w.line);
        for (const clock_line& line : w.siblings)
            if (apart(line)) same->siblings.push_back(line);
    }
    all = std::move(kept);
}

std::int64_t rms_of(const std::vector<double>& residuals) {
    if (residuals.empty()) return 0;
    double sum = 0;
    for (const double r : residuals) sum += r * r;
    return std::llround(std::sqrt(sum / static_cast<double>(residuals.size())));
}

std::vector<double> residuals_of(const weighed& w, double step_us) {
    std::vector<double> r = offsets_of(w);
    for (double& x : r) x += step_us / 2;
    return r;
}

// The photos before the first mark, after the last, and leftovers of the
// flight apart, by the clock found.
void sort_leftovers(const alignment_input& in, photo_alignment& a, const std::vector<bool>& photo_taken) {
    // Photos more than a few shot intervals before the first mark or after
    // the last belong to another flight.
    const std::int64_t margin = 3 * std::max<std::int64_t>(median_interval(in.marks), 1'000'000);
    a.photos_without_mark.clear();
    a.photos_outside.clear();
    for (std::size_t p = 0; p < in.photos.size(); ++p) {
        if (photo_taken[p]) continue;
        const std::int64_t gps = a.clock.gps_of(in.photos[p]);
        const bool outside = in.marks.empty() || gps < in.marks.front() - margin || gps > in.marks.back() + margin;
        (outside ? a.photos_outside : a.photos_without_mark).push_back(p);
    }
}

photo_alignment nothing_paired(const alignment_input& in) {
    photo_alignment none;
    for (std::size_t m = 0; m < in.marks.size(); ++m) none.marks_without_photo.push_back(m);
    for (std::size_t p = 0; p < in.photos.size(); ++p) none.photos_outside.push_back(p);
    none.shot_interval = median_interval(in.marks);
    none.step_us = in.step_us;
    return none;
}

other_clock other_than(const weighed& taken, const weighed& other, const pairing_noise& noise) {
    other_clock o;
    o.clock_offset = other.line.offset_us;
    o.pairs = other.likeliest.size();
    o.fewer = static_cast<std::ptrdiff_t>(taken.likeliest.size()) - static_cast<std::ptrdiff_t>(o.pairs);
    o.rms_us = rms_of(residuals_of(other, noise.step_us));
    o.log_odds = taken.evidence() - other.evidence();
    return o;
}

// Each pair's odds over the room the clock has: at clocks across it, each
// as likely as its pairings are. A pair that the clock's middle makes sure
// and its edge does not is not sure.
// The other rooms of the clock taken: within its step either way, clocks
// whose pairings fit about as well (with whole-second times a stretch of
// marks can pair another way in a room of its own). Found by weighing the
// clocks across the step on the flight's middle stretch, finely enough for
// the scatter; their peaks are where each pair's odds are weighed too.
std::vector<clock_line> nearby_rooms(const flight& f, const weighed& w, const pairing_noise& noise,
                                     stop_request stop) {
    constexpr std::size_t points_at_most = 400, rooms_at_most = 8;
    const double reach = std::min(noise.step_us / 2 + 4 * noise.sigma_us, 0.45 * static_cast<double>(f.interval_us));
    const double step = std::max(std::min(noise.sigma_us, 10'000.0), 2 * reach / points_at_most);
    std::vector<double> odds;
    std::vector<clock_line> lines;
    for (double shift = -reach; shift <= reach; shift += step) {
        clock_line line = w.line;
        line.offset_us += std::llround(shift);
        lines.push_back(line);
        odds.push_back(pairing_log_odds(f.middle_marks, f.in.photos, line, noise, stop));
    }
    const double best = *std::max_element(odds.begin(), odds.end());
    std::vector<std::size_t> peaks;
    for (std::size_t i = 0; i < odds.size(); ++i)
        if ((i == 0 || odds[i] >= odds[i - 1]) && (i + 1 == odds.size() || odds[i] > odds[i + 1]) &&
            odds[i] >= best - decisive_log_odds - 10)
            peaks.push_back(i);
    std::stable_sort(peaks.begin(), peaks.end(), [&](std::size_t a, std::size_t b) { return odds[a] > odds[b]; });
    if (peaks.size() > rooms_at_most) peaks.resize(rooms_at_most);
    std::vector<clock_line> found;
    for (const std::size_t i : peaks) found.push_back(lines[i]);
    return found;
}

std::vector<pair_candidate> pairs_over_the_room(const flight& f, const weighed& w, const pairing_noise& noise,
                                                stop_request stop) {
    constexpr int clocks = 9;
    std::vector<line_pairing> at;
    double all = -std::numeric_limits<double>::infinity();
    // Each clock stands for its stretch of its room, as an integral over
    // the clock has it: a narrow room is no likelier for being narrow.
    std::vector<double> stands_for;
    const auto across = [&](const weighed& one) {
        const double width = one.room.weighty_high - one.room.weighty_low;
        const double stretch = std::log(std::max(width / (clocks - 1), 1.0));
        for (int k = 0; k < clocks; ++k) {
            clock_line line = one.line;
            line.offset_us += std::llround(one.room.weighty_low + width * k / (clocks - 1));
            at.push_back(pair_along(f.kept_marks, f.in.photos, line, noise, stop));
            stands_for.push_back(stretch);
            all = log_add(all, at.back().log_odds + stretch);
        }
    };
    across(w);
    for (const clock_line& line : w.siblings) {
        weighed sibling;
        sibling.line = line;
        sibling.pairing = pair_along(f.kept_marks, f.in.photos, line, noise, stop);
        sibling.likeliest = likeliest_of(sibling.pairing);
        weigh_room(sibling, noise, stop);
        across(sibling);
    }
    std::map<std::pair<std::uint32_t, std::uint32_t>, double> posterior;
    for (std::size_t k = 0; k < at.size(); ++k) {
        const line_pairing& p = at[k];
        const double share = odds_of(p.log_odds + stands_for[k] - all);
        for (const pair_candidate& c : p.candidates) posterior[{c.mark, c.photo}] += share * c.posterior;
    }
    std::vector<pair_candidate> over;
    for (const auto& [key, odds] : posterior) {
        const double u = static_cast<double>(f.in.photos[key.second] - f.kept_marks[key.first]) -
                         w.line.at(f.kept_marks[key.first]);
        over.push_back({key.first, key.second, static_cast<float>(u), static_cast<float>(noise.pair_weight(u)),
                        static_cast<float>(odds)});
    }
    return over;
}

// The pairs, marks and photos of the clock taken, each by its odds.
void take_pairs(const flight& f, const std::vector<pair_candidate>& c, const pairing_noise& noise,
                photo_alignment& a) {
    std::vector<bool> mark_settled(f.in.marks.size()), photo_taken(f.in.photos.size());
    std::vector<double> residuals;
    for (std::size_t e = 0; e < c.size();) {
        const std::uint32_t i = c[e].mark;
        std::size_t best = e, end = e;
        double paired = 0;
        for (; end < c.size() && c[end].mark == i; ++end) {
            paired += c[end].posterior;
            if (c[end].posterior > c[best].posterior) best = end;
        }
        const std::size_t mark = f.kept[i];
        if (c[best].posterior >= sure_share) {
            a.pairs.emplace_back(mark, c[best].photo);
            residuals.push_back(c[best].u + noise.step_us / 2);
            photo_taken[c[best].photo] = true;
            mark_settled[mark] = true;
        } else if (1 - paired < sure_share) {
            undecided_mark u{mark, {}};
            for (std::size_t k = e; k < end; ++k)
                if (c[k].posterior >= named_share) {
                    u.photos.push_back(c[k].photo);
                    photo_taken[c[k].photo] = true;
                }
            a.undecided.push_back(std::move(u));
            mark_settled[mark] = true;
        }
        e = end;
    }
    for (std::size_t m = 0; m < f.in.marks.size(); ++m)
        if (!mark_settled[m]) a.marks_without_photo.push_back(m);
    a.residuals.clear();
    a.largest_residual = 0;
    for (const double r : residuals) {
        a.residuals.push_back(std::llround(r));
        a.largest_residual = std::max<std::int64_t>(a.largest_residual, std::llabs(a.residuals.back()));
    }
    a.rms_us = rms_of(residuals);
    sort_leftovers(f.in, a, photo_taken);
}

// The scatter is measured, not known: whole-second times leave a wide
// range of it open, and a pairing a shot off may fit only at the wide end
// of it. The likeliest few explanations are each weighed over that range
// (the likeliest scatter of the tightest of them to the largest any of
// them allows), every scatter in it taken as likely at first; each is kept
// at the scatter that suits it best, with its room there, and that of the
// likeliest is the noise its pairs are judged by.
pairing_noise weigh_over_scatters(const flight& f, std::vector<weighed>& explanations, const pairing_noise& assumed,
                                  const pairing_noise& noise, stop_request stop) {
    constexpr std::size_t weighed_at_most = 3;
    constexpr int points = 3;
    if (explanations.empty()) return noise;  // nothing to weigh: no clock was found
    const std::size_t count = std::min(explanations.size(), weighed_at_most);
    double low = std::numeric_limits<double>::infinity(), high = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const pairing_noise own = measured_noise(offsets_of(explanations[i]), assumed, stop);
        low = std::min(low, own.likeliest_sigma_us);
        high = std::max(high, own.sigma_us);
    }
    high = std::max(high, low);
    const int steps = high / low < 1.3 ? 1 : points;
    std::vector<pairing_noise> scatters;
    for (int k = 0; k < steps; ++k) {
        const double sigma = steps == 1 ? high : low * std::pow(high / low, static_cast<double>(k) / (steps - 1));
        scatters.push_back(noise_of(sigma, noise.step_us, noise.interval_us, noise.far_share));
    }
    for (std::size_t i = 0; i < count; ++i) {
        weighed& w = explanations[i];
        double all = -std::numeric_limits<double>::infinity(), best = all;
        weighed at_best = w;
        for (std::size_t k = 0; k < scatters.size(); ++k) {
            // At each scatter, the clock where its pairs are likeliest: a
            // sharper scatter can leave the clock fitted at another outside
            // some pairs' steps.
            weighed there;
            there.line = w.line;
            for (int round = 0; round < 2; ++round) {
                there.pairing = pair_along(f.kept_marks, f.in.photos, there.line, scatters[k], stop);
                there.likeliest = likeliest_of(there.pairing);
                there.room_weighed = false;
                weigh_room(there, scatters[k], stop);
                if (round == 1 || std::abs(there.room.peak) < scatters[k].sigma_us / 10) break;
                there.line.offset_us += std::llround(there.room.peak);
            }
            all = log_add(all, there.evidence());
            if (there.evidence() > best) {
                best = there.evidence();
                at_best = std::move(there);
                at_best.suited = k;
            }
        }
        at_best.siblings = std::move(w.siblings);
        w = std::move(at_best);
        w.over_scatters = all - std::log(static_cast<double>(scatters.size()));
        w.scatters_weighed = true;
    }
    // The rest lie far behind: they stay as weighed.
    std::stable_sort(explanations.begin(), explanations.begin() + static_cast<std::ptrdiff_t>(count),
                     [](const weighed& a, const weighed& b) { return a.evidence() > b.evidence(); });
    return scatters[explanations.front().suited];
}

}  // namespace

std::int64_t median_interval(const std::vector<std::int64_t>& t) {
    if (t.size() < 2) return 0;
    std::vector<std::int64_t> d;
    for (std::size_t i = 1; i < t.size(); ++i) d.push_back(t[i] - t[i - 1]);
    std::nth_element(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(d.size() / 2), d.end());
    return d[d.size() / 2];
}

photo_alignment align_photos(const alignment_input& in, stop_request stop) {
    if (in.marks.empty() || in.photos.empty()) return nothing_paired(in);
    const flight f = flight_of(in);
    const auto step = static_cast<double>(in.step_us);
    const pairing_noise assumed = noise_of(assumed_scatter_us, step, static_cast<double>(f.interval_us));

    // Where the sample points, weighed with the scatter most shutters keep.
    std::vector<weighed> found;
    for (const clock_candidate& seed :
         clock_candidates(f.kept_marks, in.photos, std::llround(-assumed.earliest()), std::llround(assumed.latest()),
                          seeds_at_most, stop))
        found.push_back(weigh_on(f, f.middle_marks, {seed.offset_us, 0, f.reference_us}, assumed, stop));
    keep_distinct(f, found, assumed, false);
    if (found.empty()) return nothing_paired(in);

    // The flight's own noise, from the likeliest clock at its likeliest:
    // then every explanation weighed again by it, and the clocks a few
    // shots either side of the likeliest, a regular flight's closest
    // rivals; and once more by the noise of what is then likeliest.
    found.front() = weigh_across_step(f, found.front(), assumed, stop);
    pairing_noise noise = assumed;
    std::vector<weighed> explanations = std::move(found);
    for (int round = 0; round < 2; ++round) {
        // The noise of the tightest of the likeliest few: a pairing a shot
        // off needs a wider scatter to fit, and measured from it every
        // explanation would look alike.
        if (round == 0) {
            noise = measured_noise(offsets_of(explanations.front()), assumed, stop);
            for (std::size_t i = 1; i < explanations.size() && i < 3; ++i)
                if (const pairing_noise other = measured_noise(offsets_of(explanations[i]), assumed, stop);
                    other.sigma_us < noise.sigma_us)
                    noise = other;
        }
        // Round 0 weighs again, by the flight's noise, what was found by the
        // scatter assumed, and the regular flight's rivals; round 1 keeps
        // that and weighs the pairings one shot off of what is now likeliest.
        // Explanations far behind the likeliest stay there; the next best is
        // kept to be named.
        std::vector<clock_line> lines;
        if (round == 0) {
            for (const weighed& w : explanations)
                if (lines.size() < 2 ||
                    (lines.size() < seeds_at_most &&
                     w.pairing.log_odds >= explanations.front().pairing.log_odds - decisive_log_odds - far_behind))
                    lines.push_back(w.line);
            if (f.interval_us > 0)
                for (int k = -shots_either_side; k <= shots_either_side; ++k) {
                    clock_line shifted = explanations.front().line;
                    shifted.offset_us += k * f.interval_us;
                    if (k != 0) lines.push_back(shifted);
                }
            for (const clock_line& peak : rival_peaks(f, explanations.front().line, noise, stop)) lines.push_back(peak);
        }
        for (std::size_t i = 0; i < explanations.size() && i < 3; ++i)
            for (const clock_line& shifted : shifted_pairings(f, explanations[i], noise)) lines.push_back(shifted);
        for (const clock_line& shifted : shifted_stretches(f, explanations.front(), noise)) lines.push_back(shifted);
        if (round == 0) explanations.clear();
        // On a long flight each is fitted on its middle stretch first, and
        // only those that come near the likeliest there on the whole flight.
        if (f.middle_marks.size() < f.kept_marks.size()) {
            std::vector<weighed> screened;
            for (const clock_line& line : lines) screened.push_back(weigh_on(f, f.middle_marks, line, noise, stop));
            keep_distinct(f, screened, noise, false);
            lines.clear();
            for (const weighed& w : screened)
                if (lines.size() < 2 ||
                    w.pairing.log_odds >= screened.front().pairing.log_odds - decisive_log_odds - far_behind)
                    lines.push_back(w.line);
        }
        for (const clock_line& line : lines) explanations.push_back(weigh(f, line, noise, stop));
        keep_distinct(f, explanations, noise, false);
        if (explanations.empty()) return nothing_paired(in);
        if (round == 0) continue;
        // Every explanation within reach, the one taken and its rivals
        // alike, at its likeliest clock: a rival weighed short would make
        // the check surer than the flight allows.
        const double reach = explanations.front().pairing.log_odds - decisive_log_odds - far_behind;
        for (std::size_t i = 0; i < explanations.size() && explanations[i].pairing.log_odds >= reach; ++i) {
            weighed across = weigh_across_step(f, explanations[i], noise, stop);
            const bool another = std::any_of(explanations.begin(), explanations.begin() + static_cast<std::ptrdiff_t>(i),
                                             [&](const weighed& w) { return same_explanation(f, w, across, noise); });
            if (!another) {
                across.siblings = std::move(explanations[i].siblings);
                explanations[i] = std::move(across);
            }
        }
        keep_distinct(f, explanations, noise, false);
    }
    // The likeliest few weighed over the scatters the flight leaves open.
    noise = weigh_over_scatters(f, explanations, assumed, noise, stop);
    if (explanations.empty()) return nothing_paired(in);

    photo_alignment a;
    a.shot_interval = median_interval(in.marks);
    a.step_us = in.step_us;
    a.scatter_us = noise.sigma_us;
    const weighed& taken = explanations.front();
    a.clock = taken.line;
    a.clock_offset = taken.line.offset_us;
    if (explanations.size() > 1) a.runner_up = other_than(taken, explanations[1], noise);
    // Against photos that belong to no mark at all: then every mark lacks
    // its photo; and any clock within a day was as likely at first.
    const double against_none = taken.evidence() + static_cast<double>(f.kept.size()) * fault_log -
                                std::log(2.0 * static_cast<double>(farthest_clock_us));
    if (against_none < decisive_log_odds) {
        photo_alignment none = nothing_paired(in);
        none.runner_up = a.runner_up;
        return none;
    }
    if (a.runner_up && a.runner_up->log_odds < decisive_log_odds) {
        a.clock_undecided = true;
        for (std::size_t m = 0; m < in.marks.size(); ++m) a.marks_without_photo.push_back(m);
        // Nothing is paired, so every photo of the flight is one without a mark.
        sort_leftovers(in, a, std::vector<bool>(in.photos.size()));
        return a;
    }
    a.aligned = true;
    weighed& front = explanations.front();
    for (const clock_line& room : nearby_rooms(f, front, noise, stop))
        if (std::abs(room.at(f.reference_us) - front.line.at(f.reference_us)) >= noise.sigma_us / 4)
            front.siblings.push_back(room);
    take_pairs(f, pairs_over_the_room(f, front, noise, stop), noise, a);
    return a;
}

void settle_alignment(const alignment_input& in, photo_alignment& a, stop_request stop) {
    a.aligned = true;
    a.step_us = in.step_us;
    if (a.shot_interval == 0) a.shot_interval = median_interval(in.marks);
    if (in.marks.empty()) return;
    const flight f = flight_of(in);
    const auto step = static_cast<double>(in.step_us);
    std::vector<std::pair<std::int64_t, std::int64_t>> mark_photo;
    for (const auto& [m, p] : a.pairs) mark_photo.emplace_back(in.marks[m], in.photos[p]);
    const pairing_noise assumed = noise_of(assumed_scatter_us, step, static_cast<double>(f.interval_us));
    a.clock = fit_line(f, mark_photo, std::vector<double>(mark_photo.size(), 1.0), step, assumed.sigma_us);
    a.clock_offset = a.clock.offset_us;
    std::vector<double> u, residuals;
    for (const auto& [mark, photo] : mark_photo) {
        u.push_back(static_cast<double>(photo - mark) - a.clock.at(mark));
        residuals.push_back(u.back() + step / 2);
    }
    a.scatter_us = measured_noise(u, assumed, stop).sigma_us;
    a.residuals.clear();
    a.largest_residual = 0;
    for (const double r : residuals) {
        a.residuals.push_back(std::llround(r));
        a.largest_residual = std::max<std::int64_t>(a.largest_residual, std::llabs(a.residuals.back()));
    }
    a.rms_us = rms_of(residuals);
    std::vector<bool> mark_paired(in.marks.size()), photo_taken(in.photos.size());
    for (const auto& [m, p] : a.pairs) {
        mark_paired[m] = true;
        photo_taken[p] = true;
    }
    for (const undecided_mark& u_mark : a.undecided) {
        mark_paired[u_mark.mark] = true;
        for (const std::size_t p : u_mark.photos) photo_taken[p] = true;
    }
    a.marks_without_photo.clear();
    for (std::size_t m = 0; m < in.marks.size(); ++m)
        if (!mark_paired[m]) a.marks_without_photo.push_back(m);
    sort_leftovers(in, a, photo_taken);
}

}  // namespace rnxmark
