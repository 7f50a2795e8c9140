// The time marks themselves: pass 1 takes a valid mark out of the file and
// adds its duplicate, pass 2 shifts it by the offset, and pass 3 reports its
// progress while the marks are put back (run.h says which read carries out
// which pass). A mark's full time decides its place.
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

// Pass 1 for a valid mark's line: the mark, followed by a copy shifted by
// offset2 when duplicating, appended to `events`.
void extract_time_marks(std::string_view mark, bool duplicate, std::int64_t offset2,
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

// A shifted mark as it goes back into the file.
struct timed_mark {
    std::string line;
    full_time time;
    std::uint64_t place = 0;  // the input byte it goes before (the input's size: at the end)
    std::uint64_t number = 0;  // of the input's mark it comes from (flight_marks.h)
};

// The marks in the order they go back: by full time, equal times keeping
// their order in the list.
void order_time_marks(std::vector<timed_mark>& marks);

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
