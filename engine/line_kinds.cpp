/*
 * Sorts a line by how it starts and ends, or by a match with the whole comment, and from that
 * tells which lines a mark can go before.
 */
#include "line_kinds.h"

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
    // The constant ends in blanks itself, so both sides are trimmed; otherwise no line would
    // match.
    return kept == without_trailing_blanks(invalid_mark_comment) ? line_kind::invalid_mark_comment
                                                                : line_kind::other;
}

bool is_anchor(std::string_view text, line_kind kind) {
    // Time marks can start with "> 2" as well, so the kind has to rule them out.
    return kind == line_kind::other && text.starts_with("> 2");
}

bool is_anchor(std::string_view text) { return is_anchor(text, classify_line(text)); }

}  // namespace rnxmark
