// A line's time to the tenth of a microsecond, which decides where a mark
// goes among the epochs.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <string_view>

#include "rinex/epoch_time.h"

namespace rnxmark {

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

}  // namespace rnxmark
