#include "rinex/first_read.h"

#include "rinex/chunk_reader.h"
#include "rinex/leap_seconds.h"
#include "files/line_ends.h"
#include "rinex/line_kinds.h"
#include "rinex/line_scan.h"
#include "rinex/mark_placement.h"
#include "rinex/time_marks.h"

namespace rnxmark {
namespace {

// Passes 1 and 2 for one valid mark, and its place. After a failure of a
// pass the run ends there, so nothing more needs placing.
class mark_taker {
public:
    mark_taker(const run_settings& s, output_plan& plan, const mark_mend& mend) : s_(s), plan_(plan), mend_(mend) {}

    void take(std::uint64_t at, std::string_view text) {
        flight_mark& mark = plan_.flight_marks.emplace_back(flight_mark{plan_.flight_marks.size() + 1, true});
        if (!mend_.of_outside_marks && mend_.leaves_out(mark.number)) {
            mark.change = mark_change::left_out;
            try {
                mark.time = read_full_time(text);
            } catch (const epoch_time_error&) {
                // Listed without a time.
            }
            return;
        }
        if (failed(pass::extract)) return;
        events_.clear();
        try {
            extract_time_marks(text, s_.shift, events_);
        } catch (const epoch_time_error& e) {
            plan_.failure = pass_failure{pass::extract, at, e.what()};
            return;
        }
        plan_.events += events_.size();
        if (failed(pass::shift)) return;
        std::vector<std::string> shifted;
        try {
            shifted = shift_time_marks(events_, s_.shift.offset);
        } catch (const epoch_time_error& e) {
            plan_.failure = pass_failure{pass::shift, at, e.what()};
            return;
        }
        const std::size_t first = plan_.marks.size();
        mark = valid_flight_mark(mark.number, text, std::move(shifted), plan_.marks);
        for (std::size_t i = first; i < plan_.marks.size(); ++i) placement.mark(plan_.marks[i].time);
    }

    mark_placement placement;

private:
    bool failed(pass p) const { return plan_.failure && plan_.failure->pass <= p; }

    const run_settings& s_;
    output_plan& plan_;
    const mark_mend& mend_;
    std::vector<std::string> events_;
};

// Marks known before the file: each waits for the first later epoch as the
// file streams past, so none is ever earlier than the epochs remembered and
// the file need not be read again for them.
class outside_marks_placement {
public:
    explicit outside_marks_placement(const std::vector<timed_mark>& lines) : marks_(lines) {
        for (const timed_mark& mark : marks_) placement_.mark(mark.time);
    }

    void epoch(std::uint64_t at, const full_time& time) {
        if (!marks_.empty()) placement_.epoch(at, time);
    }

    std::vector<timed_mark> placed(std::uint64_t end) {
        const std::vector<std::uint64_t> places = placement_.finish(end, {});
        for (std::size_t i = 0; i < marks_.size(); ++i) marks_[i].place = places[i];
        return std::move(marks_);
    }

private:
    mark_placement placement_;
    std::vector<timed_mark> marks_;
};

// Calls epoch(at, time) for every anchor line of the input whose time
// reads, in file order.
template <typename OnEpoch>
void read_epochs_again(const byte_source& input, std::uint64_t size, stop_request stop, OnEpoch&& epoch) {
    chunk_reader reader(input, false, stop);
    scan_state scan;
    line_classifier lines;
    std::string_view chunk;
    while (reader.next(chunk)) {
        scan_chunk(chunk, reader.continues_line(), scan, [&](const found_line& found) {
            if (is_anchor(found.line.text, lines.next(found.line.text))) {
                try {
                    epoch(reader.chunk_offset() + found.at, read_full_time(found.line.text));
                } catch (const epoch_time_error&) {
                    // The merge fails there, as the first read noted.
                }
            }
            return lines.lines_to_follow();
        });
    }
    if (reader.bytes_read() != size) input.changed();
}

// The merge fails at an epoch that doesn't read only if it has to look at
// it: when a mark goes somewhere after it. The marks are in the order they
// go back, so the last goes furthest.
void note_merge_failure(output_plan& plan, const std::optional<pass_failure>& unreadable_epoch) {
    if (plan.failure || !unreadable_epoch || plan.marks.empty()) return;
    if (plan.marks.back().place > unreadable_epoch->at) plan.failure = unreadable_epoch;
}

// An invalid mark is dropped whatever its time says; the marks list shows
// the time when it reads.
void note_invalid_mark(output_plan& plan, std::string_view text) {
    flight_mark& mark = plan.flight_marks.emplace_back(flight_mark{plan.flight_marks.size() + 1, false});
    try {
        mark.time = read_full_time(text);
    } catch (const epoch_time_error&) {
        // Listed without a time.
    }
}

// The outside marks a mend leaves out go neither back nor to the check;
// none when it leaves none of them out.
std::optional<outside_marks> mended(const outside_marks& marks, const mark_mend& mend) {
    if (!mend.of_outside_marks || mend.left_out.empty()) return std::nullopt;
    outside_marks kept;
    kept.flight_marks = marks.flight_marks;
    for (flight_mark& m : kept.flight_marks)
        if (mend.leaves_out(m.number)) m.change = mark_change::left_out;
    for (const timed_mark& line : marks.lines)
        if (!mend.leaves_out(line.number)) kept.lines.push_back(line);
    return kept;
}

// Made marks follow the file's own in the list, numbered on.
void add_made_marks(output_plan& plan, std::vector<timed_mark> placed, const mark_mend& mend) {
    const std::uint64_t before = plan.flight_marks.size();
    for (timed_mark& line : placed) {
        line.number += before;
        plan.marks.push_back(std::move(line));
    }
    for (flight_mark m : mend.made.flight_marks) {
        m.number += before;
        m.change = mark_change::made;
        plan.flight_marks.push_back(std::move(m));
    }
}

}  // namespace

output_plan read_first(const byte_source& input, const run_settings& s, stop_request stop,
                       const outside_marks& given_marks, const first_read_watch& watch, const mark_mend& mend) {
    output_plan plan;
    const std::optional<rnxmark::outside_marks> kept_marks = mended(given_marks, mend);
    const rnxmark::outside_marks& outside_marks = kept_marks ? *kept_marks : given_marks;
    mark_taker marks(s, plan, mend);
    outside_marks_placement outside(outside_marks.lines);
    outside_marks_placement made(mend.made.lines);
    native_line_ends ends;
    std::optional<pass_failure> unreadable_epoch;  // the first anchor line whose time doesn't read
    chunk_reader reader(input, true, stop);
    scan_state scan;
    line_classifier lines;
    bool notes_placed = false;
    bool notes_after_long_line = false;
    std::string_view chunk;
    while (reader.next(chunk)) {
        ends.feed(chunk);
        plan.ends_with_line_end = is_line_end(chunk.back());
        const std::size_t first_line_at = scan_chunk(chunk, reader.continues_line(), scan, [&](const found_line& found) {
            const std::uint64_t at = reader.chunk_offset() + found.at;
            const std::string_view text = found.line.text;
            const line_kind kind = lines.next(text);
            plan.findings.line_seen(at, text, kind);
            if (found.in_header) {
                plan.findings.header_line_seen(text);
                if (!plan.leap_seconds) plan.leap_seconds = leap_seconds_of_header_line(text);
            }
            switch (kind) {
                case line_kind::other:
                    if (is_anchor(text, kind)) {
                        try {
                            const full_time t = read_full_time(text);
                            marks.placement.epoch(at, t);
                            outside.epoch(at, t);
                            made.epoch(at, t);
                            plan.findings.epoch_seen(t);
                        } catch (const epoch_time_error& e) {
                            if (!unreadable_epoch) unreadable_epoch = pass_failure{pass::merge, at, e.what()};
                        }
                    }
                    break;
                case line_kind::invalid_mark:
                    ++plan.itm;
                    note_invalid_mark(plan, text);
                    plan.drops.push_back({at, at + found.line.next});
                    break;
                case line_kind::invalid_mark_record:
                case line_kind::invalid_mark_comment:
                    plan.drops.push_back({at, at + found.line.next});
                    break;
                case line_kind::event_record:
                    break;
                case line_kind::valid_mark:
                    plan.drops.push_back({at, at + found.line.next});
                    marks.take(at, text);
                    break;
            }
            if (found.head_index == head_lines - 1) {
                // A third line too long to be read whole ends in a later chunk.
                notes_after_long_line = !found.line.has_end && reader.ends_inside_line();
                plan.notes_at = at + found.line.next;
                notes_placed = !notes_after_long_line;
            }
            return lines.lines_to_follow();
        });
        if (notes_after_long_line && reader.continues_line() && first_line_at != std::string_view::npos) {
            plan.notes_at = reader.chunk_offset() + first_line_at;
            notes_placed = true;
            notes_after_long_line = false;
        }
        if (watch) watch({plan, marks.placement, notes_placed, ends.all_native()});
    }
    plan.size = reader.bytes_read();
    plan.native_line_ends = ends.all_native();
    plan.head_lines = scan.heads_seen;
    if (!notes_placed) plan.notes_at = plan.size;  // a short file gets them at its end

    const std::vector<std::uint64_t> places =
        marks.placement.finish(plan.size, [&](const auto& epoch) { read_epochs_again(input, plan.size, stop, epoch); });
    for (std::size_t i = 0; i < plan.marks.size(); ++i) plan.marks[i].place = places[i];
    // A failed pass means the file held a valid mark.
    if (plan.events == 0 && !plan.failure && !outside_marks.lines.empty()) {
        plan.marks = outside.placed(plan.size);
        plan.events = plan.marks.size();
        plan.marks_from_outside = true;
        // The file's invalid marks are dropped all the same, but the marks
        // the operator checks are the ones that go back.
        plan.flight_marks = outside_marks.flight_marks;
    }
    if (!mend.made.lines.empty() && !plan.failure) {
        plan.events += mend.made.lines.size();
        add_made_marks(plan, made.placed(plan.size), mend);
    }
    order_time_marks(plan.marks);
    note_merge_failure(plan, unreadable_epoch);
    return plan;
}

}  // namespace rnxmark
