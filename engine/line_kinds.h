// What a line of an observation file is to a run: a time mark, an invalid
// one, the comment that flags a mark as not valid, or any other line; and
// which of the other lines a mark can go before (an anchor). Every part of
// the run that asks these questions asks them here.
#pragma once

#include <string_view>

namespace rnxmark {

// The comment a receiver writes after a time mark it flags as not valid.
inline constexpr std::string_view invalid_mark_comment =
    " Time mark is not valid                                     COMMENT             ";
// The part of it that a search for the comment looks for.
inline constexpr std::string_view invalid_mark_comment_core = invalid_mark_comment.substr(1, 22);

enum class line_kind {
    other,
    invalid_mark,          // ">" ... "5  1": flag 5 with its one comment record
    invalid_mark_comment,  // the comment above, wherever it stands
    valid_mark,            // ">" ... "5  0": flag 5 with no records after it
};

// Trailing blanks are not looked at: a mark padded with blanks is a mark.
line_kind classify_line(std::string_view text);

// An epoch line of a year 2000-2999 that stays in the file is where a mark
// can go: before the first such line that is later than the mark. The
// second form is for a line whose kind classify_line has given already.
bool is_anchor(std::string_view text);
bool is_anchor(std::string_view text, line_kind kind);

}  // namespace rnxmark
