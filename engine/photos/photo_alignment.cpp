#include "photos/photo_alignment.h"

#include <algorithm>
#include <cmath>

namespace rnxmark {
namespace {

// The clocks tried lie this far apart: well inside the jitter that pairs
// take on either side, so that the clock of a pairing is never stepped over.
constexpr std::int64_t step_us = 50'000;
// Camera clocks are set to some time zone's time, give or take minutes: an
// offset of more than a day is not looked for, which bounds the room of the
// counts and the pairs counted on cards that span weeks.
constexpr std::int64_t farthest_clock_us = 24LL * 3600 * 1'000'000;
// Once no clock left can pair as many as the best, so many more are tried
// for the runner-up that the log names; it decides nothing.
constexpr std::size_t runner_up_tries = 64;

std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - (a % b < 0 ? 1 : 0); }

// The best pairings through a pair are counted modulo two primes: a pair
// that all of them go through is the one every best pairing has.
struct ways {
    std::uint64_t a = 0, b = 0;
    bool operator==(const ways&) const = default;
};
constexpr std::uint64_t prime_a = 2'147'483'647, prime_b = 2'147'483'629;
ways plus(ways x, ways y) { return {(x.a + y.a) % prime_a, (x.b + y.b) % prime_b}; }
ways times(ways x, ways y) { return {x.a * y.a % prime_a, x.b * y.b % prime_b}; }

// The longest chains of pairs ending (or starting) somewhere, and how many
// there are of that length.
struct chain {
    std::uint32_t length = 0;
    ways count{};
};

chain longer(const chain& x, const chain& y) {
    if (x.length != y.length) return x.length > y.length ? x : y;
    return {x.length, plus(x.count, y.count)};
}

chain extended(const chain& before) { return {before.length + 1, before.length == 0 ? ways{1, 1} : before.count}; }

// The longest chain among photos below an index, as pairs are put in.
class chains_below {
public:
    explicit chains_below(std::size_t photos) : tree_(photos + 1) {}
    void put(std::size_t photo, const chain& c) {
        for (std::size_t i = photo + 1; i < tree_.size(); i += i & (~i + 1)) tree_[i] = longer(tree_[i], c);
    }
    chain below(std::size_t photo) const {
        chain c;
        for (std::size_t i = photo; i > 0; i -= i & (~i + 1)) c = longer(c, tree_[i]);
        return c;
    }

private:
    std::vector<chain> tree_;
};

constexpr std::int32_t none = -1;

// The best pairings at one clock: how many pairs they have, and per mark the
// photo every one of them gives it, and the first and last photo any gives.
struct pairing_at {
    std::int64_t clock = 0;
    std::size_t pairs = 0;
    std::vector<std::int32_t> sure, first, last;
    std::int64_t room = 0;  // us of camera clock that fits every pair
};

struct flight {
    const alignment_input& in;
    std::vector<std::size_t> kept;  // the marks that may take a photo: no double triggers
    std::int64_t resolution;
};

// Marks with the photos they may take at `clock`: a photo taken (as the
// camera's clock says, truncated or not) from `resolution` before the mark
// to the jitter after it.
pairing_at pair_at(const flight& f, std::int64_t clock) {
    const std::vector<std::int64_t>& photos = f.in.photos;
    const std::size_t marks = f.kept.size();
    std::vector<std::uint32_t> start(marks + 1);  // the candidates of mark i: [start[i], start[i + 1])
    std::vector<std::uint32_t> photo_of;
    std::size_t low = 0, high = 0;
    for (std::size_t i = 0; i < marks; ++i) {
        const std::int64_t at = f.in.marks[f.kept[i]] + clock;
        while (low < photos.size() && photos[low] < at - f.resolution - alignment_jitter_us) ++low;
        high = std::max(high, low);
        while (high < photos.size() && photos[high] <= at + alignment_jitter_us) ++high;
        start[i] = static_cast<std::uint32_t>(photo_of.size());
        for (std::size_t p = low; p < high; ++p) photo_of.push_back(static_cast<std::uint32_t>(p));
    }
    start[marks] = static_cast<std::uint32_t>(photo_of.size());

    // Chains strictly ascending in marks and photos: those ending at each
    // candidate, then those starting there.
    std::vector<chain> ending(photo_of.size()), starting(photo_of.size());
    chains_below forward(photos.size());
    for (std::size_t i = 0; i < marks; ++i) {
        for (std::size_t e = start[i]; e < start[i + 1]; ++e) ending[e] = extended(forward.below(photo_of[e]));
        for (std::size_t e = start[i]; e < start[i + 1]; ++e) forward.put(photo_of[e], ending[e]);
    }
    chains_below backward(photos.size());
    const std::size_t last_photo = photos.size() - 1;
    for (std::size_t i = marks; i-- > 0;) {
        for (std::size_t e = start[i]; e < start[i + 1]; ++e)
            starting[e] = extended(backward.below(last_photo - photo_of[e]));
        for (std::size_t e = start[i]; e < start[i + 1]; ++e) backward.put(last_photo - photo_of[e], starting[e]);
    }

    pairing_at result;
    result.clock = clock;
    chain best;
    for (const chain& c : ending) best = longer(best, c);
    result.pairs = best.length;
    result.sure.assign(marks, none);
    result.first.assign(marks, none);
    result.last.assign(marks, none);
    if (best.length == 0) return result;
    for (std::size_t i = 0; i < marks; ++i) {
        for (std::size_t e = start[i]; e < start[i + 1]; ++e) {
            if (ending[e].length + starting[e].length - 1 != best.length) continue;
            const auto p = static_cast<std::int32_t>(photo_of[e]);
            if (result.first[i] == none) result.first[i] = p;
            result.last[i] = p;
            if (times(ending[e].count, starting[e].count) == best.count) result.sure[i] = p;
        }
    }
    return result;
}

// Two pairings are one explanation of the flight when most marks take the
// same first photo in both.
bool same_explanation(const pairing_at& x, const pairing_at& y) {
    std::size_t shared = 0;
    for (std::size_t i = 0; i < x.first.size(); ++i)
        if (x.first[i] != none && x.first[i] == y.first[i]) ++shared;
    return 2 * shared > std::min(x.pairs, y.pairs);
}

// A pairing as good as the explanation's best at another clock: only what
// both are sure of stays sure.
void merge_into(pairing_at& kept, const pairing_at& other) {
    for (std::size_t i = 0; i < kept.sure.size(); ++i) {
        if (kept.sure[i] != other.sure[i]) kept.sure[i] = none;
        if (other.first[i] == none) continue;
        kept.first[i] = kept.first[i] == none ? other.first[i] : std::min(kept.first[i], other.first[i]);
        kept.last[i] = std::max(kept.last[i], other.last[i]);
    }
}

// Of two pairings with as many pairs, one that fits ten times as much
// camera clock as the other is taken: the other needs its photos' times to
// fall just so.
constexpr std::int64_t fits_more = 10;

void add_explanation(std::vector<pairing_at>& explanations, pairing_at found) {
    for (pairing_at& known : explanations) {
        if (!same_explanation(known, found)) continue;
        if (found.pairs > known.pairs) known = std::move(found);
        else if (found.pairs == known.pairs) merge_into(known, found);
        return;
    }
    explanations.push_back(std::move(found));
}

// For each clock tried (step_us apart from `first_step` on), how many marks
// have a photo to take there: no pairing at that clock has more pairs.
std::vector<std::int32_t> marks_with_a_photo(const flight& f, std::int64_t first_step, std::size_t steps) {
    std::vector<std::int32_t> change(steps + 1);
    const std::int64_t base = first_step * step_us;
    const std::int64_t last = static_cast<std::int64_t>(steps) - 1;
    const std::vector<std::int64_t>& photos = f.in.photos;
    for (const std::size_t m : f.kept) {
        const std::int64_t mark = f.in.marks[m];
        // The clocks at which photo p is there for the mark: from its
        // difference less the jitter to it plus the resolution and jitter;
        // overlapping ones are one run.
        std::int64_t run_low = -1, run_high = -2;
        auto p = std::lower_bound(photos.begin(), photos.end(), mark + base - alignment_jitter_us);
        for (; p != photos.end(); ++p) {
            const std::int64_t low_off = *p - mark - alignment_jitter_us - base;
            if (low_off > last * step_us) break;
            const std::int64_t high_off = *p - mark + f.resolution + alignment_jitter_us - base;
            const std::int64_t low = low_off <= 0 ? 0 : (low_off + step_us - 1) / step_us;
            const std::int64_t high = std::min(high_off / step_us, last);
            if (high < low) continue;
            if (low > run_high + 1) {
                if (run_high >= run_low && run_low >= 0) {
                    ++change[static_cast<std::size_t>(run_low)];
                    --change[static_cast<std::size_t>(run_high + 1)];
                }
                run_low = low;
            }
            run_high = std::max(run_high, high);
        }
        if (run_high >= run_low && run_low >= 0) {
            ++change[static_cast<std::size_t>(run_low)];
            --change[static_cast<std::size_t>(run_high + 1)];
        }
    }
    std::int32_t count = 0;
    for (std::int32_t& c : change) c = count += c;
    change.pop_back();
    return change;
}

std::int64_t median_interval(const std::vector<std::int64_t>& t) {
    if (t.size() < 2) return 0;
    std::vector<std::int64_t> d;
    for (std::size_t i = 1; i < t.size(); ++i) d.push_back(t[i] - t[i - 1]);
    std::nth_element(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(d.size() / 2), d.end());
    return d[d.size() / 2];
}

// The clock that pairs put the photos' times on their marks with: for
// truncated times the middle of the clocks that fit every pair, when some
// do, else the mean difference and half the resolution.
std::int64_t clock_of(const alignment_input& in, const std::vector<std::pair<std::size_t, std::size_t>>& pairs) {
    if (pairs.empty()) return 0;
    const std::int64_t resolution = photo_resolution_us(in);
    std::int64_t least = INT64_MAX, most = INT64_MIN;
    double sum = 0;
    for (const auto& [m, p] : pairs) {
        const std::int64_t d = in.photos[p] - in.marks[m];
        least = std::min(least, d);
        most = std::max(most, d);
        sum += static_cast<double>(d);
    }
    if (resolution > 0 && most <= least + resolution) return least + (most - least + resolution) / 2;
    return std::llround(sum / static_cast<double>(pairs.size())) + resolution / 2;
}

// How much camera clock fits every pair of a pairing: from the latest
// difference to the earliest one plus the resolution, and the jitter that
// shutters truly have on either side; at least that jitter.
std::int64_t clock_room(const alignment_input& in, const std::vector<std::pair<std::size_t, std::size_t>>& pairs) {
    // No sure pair narrows the clock more than one pair would.
    if (pairs.empty()) return photo_resolution_us(in) + 2 * shutter_jitter_us;
    std::int64_t least = INT64_MAX, most = INT64_MIN;
    for (const auto& [m, p] : pairs) {
        least = std::min(least, in.photos[p] - in.marks[m]);
        most = std::max(most, in.photos[p] - in.marks[m]);
    }
    return std::max(least + photo_resolution_us(in) + 2 * shutter_jitter_us - most, shutter_jitter_us);
}

std::vector<std::pair<std::size_t, std::size_t>> pairs_of(const flight& f, const std::vector<std::int32_t>& photo) {
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t i = 0; i < photo.size(); ++i)
        if (photo[i] != none) pairs.emplace_back(f.kept[i], static_cast<std::size_t>(photo[i]));
    return pairs;
}

// The photos before the first mark, after the last, and leftovers of the
// flight apart, for the clock found.
void sort_leftovers(const alignment_input& in, photo_alignment& a) {
    std::vector<bool> mark_paired(in.marks.size()), photo_paired(in.photos.size());
    for (const auto& [m, p] : a.pairs) {
        mark_paired[m] = true;
        photo_paired[p] = true;
    }
    for (const undecided_mark& u : a.undecided) {
        mark_paired[u.mark] = true;
        for (const std::size_t p : u.photos) photo_paired[p] = true;
    }
    a.marks_without_photo.clear();
    for (std::size_t m = 0; m < in.marks.size(); ++m)
        if (!mark_paired[m]) a.marks_without_photo.push_back(m);
    // Photos more than a few shot intervals before the first mark or after
    // the last belong to another flight.
    const std::int64_t margin = 3 * std::max<std::int64_t>(median_interval(in.marks), 1'000'000);
    a.photos_without_mark.clear();
    a.photos_outside.clear();
    for (std::size_t p = 0; p < in.photos.size(); ++p) {
        if (photo_paired[p]) continue;
        const std::int64_t gps = in.photos[p] - a.clock_offset;
        const bool outside = in.marks.empty() || gps < in.marks.front() - margin || gps > in.marks.back() + margin;
        (outside ? a.photos_outside : a.photos_without_mark).push_back(p);
    }
}

photo_alignment nothing_paired(const alignment_input& in) {
    photo_alignment none_paired;
    for (std::size_t m = 0; m < in.marks.size(); ++m) none_paired.marks_without_photo.push_back(m);
    for (std::size_t p = 0; p < in.photos.size(); ++p) none_paired.photos_outside.push_back(p);
    none_paired.shot_interval = median_interval(in.marks);
    return none_paired;
}

// The marks that may take a photo: each but those closer than the jitter
// after the last one kept.
std::vector<std::size_t> marks_kept(const std::vector<std::int64_t>& marks) {
    std::vector<std::size_t> kept;
    for (std::size_t m = 0; m < marks.size(); ++m)
        if (kept.empty() || marks[m] - marks[kept.back()] >= alignment_jitter_us) kept.push_back(m);
    return kept;
}

}  // namespace

photo_alignment align_photos(const alignment_input& in) {
    if (in.marks.empty() || in.photos.empty()) return nothing_paired(in);
    const flight f{in, marks_kept(in.marks), photo_resolution_us(in)};
    const std::size_t fewest = fewest_pairs(in.marks.size());

    // The clocks at which any photo is within reach of any mark, within a day.
    const std::int64_t least = std::max(in.photos.front() - in.marks.back() - alignment_jitter_us, -farthest_clock_us);
    const std::int64_t most =
        std::min(in.photos.back() - in.marks.front() + f.resolution + alignment_jitter_us, farthest_clock_us);
    if (least > most) return nothing_paired(in);
    const std::int64_t first_step = floor_div(least, step_us);
    const auto steps = static_cast<std::size_t>(floor_div(most, step_us) - first_step + 1);
    const std::vector<std::int32_t> reach = marks_with_a_photo(f, first_step, steps);

    // The clocks in the order of how many pairs they could have at most.
    std::vector<std::uint32_t> order;
    for (std::size_t s = 0; s < steps; ++s)
        if (static_cast<std::size_t>(reach[s]) >= fewest) order.push_back(static_cast<std::uint32_t>(s));
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return reach[a] > reach[b]; });

    std::vector<pairing_at> explanations;
    std::size_t best = 0, second = 0, tries_after = 0;
    for (const std::uint32_t s : order) {
        const auto could = static_cast<std::size_t>(reach[s]);
        // Every clock that could pair as many as the best is tried: a tie
        // must not go unseen.
        if (could < best) {
            if (could <= second || tries_after++ == runner_up_tries) break;
        }
        pairing_at found = pair_at(f, (first_step + static_cast<std::int64_t>(s)) * step_us);
        if (found.pairs < fewest) continue;
        add_explanation(explanations, std::move(found));
        best = second = 0;
        for (const pairing_at& e : explanations) {
            if (e.pairs > best) {
                second = best;
                best = e.pairs;
            } else if (e.pairs > second) {
                second = e.pairs;
            }
        }
    }
    if (explanations.empty()) return nothing_paired(in);
    for (pairing_at& e : explanations) e.room = clock_room(in, pairs_of(f, e.sure));
    std::stable_sort(explanations.begin(), explanations.end(), [](const pairing_at& a, const pairing_at& b) {
        return a.pairs != b.pairs ? a.pairs > b.pairs : a.room > b.room;
    });

    photo_alignment a;
    a.shot_interval = median_interval(in.marks);
    const pairing_at& taken = explanations.front();
    if (explanations.size() > 1) {
        const pairing_at& other = explanations[1];
        a.runner_up = other_clock{clock_of(in, pairs_of(f, other.first)), other.pairs, taken.pairs - other.pairs,
                                  other.room, taken.room};
    }
    if (a.runner_up && a.runner_up->pairs == taken.pairs && taken.room < fits_more * a.runner_up->room) {
        a.clock_undecided = true;
        a.clock_offset = clock_of(in, pairs_of(f, taken.first));
        sort_leftovers(in, a);
        // Nothing is paired, so every photo of the flight is one without a mark.
        return a;
    }
    a.pairs = pairs_of(f, taken.sure);
    std::vector<bool> sure_photo(in.photos.size());
    for (const auto& pair : a.pairs) sure_photo[pair.second] = true;
    for (std::size_t i = 0; i < taken.first.size(); ++i) {
        if (taken.sure[i] != none || taken.first[i] == none) continue;
        undecided_mark u{f.kept[i], {}};
        for (auto p = static_cast<std::size_t>(taken.first[i]); p <= static_cast<std::size_t>(taken.last[i]); ++p)
            if (!sure_photo[p]) u.photos.push_back(p);
        a.undecided.push_back(std::move(u));
    }
    if (a.pairs.size() < fewest) {
        // Too few marks are sure of their photo to go by.
        photo_alignment nothing = nothing_paired(in);
        nothing.runner_up = a.runner_up;
        return nothing;
    }
    settle_alignment(in, a);
    return a;
}

std::size_t fewest_pairs(std::size_t marks) { return std::max<std::size_t>(3, marks / 4); }

std::int64_t photo_resolution_us(bool whole_seconds) {
    // A truncated time is up to a second early.
    return whole_seconds ? 1'000'000 : 0;
}

std::int64_t photo_resolution_us(const alignment_input& in) { return photo_resolution_us(in.whole_seconds); }

void settle_alignment(const alignment_input& in, photo_alignment& a) {
    const std::int64_t resolution = photo_resolution_us(in);
    a.aligned = true;
    if (a.shot_interval == 0) a.shot_interval = median_interval(in.marks);
    a.clock_offset = clock_of(in, a.pairs);
    a.residuals.clear();
    a.largest_residual = 0;
    for (const auto& [m, p] : a.pairs) {
        a.residuals.push_back(in.photos[p] + resolution / 2 - in.marks[m] - a.clock_offset);
        a.largest_residual = std::max(a.largest_residual, std::abs(a.residuals.back()));
    }
    sort_leftovers(in, a);
}

}  // namespace rnxmark
