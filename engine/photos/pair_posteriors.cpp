#include "photos/pair_posteriors.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rnxmark {
namespace {

constexpr double nothing = -std::numeric_limits<double>::infinity();
constexpr std::uint32_t stop_every = 1024;
constexpr std::uint32_t past_every_photo = std::numeric_limits<std::uint32_t>::max();

// The pairings that end (or start) at candidates already weighed, summed:
// those whose photo lies before a point (after it, going backwards). The
// window only moves on, so candidates it has passed are folded into one
// sum and the few inside it are kept apart. The odds are kept as plain
// numbers over a common scale (its log), moved up when a sum outgrows it:
// a sweep adds, and takes one logarithm per candidate.
class pairings_before {
public:
    explicit pairings_before(bool forwards) : forwards_(forwards) {}

    // Candidates whose photo is before `photo` can end a pairing that any
    // later mark continues: fold them.
    void window_starts_at(std::uint32_t photo) {
        std::size_t kept = 0;
        for (const auto& [p, odds] : open_) {
            if (before(p, photo)) passed_ += odds;
            else open_[kept++] = {p, odds};
        }
        open_.resize(kept);
    }
    // The log of the odds of every pairing that can go on to a pair with
    // `photo`, the empty one too.
    double before_photo(std::uint32_t photo) const {
        double sum = odds_of(-scale_) + passed_;
        for (const auto& [p, odds] : open_)
            if (before(p, photo)) sum += odds;
        return std::log(sum) + scale_;
    }
    void add(std::uint32_t photo, double log_odds) {
        if (log_odds - scale_ > rescale_beyond) {
            const double shrink = odds_of(scale_ - log_odds);
            passed_ *= shrink;
            for (auto& entry : open_) entry.second *= shrink;
            scale_ = log_odds;
        }
        open_.emplace_back(photo, odds_of(log_odds - scale_));
    }

private:
    static constexpr double rescale_beyond = 300;
    bool before(std::uint32_t p, std::uint32_t photo) const { return forwards_ ? p < photo : p > photo; }

    bool forwards_;
    double scale_ = 0;
    double passed_ = 0;
    std::vector<std::pair<std::uint32_t, double>> open_;
};

}  // namespace

double log_add(double a, double b) {
    if (a == nothing) return b;
    if (b == nothing) return a;
    return std::max(a, b) + std::log1p(odds_of(-std::abs(a - b)));
}

line_pairing pair_along(const std::vector<std::int64_t>& marks, const std::vector<std::int64_t>& photos,
                        const clock_line& clock, const pairing_noise& noise, stop_request stop) {
    line_pairing result;
    // A check sweeps a flight many times: its working rows are kept from one
    // sweep to the next rather than taken from the system anew each time.
    thread_local std::vector<std::uint32_t> start;  // the candidates of mark i: [start[i], start[i + 1])
    thread_local std::vector<double> ending, starting;
    start.assign(marks.size() + 1, 0);
    result.candidates.reserve(marks.size() + marks.size() / 2);
    std::size_t low = 0;
    for (std::uint32_t i = 0; i < marks.size(); ++i) {
        if (i % stop_every == 0) stop.check();
        const double at = static_cast<double>(marks[i]) + clock.at(marks[i]);
        while (low < photos.size() && static_cast<double>(photos[low]) < at + noise.earliest()) ++low;
        start[i] = static_cast<std::uint32_t>(result.candidates.size());
        for (std::size_t p = low; p < photos.size() && static_cast<double>(photos[p]) <= at + noise.latest(); ++p) {
            const double u = static_cast<double>(photos[p]) - at;
            result.candidates.push_back({i, static_cast<std::uint32_t>(p), static_cast<float>(u),
                                         static_cast<float>(noise.pair_weight(u)), 0});
        }
    }
    start[marks.size()] = static_cast<std::uint32_t>(result.candidates.size());
    std::vector<pair_candidate>& c = result.candidates;

    // Forwards: the odds of the pairings whose last pair is each candidate.
    ending.assign(c.size(), 0);
    starting.assign(c.size(), 0);
    pairings_before forwards(true);
    for (std::uint32_t i = 0; i < marks.size(); ++i) {
        if (i % stop_every == 0) stop.check();
        if (start[i] == start[i + 1]) continue;
        forwards.window_starts_at(c[start[i]].photo);
        for (std::uint32_t e = start[i]; e < start[i + 1]; ++e) ending[e] = c[e].weight + forwards.before_photo(c[e].photo);
        for (std::uint32_t e = start[i]; e < start[i + 1]; ++e) forwards.add(c[e].photo, ending[e]);
    }
    // Backwards: those whose first pair it is.
    pairings_before backwards(false);
    for (std::uint32_t i = static_cast<std::uint32_t>(marks.size()); i-- > 0;) {
        if (i % stop_every == 0) stop.check();
        if (start[i] == start[i + 1]) continue;
        backwards.window_starts_at(c[start[i + 1] - 1].photo);
        for (std::uint32_t e = start[i]; e < start[i + 1]; ++e)
            starting[e] = c[e].weight + backwards.before_photo(c[e].photo);
        for (std::uint32_t e = start[i]; e < start[i + 1]; ++e) backwards.add(c[e].photo, starting[e]);
    }
    // Every pairing has a last pair, or none: all of them, the empty one too.
    forwards.window_starts_at(past_every_photo);
    const double all = forwards.before_photo(past_every_photo);
    result.log_odds = all;
    for (std::size_t e = 0; e < c.size(); ++e)
        c[e].posterior = static_cast<float>(odds_of(ending[e] + starting[e] - c[e].weight - all));
    return result;
}

double pairing_log_odds(const std::vector<std::int64_t>& marks, const std::vector<std::int64_t>& photos,
                        const clock_line& clock, const pairing_noise& noise, stop_request stop) {
    pairings_before forwards(true);
    std::vector<std::pair<std::uint32_t, double>> here;  // a mark's candidates: photo, weight and then odds
    std::size_t low = 0;
    for (std::uint32_t i = 0; i < marks.size(); ++i) {
        if (i % stop_every == 0) stop.check();
        const double at = static_cast<double>(marks[i]) + clock.at(marks[i]);
        while (low < photos.size() && static_cast<double>(photos[low]) < at + noise.earliest()) ++low;
        here.clear();
        for (std::size_t p = low; p < photos.size() && static_cast<double>(photos[p]) <= at + noise.latest(); ++p)
            here.emplace_back(static_cast<std::uint32_t>(p), noise.pair_weight(static_cast<double>(photos[p]) - at));
        if (here.empty()) continue;
        forwards.window_starts_at(here.front().first);
        for (auto& [photo, odds] : here) odds += forwards.before_photo(photo);
        for (const auto& [photo, odds] : here) forwards.add(photo, odds);
    }
    forwards.window_starts_at(past_every_photo);
    return forwards.before_photo(past_every_photo);
}

}  // namespace rnxmark
