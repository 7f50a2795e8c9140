#include "photos/pairing_noise.h"

#include <algorithm>
#include <limits>

namespace rnxmark {
namespace {

constexpr std::size_t table_points = 2048;

// P(a <= e < b) for e of the normal law with spread sigma, kept accurate in
// either tail.
double normal_between(double a, double b, double sigma) {
    const double x = a / (sigma * std::sqrt(2.0)), y = b / (sigma * std::sqrt(2.0));
    if (x > 0) return 0.5 * (std::erfc(x) - std::erfc(y));
    if (y < 0) return 0.5 * (std::erfc(-y) - std::erfc(-x));
    return 1 - 0.5 * std::erfc(y) - 0.5 * std::erfc(-x);
}

// The share of a pair's step probability that the usual scatter gives, and
// that shots further off give.
double core_of(const pairing_noise& n, double u) { return normal_between(u, u + n.step_us, n.sigma_us); }
double far_of(const pairing_noise& n, double u) { return normal_between(u, u + n.step_us, n.far_sigma_us); }

double exact_pair_log(const pairing_noise& n, double u) {
    // Never below what a photo anywhere in the window has: the far law's
    // tail is no surer than that.
    const double floor = 1e-3 * n.step_us / (2 * n.window_us + n.step_us);
    return std::log(std::max((1 - n.far_share) * core_of(n, u) + n.far_share * far_of(n, u), floor));
}

// The sum of pair_log over the offsets, the clock moved by `shift`.
double log_likelihood(const std::vector<double>& u, const pairing_noise& noise, double shift) {
    double sum = 0;
    for (const double x : u) sum += noise.pair_log(x - shift);
    return sum;
}

// The shift that fits the offsets best, by golden section around where
// their middle puts the middle of the step.
double best_shift(const std::vector<double>& u, const pairing_noise& noise, double around) {
    const double reach = noise.step_us / 2 + 4 * noise.sigma_us;
    double low = around - reach, high = around + reach;
    const double golden = (std::sqrt(5.0) - 1) / 2;
    double a = high - golden * (high - low), b = low + golden * (high - low);
    double fa = log_likelihood(u, noise, a), fb = log_likelihood(u, noise, b);
    // To a fiftieth of the scatter: finer tells the likelihood nothing more.
    const double enough = std::max(noise.sigma_us / 50, 1.0);
    for (int i = 0; i < 60 && high - low > enough; ++i) {
        if (fa < fb) {
            low = a;
            a = b;
            fa = fb;
            b = low + golden * (high - low);
            fb = log_likelihood(u, noise, b);
        } else {
            high = b;
            b = a;
            fb = fa;
            a = high - golden * (high - low);
            fa = log_likelihood(u, noise, a);
        }
    }
    return (low + high) / 2;
}

double middle_shift(std::vector<double> u, const pairing_noise& noise) {
    std::nth_element(u.begin(), u.begin() + static_cast<std::ptrdiff_t>(u.size() / 2), u.end());
    return u[u.size() / 2] + noise.step_us / 2;
}

}  // namespace

double likeliest_shift(const std::vector<double>& u, const pairing_noise& noise) {
    if (u.empty()) return 0;
    // Evenly spread, at most this many pairs tell where the clock fits.
    std::vector<double> sample;
    const std::size_t every = u.size() / 300 + 1;
    for (std::size_t i = 0; i < u.size(); i += every) sample.push_back(u[i]);
    // Where the pairs fit their steps alike over a range of clocks, the
    // clock stays where it was put.
    const double shift = best_shift(sample, noise, middle_shift(sample, noise));
    return log_likelihood(sample, noise, shift) > log_likelihood(sample, noise, 0) + 0.01 ? shift : 0;
}

double pairing_noise::pair_log(double u) const {
    const double low = earliest(), high = latest();
    if (table.size() < 2) return exact_pair_log(*this, std::clamp(u, low, high));
    if (u <= low) return table.front();
    if (u >= high) return table.back();
    const double at = (u - low) / (high - low) * static_cast<double>(table.size() - 1);
    const auto i = static_cast<std::size_t>(at);
    const double share = at - static_cast<double>(i);
    return table[i] + share * (table[std::min(i + 1, table.size() - 1)] - table[i]);
}

namespace {

// A flight's noise as noise_of makes it, without the table: for the many
// trial noises of a measurement, each judged on a few hundred pairs.
pairing_noise untabulated_noise(double sigma_us, double step_us, double interval_us, double far_share) {
    pairing_noise n;
    n.sigma_us = sigma_us;
    n.likeliest_sigma_us = sigma_us;
    n.step_us = step_us;
    n.far_share = far_share;
    n.far_sigma_us = std::clamp(10 * sigma_us, 50'000.0, 100'000.0);
    n.window_us = std::max(10 * sigma_us, 3 * n.far_sigma_us);
    n.interval_us = std::max(interval_us, 1000.0);
    n.background_log = std::log(fault_share * std::min(step_us / n.interval_us, 1.0));
    return n;
}

}  // namespace

namespace {

void tabulate(pairing_noise& n, std::size_t points) {
    n.table.resize(points);
    const double low = n.earliest(), high = n.latest();
    for (std::size_t i = 0; i < points; ++i)
        n.table[i] = exact_pair_log(n, low + (high - low) * static_cast<double>(i) / static_cast<double>(points - 1));
}

// A trial noise of a measurement, tabulated where a short table is fine
// enough for its scatter (a third of it a point); a sharper one is
// computed pair by pair.
pairing_noise trial_noise(double sigma_us, const pairing_noise& like) {
    constexpr std::size_t short_table = 1024;
    pairing_noise n = untabulated_noise(sigma_us, like.step_us, like.interval_us, like.far_share);
    if ((n.latest() - n.earliest()) / (sigma_us / 3) <= static_cast<double>(short_table)) tabulate(n, short_table);
    return n;
}

}  // namespace

pairing_noise noise_of(double sigma_us, double step_us, double interval_us, double far_share) {
    pairing_noise n = untabulated_noise(sigma_us, step_us, interval_us, far_share);
    tabulate(n, table_points);
    return n;
}

pairing_noise measured_noise(const std::vector<double>& u, const pairing_noise& assumed, stop_request stop) {
    if (u.empty()) return assumed;
    // Evenly spread, at most this many pairs tell the scatter.
    std::vector<double> sample;
    const std::size_t every = u.size() / 200 + 1;
    for (std::size_t i = 0; i < u.size(); i += every) sample.push_back(u[i]);
    const double around = middle_shift(sample, assumed);
    // The likelihood of each scatter of a grid from 0.5 ms to 0.5 s, twelve
    // steps a factor of ten, the clock at its likeliest for each; weighed
    // where it is needed: every third first, then about the best.
    constexpr int grid = 36;
    std::vector<double> fits(grid + 1, std::nan("")), shifts(grid + 1, around);
    const auto sigma_at = [](int i) { return 500 * std::pow(10.0, i / 12.0); };
    const auto fit_at = [&](int i) {
        if (!std::isnan(fits[static_cast<std::size_t>(i)])) return fits[static_cast<std::size_t>(i)];
        stop.check();
        const pairing_noise trial = trial_noise(sigma_at(i), assumed);
        shifts[static_cast<std::size_t>(i)] = best_shift(sample, trial, around);
        return fits[static_cast<std::size_t>(i)] = log_likelihood(sample, trial, shifts[static_cast<std::size_t>(i)]);
    };
    int best = 0;
    for (int i = 0; i <= grid; i += 3)
        if (fit_at(i) > fit_at(best)) best = i;
    for (int i = std::max(best - 2, 0); i <= std::min(best + 2, grid); ++i)
        if (fit_at(i) > fit_at(best)) best = i;
    // The largest scatter the pairs do not tell from the likeliest (its
    // likelihood within two of the best, about 95 %): whole-second times
    // say little of it, and a flight is never judged sharper than it
    // showed itself.
    int upper = best;
    while (upper < grid && fit_at(upper + 1) >= fit_at(best) - 2) ++upper;
    const double sigma = std::max(sigma_at(upper), 1000.0);
    const double best_at = shifts[static_cast<std::size_t>(best)];
    // The share of shots further off: each pair's part in it, weighed by
    // how much likelier the far law makes it, until the share settles; half
    // a shot besides, so that a flight without one is not taken to have
    // none.
    const pairing_noise measured = untabulated_noise(sigma, assumed.step_us, assumed.interval_us, assumed.far_share);
    double share = assumed.far_share;
    for (int round = 0; round < 8; ++round) {
        double far = 0;
        for (const double x : sample) {
            const double core = (1 - share) * core_of(measured, x - best_at), away = share * far_of(measured, x - best_at);
            if (core + away > 0) far += away / (core + away);
        }
        share = std::clamp((far + 0.5) / (static_cast<double>(sample.size()) + 1), 0.001, 0.25);
    }
    pairing_noise found = noise_of(sigma, assumed.step_us, assumed.interval_us, share);
    found.likeliest_sigma_us = std::max(sigma_at(best), 1000.0);
    return found;
}

clock_room clock_room_of(const std::vector<double>& u, const pairing_noise& noise, stop_request stop) {
    if (u.empty()) return {};
    stop.check();
    const double peak_at = best_shift(u, noise, middle_shift(u, noise));
    const double peak = log_likelihood(u, noise, peak_at);
    // Out to where the likelihood has fallen by so much, either side.
    const auto edge = [&](double direction, double fallen) {
        double inside = 0, outside = noise.step_us + 10 * noise.sigma_us;
        while (log_likelihood(u, noise, peak_at + direction * outside) > peak - fallen && outside < 1e9) outside *= 2;
        // To a twentieth of the scatter: the room's edges need no more.
        const double enough = std::max(noise.sigma_us / 20, 1.0);
        for (int i = 0; i < 40 && outside - inside > enough; ++i) {
            const double middle = (inside + outside) / 2;
            (log_likelihood(u, noise, peak_at + direction * middle) > peak - fallen ? inside : outside) = middle;
        }
        return peak_at + direction * outside;
    };
    const double low = edge(-1, 25), high = edge(1, 25);
    // Where nearly all of its weight lies: beyond, the odds are a
    // hundred-thousandth of the peak's.
    const double weighty_low = edge(-1, 12), weighty_high = edge(1, 12);
    // Where a coarse step leaves the top flat (whole seconds), its middle is
    // the clock to give: any point of it fits, the middle is furthest from
    // its edges.
    const double middle = noise.step_us > 2 * noise.sigma_us ? (edge(-1, 0.5) + edge(1, 0.5)) / 2 : peak_at;
    stop.check();
    constexpr int points = 32;
    const double h = (high - low) / points;
    double sum = 0;
    for (int i = 0; i <= points; ++i) {
        const double weight = (i == 0 || i == points) ? 0.5 : 1.0;
        sum += weight * std::exp(std::max(log_likelihood(u, noise, low + h * i) - peak, -700.0));
    }
    return {std::log(std::max(sum * h, 1.0)), middle, low, high, weighty_low, weighty_high};
}

}  // namespace rnxmark
