#include "photos/photo_alignment.h"

#include <algorithm>
#include <cmath>

namespace rnxmark {
namespace {

constexpr std::int64_t bin_us = 50'000;
// Camera clocks are set to some time zone's time, give or take minutes: an
// offset of more than a day is not looked for, which bounds the counts'
// room and the pairs counted on cards that span weeks.
constexpr std::int64_t farthest_clock_us = 24LL * 3600 * 1'000'000;

// Rounded down, also below zero (b > 0).
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - (a % b < 0 ? 1 : 0); }

// The offsets tried in full: the best few windows of the counts. Regular
// shots give strong windows a shot interval apart; the full pass tells them
// apart by the turns and gaps.
constexpr std::size_t candidates_tried = 8;

struct bin_count {
    std::int64_t bin;
    std::uint32_t count;
};

// How many (photo, mark) pairs differ by each bin's amount, for the bins
// that have any, in ascending order; bin b holds differences from b * bin_us
// on, counted up to 65535 (more tells nothing more).
std::vector<bin_count> difference_counts(const alignment_input& in) {
    const std::int64_t least = std::max(in.photos.front() - in.marks.back(), -farthest_clock_us);
    const std::int64_t most = std::min(in.photos.back() - in.marks.front(), farthest_clock_us);
    std::vector<bin_count> counts;
    if (least > most) return counts;
    const std::int64_t first_bin = floor_div(least, bin_us);
    std::vector<std::uint16_t> bins(static_cast<std::size_t>((most - first_bin * bin_us) / bin_us + 1));
    // Differences from the first bin's start are never negative: a plain
    // division by the constant, the inner loop's only cost besides the count.
    const std::int64_t base = first_bin * bin_us;
    for (const std::int64_t p : in.photos) {
        // The marks whose difference to p lies in [least, most].
        auto m = std::lower_bound(in.marks.begin(), in.marks.end(), p - most);
        for (; m != in.marks.end() && p - *m >= least; ++m) {
            std::uint16_t& count = bins[static_cast<std::uint64_t>(p - *m - base) / static_cast<std::uint64_t>(bin_us)];
            if (count != UINT16_MAX) ++count;
        }
    }
    for (std::size_t b = 0; b < bins.size(); ++b)
        if (bins[b]) counts.push_back({static_cast<std::int64_t>(b) + first_bin, bins[b]});
    return counts;
}

struct window {
    std::int64_t first_bin;
    std::uint64_t count;
};

// The windows of `width` bins with the most pairs, none overlapping another.
std::vector<window> best_windows(const std::vector<bin_count>& counts, std::int64_t width) {
    std::vector<window> windows;
    std::uint64_t sum = 0;
    std::size_t end = 0;
    for (std::size_t begin = 0; begin < counts.size(); ++begin) {
        if (begin > 0) sum -= counts[begin - 1].count;
        while (end < counts.size() && counts[end].bin < counts[begin].bin + width) sum += counts[end++].count;
        windows.push_back({counts[begin].bin, sum});
    }
    std::stable_sort(windows.begin(), windows.end(), [](const window& a, const window& b) { return a.count > b.count; });
    std::vector<window> best;
    for (const window& w : windows) {
        if (best.size() == candidates_tried) break;
        if (std::none_of(best.begin(), best.end(),
                         [&](const window& b) { return std::abs(b.first_bin - w.first_bin) < width; }))
            best.push_back(w);
    }
    return best;
}

// Each mark in time order takes the first photo not taken yet whose
// difference lies in [low, high]: of two marks closer than the photos'
// resolution the first takes the photo, as PPK software keeps the first event.
photo_alignment pair_up(const alignment_input& in, std::int64_t low, std::int64_t high) {
    photo_alignment a;
    std::size_t next = 0;
    for (std::size_t m = 0; m < in.marks.size(); ++m) {
        while (next < in.photos.size() && in.photos[next] - in.marks[m] < low) ++next;
        if (next < in.photos.size() && in.photos[next] - in.marks[m] <= high) a.pairs.emplace_back(m, next++);
    }
    return a;
}

std::int64_t spread(const alignment_input& in, const photo_alignment& a) {
    if (a.pairs.empty()) return 0;
    std::int64_t least = INT64_MAX, most = INT64_MIN;
    for (const auto& [m, p] : a.pairs) {
        least = std::min(least, in.photos[p] - in.marks[m]);
        most = std::max(most, in.photos[p] - in.marks[m]);
    }
    return most - least;
}

std::int64_t median_interval(const std::vector<std::int64_t>& t) {
    if (t.size() < 2) return 0;
    std::vector<std::int64_t> d;
    for (std::size_t i = 1; i < t.size(); ++i) d.push_back(t[i] - t[i - 1]);
    std::nth_element(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(d.size() / 2), d.end());
    return d[d.size() / 2];
}

}  // namespace

photo_alignment align_photos(const alignment_input& in) {
    photo_alignment best;
    if (in.marks.empty() || in.photos.empty()) {
        for (std::size_t m = 0; m < in.marks.size(); ++m) best.marks_without_photo.push_back(m);
        for (std::size_t p = 0; p < in.photos.size(); ++p) best.photos_outside.push_back(p);
        return best;
    }
    const std::int64_t resolution = photo_resolution_us(in);
    const std::int64_t width = (resolution + 2 * alignment_jitter_us) / bin_us + 1;
    bool found = false;
    for (const window& w : best_windows(difference_counts(in), width)) {
        // One bin more on either side for the pairs at a window's edges.
        photo_alignment a = pair_up(in, (w.first_bin - 1) * bin_us, (w.first_bin + width + 1) * bin_us);
        if (!found || a.pairs.size() > best.pairs.size() ||
            (a.pairs.size() == best.pairs.size() && spread(in, a) < spread(in, best))) {
            best = std::move(a);
            found = true;
        }
    }
    // Too few pairs to be more than chance: nothing is paired.
    if (best.pairs.size() < fewest_pairs(in.marks.size())) {
        photo_alignment none;
        for (std::size_t m = 0; m < in.marks.size(); ++m) none.marks_without_photo.push_back(m);
        for (std::size_t p = 0; p < in.photos.size(); ++p) none.photos_outside.push_back(p);
        return none;
    }
    settle_alignment(in, best);
    return best;
}

std::size_t fewest_pairs(std::size_t marks) { return std::max<std::size_t>(3, marks / 4); }

std::int64_t photo_resolution_us(const alignment_input& in) {
    // A truncated time is up to a second early.
    return in.whole_seconds ? 1'000'000 : 0;
}

void settle_alignment(const alignment_input& in, photo_alignment& best) {
    const std::int64_t resolution = photo_resolution_us(in);
    best.aligned = true;
    double sum = 0;
    for (const auto& [m, p] : best.pairs) sum += static_cast<double>(in.photos[p] - in.marks[m]);
    // Truncated times are half a second early on average.
    best.clock_offset = std::llround(sum / static_cast<double>(best.pairs.size())) + resolution / 2;
    for (const auto& [m, p] : best.pairs)
        best.largest_residual = std::max(best.largest_residual,
                                         std::abs(in.photos[p] + resolution / 2 - in.marks[m] - best.clock_offset));
    std::vector<bool> mark_paired(in.marks.size()), photo_paired(in.photos.size());
    for (const auto& [m, p] : best.pairs) {
        mark_paired[m] = true;
        photo_paired[p] = true;
    }
    best.marks_without_photo.clear();
    for (std::size_t m = 0; m < in.marks.size(); ++m)
        if (!mark_paired[m]) best.marks_without_photo.push_back(m);
    // Photos more than a few shot intervals before the first mark or after
    // the last belong to another flight.
    const std::int64_t margin = 3 * std::max<std::int64_t>(median_interval(in.marks), 1'000'000);
    best.photos_without_mark.clear();
    best.photos_outside.clear();
    for (std::size_t p = 0; p < in.photos.size(); ++p) {
        if (photo_paired[p]) continue;
        const std::int64_t gps = in.photos[p] - best.clock_offset;
        const bool outside = gps < in.marks.front() - margin || gps > in.marks.back() + margin;
        (outside ? best.photos_outside : best.photos_without_mark).push_back(p);
    }
}

}  // namespace rnxmark
