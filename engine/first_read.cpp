/*
 * Reads the input chunk by chunk into an output_plan: the byte ranges to drop, the offset for the
 * notes, and the shifted marks with their places. Each line is classified; anchor lines feed their
 * epochs to a mark_placement, and valid marks go through mark_taker, which feeds the same
 * placement. Time errors are recorded in the plan instead of ending the read. Marks still unplaced
 * afterwards are settled by place_far_marks, which reads the input again and needs the finished
 * plan.
 */
#include "first_read.h"

#include "chunk_reader.h"
#include "line_ends.h"
#include "line_scan.h"
#include "mark_placement.h"
#include "time_marks.h"

namespace rnxmark {
namespace {

// A kept line before which a mark may go.
bool is_anchor_line(std::string_view text, line_kind kind) {
    return kind == line_kind::other && may_be_anchor(text, kind);
}

// Passes 1 and 2 for one valid mark, and its place. After a failure of a
// pass the run ends there, so nothing more needs placing.
class mark_taker {
public:
    mark_taker(const run_settings& s, output_plan& plan) : s_(s), plan_(plan) {}

    // A pass 2 failure does not stop pass 1: later lines are still extracted and counted in
    // plan_.events, and may yet set pass1_failure. A pass 1 failure stops both.
    void take(std::uint64_t at, std::string_view text) {
        if (plan_.pass1_failure) return;
        events_.clear();
        try {
            extract_time_marks(text, s_.duplicate, s_.offset2, events_);
        } catch (const epoch_time_error& e) {
            plan_.pass1_failure = line_failure{at, e.what()};
            return;
        }
        plan_.events += events_.size();
        if (plan_.pass2_failure) return;
        std::vector<std::string> shifted;
        try {
            shifted = shift_time_marks(events_, s_.offset);
        } catch (const epoch_time_error& error) {
            plan_.pass2_failure = line_failure{at, error.what()};
            return;
        }
        // Each event gets one placement.mark and one events_off entry, in the same order, so that
        // places[i] belongs to events_off[i]. The time is read before the move empties the string.
        for (std::string& e : shifted) {
            placement.mark(read_full_time(e));
            plan_.events_off.push_back(std::move(e));
        }
    }

    // read_first feeds epochs in here between the marks, so both arrive in file order.
    mark_placement placement;

private:
    const run_settings& s_;
    output_plan& plan_;
    std::vector<std::string> events_;
};

}  // namespace

output_plan read_first(const input_file& input, const run_settings& s, stop_request stop) {
    output_plan plan;
    mark_taker marks(s, plan);
    native_line_ends ends;
    chunk_reader reader(input, true, stop);
    int heads = 0;
    bool notes_placed = false;
    std::string_view chunk;
    while (reader.next(chunk)) {
        ends.feed(chunk);
        // Overwritten by each chunk, so the last one's answer stands.
        plan.ends_with_line_end = chunk.back() == '\n' || chunk.back() == '\r';
        scan_chunk(chunk, heads, [](std::string_view) {}, [&](const found_line& found) {
            const std::uint64_t at = reader.chunk_offset() + found.at;
            const std::string_view text = found.line.text;
            const line_kind kind = classify_line(text);
            plan.findings.line_seen(at, text, kind);
            switch (kind) {
                case line_kind::other:
                    if (is_anchor_line(text, kind)) {
                        try {
                            const full_time t = read_full_time(text);
                            marks.placement.epoch(at, t);
                            plan.findings.epoch_seen(t);
                        } catch (const epoch_time_error& e) {
                            // Only the first unreadable epoch is kept, and the read goes on.
                            if (!plan.unreadable_epoch) plan.unreadable_epoch = line_failure{at, e.what()};
                        }
                    }
                    break;
                case line_kind::invalid_mark:
                    ++plan.itm;
                    // Half-open and in file offsets: a line at 1000 whose next is 82 gives {1000,
                    // 1082}, its line end included.
                    plan.drops.push_back({at, at + found.line.next});
                    break;
                case line_kind::invalid_mark_comment:
                    plan.drops.push_back({at, at + found.line.next});
                    break;
                case line_kind::valid_mark:
                    ++plan.valid;
                    plan.drops.push_back({at, at + found.line.next});
                    marks.take(at, text);
                    break;
            }
            if (found.head_index == head_lines - 1) {
                plan.notes_at = at + found.line.next;
                notes_placed = true;
            }
        });
    }
    plan.size = reader.bytes_read();
    plan.native_line_ends = ends.all_native();
    plan.head_lines = heads;
    if (!notes_placed) plan.notes_at = plan.size;  // a short file gets them at its end
    plan.places = marks.placement.finish(plan.size);
    return plan;
}

void place_far_marks(const input_file& input, output_plan& plan, stop_request stop) {
    std::vector<std::size_t> far;
    mark_placement placement;
    for (std::size_t i = 0; i < plan.places.size(); ++i) {
        // far keeps the index in the plan of each mark asked about again.
        if (plan.places[i] != mark_placement::unplaced) continue;
        far.push_back(i);
        placement.mark(read_full_time(plan.events_off[i]));
    }
    if (far.empty()) return;
    chunk_reader reader(input, false, stop);
    int heads = 0;
    std::string_view chunk;
    while (reader.next(chunk)) {
        scan_chunk(chunk, heads, [](std::string_view) {}, [&](const found_line& found) {
            if (!is_anchor_line(found.line.text, classify_line(found.line.text))) return;
            try {
                placement.epoch(reader.chunk_offset() + found.at, read_full_time(found.line.text));
            } catch (const epoch_time_error&) {
                // The merge fails there, as the first read noted.
            }
        });
    }
    // Checked before the plan is touched: with another byte count, the offsets would not fit the
    // first read's.
    if (reader.bytes_read() != plan.size) input.changed();
    const std::vector<std::uint64_t> places = placement.finish(plan.size);
    // With far = {3, 7}, places[0] goes to plan.places[3] and places[1] to plan.places[7].
    for (std::size_t k = 0; k < far.size(); ++k) plan.places[far[k]] = places[k];
}

std::uint64_t line_number_at(const input_file& input, std::uint64_t at) {
    chunk_reader reader(input, false);
    std::uint64_t line = 1;
    std::string_view chunk;
    while (reader.next(chunk)) {
        for (std::size_t pos = 0; pos < chunk.size();) {
            if (reader.chunk_offset() + pos >= at) return line;
            pos += first_line(chunk.substr(pos)).next;
            ++line;
        }
    }
    return line;
}

std::string line_at(const input_file& input, std::uint64_t at) {
    return "line " + std::to_string(line_number_at(input, at));
}

}  // namespace rnxmark
