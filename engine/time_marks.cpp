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
                             extracted_marks& marks) {
    const line_kind kind = classify_line(text);
    if (kind == line_kind::invalid_mark) ++marks.itm;
    if (kind == line_kind::valid_mark) {
        ++marks.valid;
        marks.events.emplace_back(text);
        if (duplicate) marks.events.push_back(shift_mark_line(text, offset2));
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
    return {parse_epoch_time(time_window(line)), fine_digits(line)};
}

std::vector<timed_mark> order_time_marks(const std::vector<std::string>& events_off) {
    std::vector<timed_mark> marks;
    marks.reserve(events_off.size());
    for (const std::string& e : events_off) {
        const full_time t = read_full_time(e);
        marks.push_back({e, marks.size(), t.window, std::string(t.fine)});
    }
    std::stable_sort(marks.begin(), marks.end(),
                     [](const timed_mark& a, const timed_mark& b) { return a.time() < b.time(); });
    return marks;
}

bool may_be_anchor(std::string_view text) {
    return text.starts_with("> 2") && classify_line(text) != line_kind::valid_mark;
}

std::string progress_text(std::size_t y, std::size_t n) {
    // Divide first, as the percentage is defined: 109 of 200 is
    // 54.50000000000001 and so 55; nearbyint rounds halves to even.
    const double p = static_cast<double>(y) / static_cast<double>(n) * 100.0;
    return "moving events: " + std::to_string(static_cast<long long>(std::nearbyint(p))) + "%";
}

merge_time_marks::merge_time_marks(const std::vector<timed_mark>& marks, run_log& log,
                                   line_sink& out)
    : marks_(marks), log_(log), out_(out) {
    log_.append(progress_text(0, marks_.size()));
    announce();
}

// Before each mark is looked for, the log shows how far the run has got.
void merge_time_marks::announce() {
    if (next_ == marks_.size()) return;
    log_.replace_last_line(progress_text(next_ + 1, marks_.size()));
    log_.show_end();
    if (!log_.refresh()) throw run_stopped();
}

void merge_time_marks::place_next() {
    out_.write_line(marks_[next_].line, true);
    ++next_;
    announce();
}

void merge_time_marks::kept_line(std::string_view text, bool has_end) {
    if (next_ < marks_.size() && may_be_anchor(text)) {
        const full_time t = read_full_time(text);
        while (next_ < marks_.size() && t > marks_[next_].time()) place_next();
    }
    out_.write_line(text, has_end);
}

void merge_time_marks::finish() {
    while (next_ < marks_.size()) place_next();
}

}  // namespace rnxmark
