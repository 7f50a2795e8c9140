/*
 * Votes for camera clock offsets: each sampled mark adds one to the bins of offsets that put a
 * photo within its reach, and the peaks of the counts are returned. The votes are first noted as
 * rises and falls at the ends of each run of bins, then summed once into counts. Both inputs must
 * be ascending, as the range of offsets and the search through the photos rely on it.
 */
#include "photos/clock_candidates.h"

#include <algorithm>

namespace rnxmark {
namespace {

// The offsets are counted in bins this wide: well inside the reach of a
// pair, so that no clock is stepped over.
constexpr std::int64_t bin_us = 50'000;
constexpr std::size_t sampled_at_most = 256;

// Plain division would round -1 / 50,000 to 0 and make the bin around zero twice as wide; this
// gives -1. `b` has to be positive.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - (a % b < 0 ? 1 : 0); }

}  // namespace

std::vector<clock_candidate> clock_candidates(const std::vector<std::int64_t>& marks,
                                              const std::vector<std::int64_t>& photos, std::int64_t reach_before,
                                              std::int64_t reach_after, std::size_t most, stop_request stop) {
    if (marks.empty() || photos.empty()) return {};
    std::vector<std::size_t> sample;
    const std::size_t count = std::min(marks.size(), sampled_at_most);
    // Spreads the sample evenly: of 1000 marks it takes 0, 3, 7 and so on up to 996. With 256
    // marks or fewer it takes them all.
    for (std::size_t k = 0; k < count; ++k) sample.push_back(k * marks.size() / count);

    // A photo is within reach of mark m at offsets from p - m - reach_after
    // to p - m + reach_before.
    const std::int64_t least = std::max(photos.front() - marks.back() - reach_after, -farthest_clock_us);
    const std::int64_t greatest = std::min(photos.back() - marks.front() + reach_before, farthest_clock_us);
    if (least > greatest) return {};
    const std::int64_t first_bin = floor_div(least, bin_us);
    const auto bins = static_cast<std::size_t>(floor_div(greatest, bin_us) - first_bin + 1);
    // The extra entry takes the fall of a run that ends in the last bin.
    std::vector<std::int32_t> change(bins + 1);
    for (const std::size_t m : sample) {
        stop.check();
        const std::int64_t mark = marks[m];
        // Runs of bins that overlap are one: a mark counts once per offset.
        std::int64_t run_low = -1, run_high = -2;
        const auto flush = [&] {
            if (run_high >= run_low && run_low >= 0) {
                ++change[static_cast<std::size_t>(run_low)];
                --change[static_cast<std::size_t>(run_high + 1)];
            }
        };
        auto p = std::lower_bound(photos.begin(), photos.end(), mark + least + reach_after);
        for (; p != photos.end(); ++p) {
            const std::int64_t low = std::max(floor_div(*p - mark - reach_after, bin_us) - first_bin, std::int64_t{0});
            const std::int64_t high = std::min(floor_div(*p - mark + reach_before, bin_us) - first_bin,
                                               static_cast<std::int64_t>(bins) - 1);
            // Photos ascend, so the later ones lie past the last bin as well.
            if (low >= static_cast<std::int64_t>(bins)) break;
            if (high < low) continue;
            if (low > run_high + 1) {
                flush();
                run_low = low;
            }
            run_high = std::max(run_high, high);
        }
        flush();
    }
    std::int32_t held = 0;
    for (std::int32_t& c : change) c = held += c;
    change.pop_back();

    // Runs of bins that hold their run's most: each one candidate.
    const auto fewest = static_cast<std::int32_t>(std::max<std::size_t>(3, sample.size() / 4));
    std::vector<clock_candidate> found;
    for (std::size_t b = 0; b < bins;) {
        // A bin lower than its left neighbour is on a falling slope and cannot start a peak.
        if (change[b] < fewest || (b > 0 && change[b - 1] > change[b])) {
            ++b;
            continue;
        }
        std::size_t end = b;
        while (end + 1 < bins && change[end + 1] == change[b]) ++end;
        const bool peak = end + 1 == bins || change[end + 1] < change[b];
        if (peak) {
            // Bins 4 to 6 cover 200,000 to 350,000 us from the first bin's start, and (4 + 6 + 1)
            // * 50,000 / 2 gives their middle, 275,000.
            const std::int64_t middle = static_cast<std::int64_t>(b + end + 1) * bin_us / 2;
            found.push_back({(first_bin * bin_us) + middle, static_cast<std::size_t>(change[b])});
        }
        b = end + 1;
    }
    // Among equal counts the lower offset stays first, which also decides what the cut to `most`
    // drops.
    std::stable_sort(found.begin(), found.end(),
                     [](const clock_candidate& a, const clock_candidate& b) { return a.sampled_marks > b.sampled_marks; });
    if (found.size() > most) found.resize(most);
    return found;
}

}  // namespace rnxmark
