/*
 * Finds for each mark the place of the first epoch later than it, whichever of the two is given
 * first. A mark that no epoch has passed yet waits for epoch() or, failing that, finish(); an
 * earlier one is looked up among the last look_back_ epochs kept.
 */
#include "mark_placement.h"

#include <algorithm>

namespace rnxmark {

mark_placement::mark_placement(std::size_t look_back) : look_back_(look_back) {}

void mark_placement::epoch(std::uint64_t at, const full_time& time) {
    // An epoch no later than one before it is never the first later one.
    if (!records_.empty() && !(records_.back().time < time)) return;
    while (!waiting_.empty() && waiting_.top().time < time) {
        places_[waiting_.top().index] = at;
        waiting_.pop();
    }
    records_.push_back({time, at});
    if (records_.size() > look_back_) {
        records_.pop_front();
        forgot_ = true;
    }
}

std::size_t mark_placement::mark(const full_time& time) {
    const std::size_t index = places_.size();
    places_.push_back(unplaced);
    if (records_.empty() || !(time < records_.back().time)) {
        waiting_.push({time, index});
        return index;
    }
    // epoch() keeps only rising times, so a binary search works, and the last record is later than
    // this mark, so the search never gives end().
    const auto later = std::upper_bound(records_.begin(), records_.end(), time,
                                        [](const full_time& t, const epoch_at& e) { return t < e.time; });
    // A forgotten epoch may have been the first later one.
    if (later != records_.begin() || !forgot_) places_[index] = later->at;
    return index;
}

std::vector<std::uint64_t> mark_placement::finish(std::uint64_t end) {
    while (!waiting_.empty()) {
        places_[waiting_.top().index] = end;
        waiting_.pop();
    }
    return std::move(places_);
}

}  // namespace rnxmark
