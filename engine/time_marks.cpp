#include "time_marks.h"

#include <algorithm>
#include <cmath>

#include "run_error.h"

namespace rnxmark {

namespace {

// Many writers pad records with blanks, which carry no meaning in RINEX.
std::string_view without_trailing_blanks(std::string_view text) {
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

}  // namespace

line_kind classify_line(std::string_view text) {
    const std::string_view kept = without_trailing_blanks(text);
    if (kept.starts_with('>')) {
        if (kept.ends_with("5  1")) return line_kind::invalid_mark;
        if (kept.ends_with("5  0")) return line_kind::valid_mark;
        return line_kind::other;
    }
    return kept == without_trailing_blanks(invalid_mark_comment) ? line_kind::invalid_mark_comment
                                                                : line_kind::other;
}

line_kind extract_time_marks(std::string_view text, bool duplicate, std::int64_t offset2,
                             std::vector<std::string>& events) {
    const line_kind kind = classify_line(text);
    if (kind == line_kind::valid_mark) {
        events.emplace_back(text);
        if (duplicate) events.push_back(shift_mark_line(text, offset2));
    }
    return kind;
}

std::vector<std::string> shift_time_marks(const std::vector<std::string>& events,
                                          std::int64_t offset) {
    std::vector<std::string> shifted;
    shifted.reserve(events.size());
    for (const std::string& e : events) shifted.push_back(shift_mark_line(e, offset));
    return shifted;
}

full_time read_full_time(std::string_view line) {
    full_time t{parse_epoch_time(time_window(line))};
    const std::string_view fine = fine_digits(line);
    std::copy(fine.begin(), fine.end(), t.fine.begin());
    t.fine_length = static_cast<std::uint8_t>(fine.size());
    return t;
}

std::vector<timed_mark> order_time_marks(std::vector<std::string> events_off) {
    std::vector<timed_mark> marks;
    marks.reserve(events_off.size());
    for (std::string& e : events_off) {
        const full_time t = read_full_time(e);
        marks.push_back({std::move(e), marks.size(), t});
    }
    std::stable_sort(marks.begin(), marks.end(),
                     [](const timed_mark& a, const timed_mark& b) { return a.time < b.time; });
    return marks;
}

bool may_be_anchor(std::string_view text, line_kind kind) {
    return kind != line_kind::valid_mark && text.starts_with("> 2");
}

bool may_be_anchor(std::string_view text) { return may_be_anchor(text, classify_line(text)); }

std::string progress_text(std::size_t y, std::size_t n) {
    // Divide first, as the percentage is defined: 109 of 200 is
    // 54.50000000000001 and so 55; nearbyint rounds halves to even.
    const double p = static_cast<double>(y) / static_cast<double>(n) * 100.0;
    return "moving events: " + std::to_string(static_cast<long long>(std::nearbyint(p))) + "%";
}

mark_progress::mark_progress(std::size_t marks, run_log& log) : marks_(marks), log_(log) {
    log_.append(progress_text(0, marks_));
}

void mark_progress::next() {
    log_.replace_last_line(progress_text(++done_, marks_));
    log_.show_end();
    if (!log_.refresh()) throw run_stopped();
}

}  // namespace rnxmark
