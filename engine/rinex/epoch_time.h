// The time field of a RINEX 3 epoch line: reading it, writing it back, and
// shifting a time-mark line by whole milliseconds.
#pragma once

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "mark_shift.h"  // longest_shift_ms

namespace rnxmark {

// A calendar date and time of day without time zone, to the microsecond.
using epoch_time = std::chrono::local_time<std::chrono::microseconds>;

// A window or a shift that does not give a time in the years 1 to 9999.
struct epoch_time_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline constexpr std::size_t window_size = 24;  // columns 3-26
inline constexpr std::size_t window_begin = 2;
inline constexpr std::size_t fine_begin = 26;   // columns 27-29
inline constexpr std::size_t fine_size = 3;

// Columns 3-26 of an epoch line (shorter when the line is).
std::string_view time_window(std::string_view line);
// Columns 27-29 of an epoch line: 10 us down to 0.1 us (shorter when the line is).
std::string_view fine_digits(std::string_view line);

epoch_time parse_epoch_time(std::string_view window);
// The time of an epoch line from its window; a failure quotes the whole
// time field, the fine digits of columns 27-29 included.
epoch_time parse_line_time(std::string_view line);
std::string format_epoch_time(epoch_time t);

// Fails when the result leaves the years 1 to 9999.
epoch_time add_milliseconds(epoch_time t, std::int64_t ms);

// The line with its window moved by ms; everything from column 27 on is kept.
std::string shift_mark_line(std::string_view line, std::int64_t ms);

// A time to 0.1 us, the finest that columns 3-29 of a mark line hold.
using tenths_of_us = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
using fine_epoch_time = std::chrono::local_time<tenths_of_us>;

// A valid time mark (flag 5, no records after it) at t, for a mark that has
// no line of its own yet: its window written as every shifted mark's is, and
// the fine digits after it. Fails outside the years 1 to 9999.
std::string time_mark_line(fine_epoch_time t);

}  // namespace rnxmark
