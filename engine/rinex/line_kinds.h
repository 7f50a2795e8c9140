// What a line of an observation file is to a run: a time mark, an invalid
// one and the record dropped with it, the comment that flags a mark as not
// valid, a record that belongs to an event, or any other line; and which of
// the other lines a mark can go before (an anchor). Every part of the run
// that asks these questions asks them here.
#pragma once

#include <cstddef>
#include <string_view>

namespace rnxmark {

// Columns of a RINEX line that the rules read (0-based).
inline constexpr std::size_t flag_column = 31;   // the epoch flag, column 32
inline constexpr std::size_t label_column = 60;  // a header record's label, columns 61-80

// The comment a receiver writes after a time mark it flags as not valid.
inline constexpr std::string_view invalid_mark_comment =
    " Time mark is not valid                                     COMMENT             ";
// The part of it that a search for the comment looks for.
inline constexpr std::string_view invalid_mark_comment_core = invalid_mark_comment.substr(1, 22);

// No record a run judges is longer: an epoch line with its receiver clock
// field is under 60 bytes, a header-type record 80. A longer line is passed
// on without being held whole, and is judged by its start alone: it is
// never a mark, an invalid mark, a comment or a header-type record, and it
// is an anchor when it starts as an epoch line does.
inline constexpr std::size_t longest_judged_line = 4096;

enum class line_kind {
    other,
    invalid_mark,          // ">" ... "5  1": flag 5 with one record after it
    invalid_mark_record,   // the header-type record right after an invalid mark, dropped with it
    invalid_mark_comment,  // the comment above, wherever it stands but in an event's records
    valid_mark,            // ">" ... "5  0": flag 5 with no records after it
    event_record,          // one of the records that an event line which stays announces
};

// Many writers pad records with blanks or tabs, which carry no meaning in
// RINEX: the text without them.
std::string_view without_trailing_blanks(std::string_view text);

// A line on its own. Trailing blanks and tabs are not looked at: a mark
// padded with them is a mark.
line_kind classify_line(std::string_view text);

// Whether the line's label (columns 61-80) starts with `label`.
bool has_label(std::string_view line, std::string_view label);

// A RINEX header-type record: a label (COMMENT, MARKER NAME, # OF ...) that
// starts in column 61.
bool is_header_record(std::string_view text);

// The lines of a file in order, each in the light of the lines before it:
// an event line (flags 2 to 5) announces as many records after it as its
// count says, and those belong to it. An invalid mark takes the record after
// it along when it is dropped; a line after it that is no header-type
// record stays, so no data can go with it. The records of an event that
// stays are never dropped, moved or taken for a mark or a comment.
class line_classifier {
public:
    line_kind next(std::string_view text);
    // How many of the lines right after the last one must be given to next()
    // too, whatever they look like.
    std::size_t lines_to_follow() const { return records_left_ + (after_invalid_mark_ ? 1 : 0); }

private:
    std::size_t records_left_ = 0;     // of an event that stays
    bool after_invalid_mark_ = false;  // the line before was an invalid mark
};

// An epoch line of a year 2000-2999 that stays in the file is where a mark
// can go: before the first such line that is later than the mark.
bool is_anchor(std::string_view text, line_kind kind);

}  // namespace rnxmark
