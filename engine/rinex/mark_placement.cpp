/*
 * Finds for each mark the byte of the first later epoch as epochs stream past. A mark no earlier
 * than the latest epoch waits in a heap until epoch() settles it; an earlier one is looked up
 * among the remembered epochs, or kept in far_ when a forgotten one might be its place. finish()
 * comes last, since it settles the rest and moves the places out.
 */
#include "rinex/mark_placement.h"

#include <algorithm>

namespace rnxmark {

mark_placement::mark_placement(std::size_t look_back) : look_back_(look_back) {}

void mark_placement::epoch(std::uint64_t at, const full_time& time) {
    // An epoch no later than one before it is never the first later one.
    if (!records_.empty() && !(records_.back().time < time)) return;
    // A mark at exactly this epoch's time stays in the heap, as its place needs a strictly later
    // one.
    while (!waiting_.empty() && waiting_.top().time < time) {
        places_[waiting_.top().index] = at;
        waiting_.pop();
    }
    // Epochs at 10, 20, 15 and 30 s leave 10, 20 and 30 here, the rising order the binary searches
    // rely on.
    records_.push_back({time, at});
    if (records_.size() > look_back_) {
        records_.pop_front();
        forgot_ = true;
    }
}

std::optional<std::uint64_t> mark_placement::known_place(std::size_t index) const {
    if (index >= places_.size() || places_[index] == unplaced) return std::nullopt;
    return places_[index];
}

std::optional<full_time> mark_placement::latest_epoch() const {
    if (records_.empty()) return std::nullopt;
    return records_.back().time;
}

std::optional<std::uint64_t> mark_placement::place_among_seen(const full_time& time) const {
    const auto later = std::upper_bound(records_.begin(), records_.end(), time,
                                        [](const full_time& t, const epoch_at& e) { return t < e.time; });
    if (later == records_.end() || (later == records_.begin() && forgot_)) return std::nullopt;
    return later->at;
}

std::size_t mark_placement::mark(const full_time& time) {
    const std::size_t index = places_.size();
    places_.push_back(unplaced);
    if (records_.empty() || !(time < records_.back().time)) {
        waiting_.push({time, index});
        return index;
    }
    // The last record is later than the mark here, so the search cannot end at end().
    const auto later = std::upper_bound(records_.begin(), records_.end(), time,
                                        [](const full_time& t, const epoch_at& e) { return t < e.time; });
    // A forgotten epoch may have been the first later one.
    if (later != records_.begin() || !forgot_)
        places_[index] = later->at;
    else
        far_.push_back({time, index});
    return index;
}

std::vector<std::uint64_t> mark_placement::finish(std::uint64_t end, const epoch_reader& read_again) {
    while (!waiting_.empty()) {
        places_[waiting_.top().index] = end;
        waiting_.pop();
    }
    if (!far_.empty()) {
        // Known before any epoch, every far mark waits for the first later
        // one to stream past: the whole file is remembered, as it were.
        mark_placement again;
        for (const waiting& w : far_) again.mark(w.time);
        read_again([&](std::uint64_t at, const full_time& time) { again.epoch(at, time); });
        // No mark is far in `again`, so the empty reader is not called, and its index k is
        // far_[k].
        const std::vector<std::uint64_t> places = again.finish(end, {});
        for (std::size_t k = 0; k < far_.size(); ++k) places_[far_[k].index] = places[k];
    }
    return std::move(places_);
}

}  // namespace rnxmark
