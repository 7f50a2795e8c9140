#include "positions/event_join.h"

#include <algorithm>
#include <cmath>

namespace rnxmark {
namespace {

// How many marks the first event is tried against when looking for one
// constant miss: an offset shifts every time alike, so the first event
// belongs to one of the first marks unless PPK dropped more than these
// (and the tries stay linear in the marks and events).
constexpr std::size_t first_marks_tried = 16;

std::int64_t ticks_of_decimal(int decimals) {
    std::int64_t unit = 1;
    for (int d = decimals; d < 7; ++d) unit *= 10;
    return unit;
}

// Events paired with marks shifted by `shift`: a merge of the two sorted
// lists, each pair within the written time.
struct pairing {
    std::vector<std::pair<std::size_t, std::size_t>> pairs;  // mark, event
};
pairing pair_up(const std::vector<fine_epoch_time>& marks, const std::vector<solution_epoch>& events,
                tenths_of_us shift, int decimals) {
    pairing p;
    std::size_t m = 0, e = 0;
    while (m < marks.size() && e < events.size()) {
        const fine_epoch_time mark = marks[m] + shift;
        if (same_written_time(mark, events[e].time, decimals)) {
            p.pairs.emplace_back(m++, e++);
        } else if (mark < events[e].time) {
            ++m;
        } else {
            ++e;
        }
    }
    return p;
}

double between(double a, double b, double f) { return a + (b - a) * f; }

// Longitudes across the antimeridian go the short way round.
double longitude_between(double a, double b, double f) {
    double d = b - a;
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    double l = a + d * f;
    if (l > 180) l -= 360;
    if (l < -180) l += 360;
    return l;
}

solution_epoch interpolated(const solution_epoch& a, const solution_epoch& b, fine_epoch_time t) {
    const double f = static_cast<double>((t - a.time).count()) / static_cast<double>((b.time - a.time).count());
    solution_epoch p = a;
    p.time = t;
    p.latitude = between(a.latitude, b.latitude, f);
    p.longitude = longitude_between(a.longitude, b.longitude, f);
    p.height = between(a.height, b.height, f);
    p.quality = worse_quality(a.quality, b.quality);
    p.satellites = std::min(a.satellites, b.satellites);
    // The spread is the larger of the two: between them the position is
    // known no better than at its worse end.
    p.sdn = std::max(a.sdn, b.sdn);
    p.sde = std::max(a.sde, b.sde);
    p.sdu = std::max(a.sdu, b.sdu);
    p.sdne = between(a.sdne, b.sdne, f);
    p.sdeu = between(a.sdeu, b.sdeu, f);
    p.sdun = between(a.sdun, b.sdun, f);
    p.age = std::max(a.age, b.age);
    p.ratio = std::min(a.ratio, b.ratio);
    return p;
}

}  // namespace

bool same_written_time(fine_epoch_time a, fine_epoch_time b, int decimals) {
    const std::int64_t difference = std::abs((a - b).count());
    return decimals >= 7 ? difference == 0 : 2 * difference <= ticks_of_decimal(decimals);
}

std::string_view source_name(position_source s) {
    switch (s) {
        case position_source::event: return "event";
        case position_source::epoch: return "epoch";
        case position_source::interpolated: return "interpolated";
    }
    return "event";
}

event_join join_events(const std::vector<fine_epoch_time>& marks, const std::vector<solution_epoch>& events,
                       int decimals) {
    event_join join;
    const pairing p = pair_up(marks, events, tenths_of_us{0}, decimals);
    std::vector<bool> mark_paired(marks.size()), event_paired(events.size());
    for (const auto& [m, e] : p.pairs) {
        join.positions.push_back({m, events[e], position_source::event});
        mark_paired[m] = event_paired[e] = true;
    }
    for (std::size_t m = 0; m < marks.size(); ++m)
        if (!mark_paired[m]) join.marks_without_event.push_back(m);
    for (std::size_t e = 0; e < events.size(); ++e)
        if (!event_paired[e]) join.events_without_mark.push_back(events[e]);

    // No event at any mark: is every one off by the same constant?
    if (p.pairs.empty() && !events.empty() && !marks.empty()) {
        // On a regular flight several shifts a whole interval apart may
        // explain every event; the smallest is said.
        for (std::size_t m = 0; m < std::min(marks.size(), first_marks_tried); ++m) {
            const tenths_of_us shift = events.front().time - marks[m];
            if (join.constant_miss && abs(shift) >= abs(*join.constant_miss)) continue;
            if (pair_up(marks, events, shift, decimals).pairs.size() == events.size()) join.constant_miss = shift;
        }
    }
    return join;
}

event_join join_track(const std::vector<fine_epoch_time>& marks, const std::vector<solution_epoch>& epochs,
                      tenths_of_us interval, int decimals) {
    event_join join;
    for (std::size_t m = 0; m < marks.size(); ++m) {
        const fine_epoch_time t = marks[m];
        const auto after = std::upper_bound(epochs.begin(), epochs.end(), t,
                                            [](fine_epoch_time time, const solution_epoch& e) { return time < e.time; });
        const solution_epoch* next = after == epochs.end() ? nullptr : &*after;
        const solution_epoch* before = after == epochs.begin() ? nullptr : &*(after - 1);
        const solution_epoch* at = before && same_written_time(before->time, t, decimals) ? before
                                   : next && same_written_time(next->time, t, decimals) ? next
                                                                                       : nullptr;
        if (at && at->quality != solution_quality::none) {
            solution_epoch p = *at;
            p.time = t;
            join.positions.push_back({m, p, position_source::epoch});
        } else if (!at && before && next && before->quality != solution_quality::none &&
                   next->quality != solution_quality::none && interval.count() > 0 &&
                   (next->time - before->time) <= interval + tenths_of_us{ticks_of_decimal(std::min(decimals, 7))}) {
            join.positions.push_back({m, interpolated(*before, *next, t), position_source::interpolated});
        } else {
            join.marks_without_event.push_back(m);
        }
    }
    return join;
}

}  // namespace rnxmark
