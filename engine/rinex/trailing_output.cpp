#include "rinex/trailing_output.h"

#include <algorithm>
#include <chrono>

#include "rinex/mark_placement.h"
#include "rinex/merge_stretch.h"

namespace rnxmark {
namespace {

// Where the writer falls behind, the marks handed on wait in copies: no more
// than these many, so that many marks cost no more memory than before.
constexpr std::size_t most_marks_waiting = 4096;

}  // namespace

trailing_output::trailing_output(const byte_source& input, const run_settings& settings,
                                 std::vector<std::string> notes, byte_sink& out, stop_request stop,
                                 std::int64_t margin_ms)
    : input_(input),
      look_back_ms_(margin_ms + settings.shift.furthest_back_ms()),
      notes_(std::move(notes)),
      out_(out),
      stop_(stop) {
    written_.size = input.size();
    writer_ = std::async(std::launch::async, [this] { write(); });
}

trailing_output::~trailing_output() {
    abandon();
    if (writer_.valid()) writer_.wait();
}

void trailing_output::seen(const first_read_point& point) {
    if (!handing_on_) return;
    if (!writing_way_) writing_way_ = point.native_so_far ? byte_moving::copy : byte_moving::rewrite;
    // What can no longer be copied where copying began, or is placed only
    // once the file is read again, is not written ahead.
    const bool copying = *writing_way_ == byte_moving::copy;
    if ((copying && !point.native_so_far) || point.plan.failure || point.placement.reads_again()) {
        handing_on_ = false;
        close();
        return;
    }
    const std::optional<full_time> latest = point.placement.latest_epoch();
    if (!point.notes_placed || !latest) return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (marks_in_stretches_ >= most_marks_waiting) return;
    }
    full_time back{latest->window - std::chrono::milliseconds(look_back_ms_)};
    const std::optional<std::uint64_t> to = point.placement.place_among_seen(back);
    if (to && *to > handed_to_) hand_on(point, *to);
}

void trailing_output::hand_on(const first_read_point& point, std::uint64_t to) {
    const output_plan& plan = point.plan;
    stretch_ready ready;
    ready.way = *writing_way_;
    ready.to = to;
    ready.notes_at = notes_at_ = plan.notes_at;
    for (; marks_seen_ < plan.marks.size(); ++marks_seen_) marks_waiting_.push_back(marks_seen_);
    std::vector<std::size_t> still_waiting;
    for (const std::size_t index : marks_waiting_) {
        const std::optional<std::uint64_t> place = point.placement.known_place(index);
        if (!place || *place >= to) {
            still_waiting.push_back(index);
            continue;
        }
        if (*place < handed_to_) {
            // A mark goes where the output is written already: the check at
            // the end will not pass, so nothing more is written ahead.
            handing_on_ = false;
            close();
            return;
        }
        timed_mark& mark = ready.marks.emplace_back(plan.marks[index]);
        mark.place = *place;
    }
    marks_waiting_ = std::move(still_waiting);
    // In the order they go back, as the plan will have them: by time, equal
    // times in the order read.
    std::stable_sort(ready.marks.begin(), ready.marks.end(),
                     [](const timed_mark& a, const timed_mark& b) { return a.time < b.time; });
    for (; drops_handed_ < plan.drops.size() && plan.drops[drops_handed_].begin < to; ++drops_handed_)
        ready.drops.push_back(plan.drops[drops_handed_]);
    marks_handed_ += ready.marks.size();
    handed_to_ = to;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        marks_in_stretches_ += ready.marks.size();
        stretches_.push_back(std::move(ready));
    }
    ready_.notify_one();
}

void trailing_output::write() {
    // Beside the first read's block: gathering less keeps the two within
    // the memory the merge alone takes.
    output_lines out(out_, std::size_t{256} << 10);
    std::optional<byte_mover> bytes;
    std::uint64_t at = 0;
    for (;;) {
        stretch_ready ready;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            ready_.wait(lock, [&] { return !stretches_.empty() || closed_; });
            if (stretches_.empty() || abandoned_.load()) break;
            ready = std::move(stretches_.front());
            stretches_.pop_front();
            marks_in_stretches_ -= ready.marks.size();
        }
        // Each stretch's marks and dropped lines lie within it: the plan
        // holds one stretch at a time.
        if (!bytes) bytes.emplace(input_, written_, ready.way, out, stop_.and_when(&abandoned_));
        written_.notes_at = ready.notes_at;
        written_.marks = std::move(ready.marks);
        written_.drops = std::move(ready.drops);
        merge_stretch({input_, written_, notes_}, at, ready.to, *bytes, out,
                      [&] { marks_written_.fetch_add(1, std::memory_order_relaxed); });
        at = ready.to;
    }
    out.flush();
}

bool trailing_output::lines_up_with(const merge_input& what, byte_moving way) const {
    const output_plan& plan = what.plan;
    // Rewriting gives the bytes copying gives, not the other way round.
    if (handed_to_ == 0 || (writing_way_ == byte_moving::copy && way != byte_moving::copy) || plan.failure ||
        plan.marks_from_outside)
        return false;
    if (what.notes != notes_) return false;
    const bool notes_written = notes_at_ < handed_to_;
    if ((plan.notes_at < handed_to_) != notes_written || (notes_written && plan.notes_at != notes_at_)) return false;
    // Counting is enough. The dropped lines handed on are the first of the
    // plan's, which only grows at its end, past what was read. The marks
    // handed on are marks of the plan at the places the plan gives them (a
    // place once known stays), each with its own line; a mark that goes
    // earlier goes no later, so stretch after stretch, each in time order,
    // they are the plan's order. What was written is the plan's output up
    // to there unless some other mark goes there too, which the count shows.
    const auto drops_before = std::partition_point(plan.drops.begin(), plan.drops.end(),
                                                   [&](const byte_range& d) { return d.begin < handed_to_; });
    const auto marks_before = std::partition_point(plan.marks.begin(), plan.marks.end(),
                                                   [&](const timed_mark& m) { return m.place < handed_to_; });
    return static_cast<std::size_t>(drops_before - plan.drops.begin()) == drops_handed_ &&
           static_cast<std::size_t>(marks_before - plan.marks.begin()) == marks_handed_;
}

bool trailing_output::finish(const merge_input& what, byte_moving way, run_log& log) {
    close();
    if (!lines_up_with(what, way)) {
        abandon();
        writer_.wait();
        return false;
    }
    marks_written progress(what.plan.marks.size(), log);
    using namespace std::chrono_literals;
    while (writer_.wait_for(10ms) != std::future_status::ready)
        if (!progress.tell(marks_written_.load(std::memory_order_relaxed))) progress.wait();
    // The writer's failure is the merge's own, where it got to.
    writer_.get();
    std::size_t done = marks_written_.load();
    progress.tell(done);

    output_lines out(out_);
    byte_mover bytes(what.input, what.plan, way, out, stop_);
    merge_stretch(what, handed_to_, what.plan.size, bytes, out,
                  [&] { progress.tell(++done); });
    out.flush();
    return true;
}

void trailing_output::close() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
    }
    ready_.notify_one();
}

void trailing_output::abandon() {
    abandoned_.store(true);
    close();
}

}  // namespace rnxmark
