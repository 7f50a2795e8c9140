// The three passes over an observation file's time marks: take them out,
// shift them, and merge them back among the epochs at their new times.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "epoch_time.h"
#include "run_log.h"

namespace rnxmark {

// The comment a receiver writes after a time mark it flags as not valid.
inline constexpr std::string_view invalid_mark_comment =
    " Time mark is not valid                                     COMMENT             ";

enum class line_kind {
    other,
    invalid_mark,          // ">" ... "5  1": flag 5 with its one comment record
    invalid_mark_comment,  // the comment above, wherever it stands
    valid_mark,            // ">" ... "5  0": flag 5 with no records after it
};

// Trailing blanks are not looked at: a mark padded with blanks is a mark.
line_kind classify_line(std::string_view text);

struct extracted_marks {
    std::vector<std::string> events;  // with duplication, each mark followed by its duplicate
    std::uint64_t itm = 0;            // invalid marks dropped
    std::uint64_t valid = 0;          // valid marks found, duplicates not counted
};

// Pass 1 for one line: what it is; only an `other` line stays in the file.
// A valid mark goes to `marks.events`, with a copy shifted by offset2 when
// duplicating.
line_kind extract_time_marks(std::string_view text, bool duplicate, std::int64_t offset2,
                        extracted_marks& marks);

// Pass 2: every mark, duplicates included, moved by offset.
std::vector<std::string> shift_time_marks(const std::vector<std::string>& events,
                                          std::int64_t offset);

// A mark's full time: the window and then the fine digits, to 0.1 us.
struct full_time {
    epoch_time window;
    std::string_view fine;
    friend auto operator<=>(const full_time&, const full_time&) = default;
};

full_time read_full_time(std::string_view line);

struct timed_mark {
    std::string line;
    std::size_t index = 0;  // in events_off
    epoch_time window;
    std::string fine;
    full_time time() const { return {window, fine}; }
};

// The marks in the order they go back: by full time, equal times keeping
// their list order.
std::vector<timed_mark> order_time_marks(const std::vector<std::string>& events_off);

// An epoch line of a year 2000-2999 that classify_line takes for no valid
// mark is where a mark can go; it only needs its time read while marks are
// still to be placed.
bool may_be_anchor(std::string_view text);

// "moving events: p%" for the y-th of n marks, halves rounded to even.
std::string progress_text(std::size_t y, std::size_t n);

// Where pass 3 writes: whole lines, and runs of lines as they stand.
class line_sink {
public:
    virtual ~line_sink() = default;
    virtual void write_line(std::string_view text, bool has_end) = 0;
    virtual void write_bytes(std::string_view lines) = 0;
};

// Pass 3, as the kept lines stream past in file order: each mark goes right
// before the first kept line that is later than it; marks with no such line
// follow the last one. Progress is reported once per mark, and run_stopped
// thrown when the log's refresh asks to stop.
class merge_time_marks {
public:
    merge_time_marks(const std::vector<timed_mark>& marks, run_log& log, line_sink& out);

    // A kept line that may be an anchor.
    void kept_line(std::string_view text, bool has_end);
    // Kept lines none of which starts with '>', so none is an anchor.
    void kept_lines(std::string_view lines) { out_.write_bytes(lines); }
    // After the last line: the marks later than every epoch.
    void finish();

    // For a caller that knows where each mark goes: writes the next one.
    void place_next();
    std::size_t placed() const { return next_; }

private:
    void announce();

    const std::vector<timed_mark>& marks_;
    run_log& log_;
    line_sink& out_;
    std::size_t next_ = 0;
};

}  // namespace rnxmark
