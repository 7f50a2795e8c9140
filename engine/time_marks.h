// The three passes over an observation file's time marks: take them out,
// shift them, and merge them back among the epochs at their new times.
#pragma once

#include <array>
#include <compare>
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

// Pass 1 for one line: what it is; only an `other` line stays in the file.
// A valid mark is appended to `events`, followed by a copy shifted by
// offset2 when duplicating.
line_kind extract_time_marks(std::string_view text, bool duplicate, std::int64_t offset2,
                             std::vector<std::string>& events);

// Pass 2: every mark, duplicates included, moved by offset.
std::vector<std::string> shift_time_marks(const std::vector<std::string>& events,
                                          std::int64_t offset);

// A line's full time: the window and then the fine digits, to 0.1 us. The
// fine digits order as text (a line too short for them has fewer).
struct full_time {
    epoch_time window;
    std::array<char, fine_size> fine{};
    std::uint8_t fine_length = 0;

    std::string_view fine_text() const { return {fine.data(), fine_length}; }
    friend std::strong_ordering operator<=>(const full_time& a, const full_time& b) {
        if (a.window != b.window) return a.window < b.window ? std::strong_ordering::less
                                                              : std::strong_ordering::greater;
        return a.fine_text().compare(b.fine_text()) <=> 0;
    }
    friend bool operator==(const full_time& a, const full_time& b) { return (a <=> b) == 0; }
};

// Fails as parse_epoch_time does.
full_time read_full_time(std::string_view line);

struct timed_mark {
    std::string line;
    std::size_t index = 0;  // in events_off
    full_time time;
};

// The marks in the order they go back: by full time, equal times keeping
// their list order.
std::vector<timed_mark> order_time_marks(std::vector<std::string> events_off);

// An epoch line of a year 2000-2999 that is no valid mark is where a mark
// can go: before the first such line that is later than the mark. The
// second form is for a line whose kind classify_line has given already.
bool may_be_anchor(std::string_view text);
bool may_be_anchor(std::string_view text, line_kind kind);

// "moving events: p%" for the y-th of n marks, halves rounded to even.
std::string progress_text(std::size_t y, std::size_t n);

// Pass 3's report to the operator: 0% first, then before each mark is put
// in, its share; a refresh that asks to stop throws run_stopped.
class mark_progress {
public:
    mark_progress(std::size_t marks, run_log& log);
    // Before the next mark goes in.
    void next();

private:
    std::size_t marks_;
    std::size_t done_ = 0;
    run_log& log_;
};

}  // namespace rnxmark
