#include "copy_plan.h"

#include <algorithm>
#include <limits>

#include "platform.h"
#include "time_marks.h"

namespace rnxmark {
namespace {

constexpr std::uint64_t not_yet = std::numeric_limits<std::uint64_t>::max();

}  // namespace

copy_planner::copy_planner(std::int64_t offset, bool duplicate, std::int64_t offset2)
    : offset_(offset), duplicate_(duplicate), offset2_(offset2) {}

void copy_planner::kept_line(std::uint64_t at, std::string_view text) {
    if (!usable_ || !may_be_anchor(text)) return;
    stamp t;
    try {
        const full_time read = read_full_time(text);
        t = {read.window, std::string(read.fine)};
    } catch (const epoch_time_error&) {
        usable_ = false;  // the scan reports it where the passes would
        return;
    }
    if (!recent_.empty() && t < recent_.back().time) {
        usable_ = false;  // epochs out of order: the scan's forward merge decides
        return;
    }
    while (!waiting_.empty() && waiting_.top().time < t) {
        anchors_[waiting_.top().index] = at;
        waiting_.pop();
    }
    recent_.push_back({std::move(t), at});
    if (recent_.size() > look_back) {
        recent_.pop_front();
        forgot_epochs_ = true;
    }
}

void copy_planner::dropped_line(std::uint64_t begin, std::uint64_t end) {
    // Kept apart even when adjacent: the notes may go between two of them.
    drops_.push_back({begin, end});
}

void copy_planner::place(const stamp& t) {
    const std::size_t index = anchors_.size();
    anchors_.push_back(not_yet);
    if (recent_.empty() || !(t < recent_.back().time)) {
        waiting_.push({t, index});
        return;
    }
    // Moved to before an epoch already passed: the first one later than it.
    const auto later = std::upper_bound(recent_.begin(), recent_.end(), t,
                                        [](const stamp& x, const epoch& e) { return x < e.time; });
    if (later == recent_.begin() && forgot_epochs_) {
        usable_ = false;  // further back than we remember
        return;
    }
    anchors_[index] = later->at;
}

void copy_planner::valid_mark(std::string_view text) {
    if (!usable_) return;
    try {
        const epoch_time window = parse_epoch_time(time_window(text));
        const std::string fine(fine_digits(text));
        // The same steps as the passes take, so that the same shifts fail.
        place({add_milliseconds(window, offset_), fine});
        if (duplicate_) place({add_milliseconds(add_milliseconds(window, offset2_), offset_), fine});
    } catch (const epoch_time_error&) {
        usable_ = false;  // pass 1 or 2 reports it in its own time
    }
}

std::optional<copy_plan> copy_planner::finish(std::uint64_t size, bool ends_with_line_end) {
    if (!usable_ || platform::native_line_end() != "\n") return std::nullopt;
    copy_plan plan;
    plan.size = size;
    plan.ends_with_line_end = ends_with_line_end;
    plan.notes_at = have_notes_at_ ? notes_at_ : size;
    plan.drops = std::move(drops_);
    plan.anchors = std::move(anchors_);
    for (std::uint64_t& at : plan.anchors)
        if (at == not_yet) at = size;
    return plan;
}

}  // namespace rnxmark
