#include "reference_passes.h"

#include <algorithm>
#include <vector>

#include "rinex/header_note.h"
#include "rinex/line_kinds.h"
#include "rinex/time_marks.h"
#include "rinex/timed_mark.h"

namespace rnxmark::testing {
namespace {

struct line {
    std::string text;
    bool has_end = true;
    bool anchor = false;  // for the kept lines: a mark can go before it
    bool note = false;    // one of the run's own notes, which the line rules don't judge
};

std::vector<line> split_lines(const std::string& input) {
    std::vector<line> lines;
    std::string text;
    for (std::size_t i = 0; i < input.size(); ++i) {
        const char c = input[i];
        if (c != '\n' && c != '\r') {
            text.push_back(c);
            continue;
        }
        if (c == '\r' && i + 1 < input.size() && input[i + 1] == '\n') ++i;
        lines.push_back({text, true});
        text.clear();
    }
    if (!text.empty()) lines.push_back({text, false});
    return lines;
}

}  // namespace

reference_result reference_run(const std::string& input, const run_settings& s, const std::string& line_end) {
    reference_result result;
    // No mark in the years 1 to 9999 stays in them when moved further than
    // from the first millisecond of year 1 to the last of year 9999: such
    // offsets are refused before the file is looked at.
    constexpr std::int64_t furthest = 315'537'897'599'999;
    const auto beyond = [&](std::int64_t ms) { return ms > furthest || ms < -furthest; };
    if (beyond(s.shift.offset) ||
        (s.shift.duplicate && (beyond(*s.shift.duplicate) || beyond(s.shift.offset + *s.shift.duplicate)))) {
        result.failed = true;
        return result;
    }
    std::vector<line> contents = split_lines(input);

    const std::string when = note_time_text();
    const std::vector<line> notes = {{header_note(manipulation_prefix, s.shift.offset, when), true, false, true},
                                     {header_note(duplication_prefix, s.shift.duplicate.value_or(0), when), true, false, true}};
    // A line that gets another after it gets its end first: lines are
    // never glued together.
    const auto insert_note = [&](const line& note) {
        const std::size_t at = std::min<std::size_t>(contents.size(), 3);
        if (at > 0) contents[at - 1].has_end = true;
        contents.insert(contents.begin() + static_cast<std::ptrdiff_t>(at), note);
    };
    insert_note(notes[0]);
    if (s.shift.duplicate) insert_note(notes[1]);

    try {
        // Pass 1.
        std::vector<line> kept;
        std::vector<std::string> events;
        line_classifier kinds;
        for (const line& l : contents) {
            if (l.note) {
                kept.push_back(l);
                continue;
            }
            const line_kind kind = kinds.next(l.text);
            switch (kind) {
                case line_kind::valid_mark:
                    events.push_back(l.text);
                    if (s.shift.duplicate) events.push_back(shift_mark_line(l.text, *s.shift.duplicate));
                    break;
                case line_kind::other:
                case line_kind::event_record: kept.push_back({l.text, l.has_end, is_anchor(l.text, kind)}); break;
                default: break;
            }
        }
        if (events.empty()) {
            result.outcome = run_outcome::no_events;
            return result;
        }
        // Pass 2.
        const std::vector<std::string> events_off = shift_time_marks(events, s.shift.offset);
        // Pass 3, marks in time order, each from where the one before went;
        // marks no epoch follows go at the end.
        std::vector<timed_mark> marks;
        for (const std::string& e : events_off) marks.push_back({e, read_full_time(e)});
        order_time_marks(marks);
        std::size_t pos = 0;
        for (const timed_mark& m : marks) {
            while (pos < kept.size() && !(kept[pos].anchor && m.time < read_full_time(kept[pos].text)))
                ++pos;
            if (pos == kept.size() && !kept.empty()) kept.back().has_end = true;
            kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(pos), line{m.line, true});
            ++pos;
        }
        for (const line& l : kept) result.output += l.text + (l.has_end ? line_end : "");
    } catch (const epoch_time_error&) {
        result.failed = true;
    }
    return result;
}

}  // namespace rnxmark::testing
