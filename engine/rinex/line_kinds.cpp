/*
 * Tells the kinds of line apart by their text and, in line_classifier, by the lines before them.
 * next() first uses up the records an earlier event announced, then the one place after an invalid
 * mark, and only then judges the text by itself. The state it leaves applies to the following
 * line, so lines must come in file order.
 */
#include "rinex/line_kinds.h"

namespace rnxmark {
namespace {

constexpr std::size_t count_column = 32;  // columns 33-35

bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }

// The number of records an event line (flags 2 to 5) announces: its count,
// read from columns 33-35; none for any other line.
std::size_t announced_records(std::string_view text) {
    if (!text.starts_with('>') || text.size() < count_column + 3) return 0;
    const char flag = text[flag_column];
    if (flag < '2' || flag > '5') return 0;
    std::size_t count = 0;
    bool digits = false;
    for (const char c : text.substr(count_column, 3)) {
        // Blanks may only lead: "  3" counts 3, while "1 2" stops at the inner blank and counts 0.
        if (c == ' ' && !digits) continue;
        if (c < '0' || c > '9') return 0;
        count = count * 10 + static_cast<std::size_t>(c - '0');
        digits = true;
    }
    return count;
}

}  // namespace

std::string_view without_trailing_blanks(std::string_view text) {
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

bool has_label(std::string_view line, std::string_view label) {
    return line.size() > label_column && line.substr(label_column).starts_with(label);
}

line_kind classify_line(std::string_view text) {
    if (text.size() > longest_judged_line) return line_kind::other;
    const std::string_view kept = without_trailing_blanks(text);
    if (kept.starts_with('>')) {
        // The flag 5 and its three count columns must end the line once padding is cut, so "5  1"
        // followed by more text is other.
        if (kept.ends_with("5  1")) return line_kind::invalid_mark;
        if (kept.ends_with("5  0")) return line_kind::valid_mark;
        return line_kind::other;
    }
    return kept == without_trailing_blanks(invalid_mark_comment) ? line_kind::invalid_mark_comment
                                                                : line_kind::other;
}

bool is_header_record(std::string_view text) {
    if (text.size() <= label_column || text.size() > longest_judged_line || text.starts_with('>')) return false;
    // A label is written in capitals ("COMMENT", "# OF SATELLITES"); an
    // observation line has only numbers out there.
    const char first = text[label_column];
    return is_upper(first) || (first == '#' && text.substr(label_column).find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") !=
                                                   std::string_view::npos);
}

line_kind line_classifier::next(std::string_view text) {
    // This comes before any look at the text, so a '>' line or the comment among an event's
    // records stays a record.
    if (records_left_ > 0) {
        --records_left_;
        return line_kind::event_record;
    }
    if (after_invalid_mark_) {
        // Cleared before the test, so only the very next line can go with the mark; if it is no
        // header-type record, it is judged below like any other line.
        after_invalid_mark_ = false;
        if (is_header_record(text)) return line_kind::invalid_mark_record;
    }
    const line_kind kind = classify_line(text);
    // An invalid mark's one record is tracked by the flag instead of records_left_, since it is
    // dropped and not kept as an event_record.
    if (kind == line_kind::invalid_mark)
        after_invalid_mark_ = true;
    else if (kind == line_kind::other)
        records_left_ = announced_records(text);
    return kind;
}

bool is_anchor(std::string_view text, line_kind kind) {
    return kind == line_kind::other && text.starts_with("> 2");
}

}  // namespace rnxmark
