#include "rinex/epoch_time.h"

#include <algorithm>
#include <array>
#include <span>
#include <cstdio>
#include <limits>

#include "run_error.h"

namespace rnxmark {
namespace {

using namespace std::chrono;

constexpr int first_year = 1;
constexpr int last_year = 9999;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// The window is cut from its line by bytes; a message shows only the whole
// UTF-8 characters in it, never half of one.
std::string_view whole_characters(std::string_view text) {
    const auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    while (!text.empty() && continuation(text.front())) text.remove_prefix(1);
    // A sequence cut short at the end: its lead byte says how long it is.
    for (std::size_t back = 1; back <= 4 && back <= text.size(); ++back) {
        const auto c = static_cast<unsigned char>(text[text.size() - back]);
        if (c < 0x80) break;
        if (c >= 0xC0) {
            const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            if (length > back) text.remove_suffix(back);
            break;
        }
    }
    return text;
}

// The window is the file's own bytes: shown as names are, so that no
// control character in it reaches the terminal.
std::string invalid_time_message(std::string_view shown) {
    return "invalid epoch time " + quoted_name(whole_characters(shown));
}

[[noreturn]] void bad_window(std::string_view window) { throw epoch_time_error(invalid_time_message(window)); }

bool in_range(epoch_time t) {
    const year y = year_month_day{floor<days>(t)}.year();
    return y >= year{first_year} && y <= year{last_year};
}

// Reads a run of 1..max_digits digits at pos; returns -1 when there is none.
long read_number(std::string_view s, std::size_t& pos, std::size_t min_digits,
                 std::size_t max_digits, std::size_t* digits_read = nullptr) {
    std::size_t start = pos;
    long value = 0;
    while (pos < s.size() && is_digit(s[pos]) && pos - start < max_digits) {
        value = value * 10 + (s[pos] - '0');
        ++pos;
    }
    const std::size_t n = pos - start;
    if (n < min_digits || (pos < s.size() && is_digit(s[pos]))) return -1;
    if (digits_read) *digits_read = n;
    return value;
}

// Replaces each two-character pair `from` by `to`, scanning left to right;
// a replaced pair is skipped whole, so pairs never overlap.
void replace_pairs(std::span<char> s, std::string_view from, std::string_view to) {
    for (std::size_t i = 0; i + 1 < s.size();) {
        if (s[i] == from[0] && s[i + 1] == from[1]) {
            s[i] = to[0];
            s[i + 1] = to[1];
            i += 2;
        } else {
            ++i;
        }
    }
}

bool skip_blanks(std::string_view s, std::size_t& pos) {
    const std::size_t start = pos;
    while (pos < s.size() && is_blank(s[pos])) ++pos;
    return pos > start;
}

}  // namespace

std::string_view time_window(std::string_view line) {
    if (line.size() <= window_begin) return {};
    return line.substr(window_begin, window_size);
}

std::string_view fine_digits(std::string_view line) {
    if (line.size() <= fine_begin) return {};
    return line.substr(fine_begin, fine_size);
}

epoch_time parse_epoch_time(std::string_view window) {
    if (window.size() != window_size) bad_window(window);

    // Blank-padded fields become zero-padded. Every epoch is read, so the
    // copy stays off the heap.
    std::array<char, window_size> padded;
    std::copy(window.begin(), window.end(), padded.begin());
    replace_pairs(padded, "  ", " 0");
    const std::string_view s(padded.data(), padded.size());

    std::size_t pos = 0;
    std::array<long, 6> field{};  // year, month, day, hour, minute, second
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (i > 0 && !skip_blanks(s, pos)) bad_window(window);
        field[i] = i == 0 ? read_number(s, pos, 4, 4) : read_number(s, pos, 1, 2);
        if (field[i] < 0) bad_window(window);
    }
    if (pos >= s.size() || s[pos] != '.') bad_window(window);
    ++pos;
    std::size_t decimals = 0;
    long fraction = read_number(s, pos, 1, 6, &decimals);
    if (fraction < 0 || pos != s.size()) bad_window(window);
    for (std::size_t i = decimals; i < 6; ++i) fraction *= 10;

    const year_month_day date{year{static_cast<int>(field[0])},
                              month{static_cast<unsigned>(field[1])},
                              day{static_cast<unsigned>(field[2])}};
    if (field[0] < first_year || !date.ok() || field[3] > 23 || field[4] > 59 || field[5] > 59)
        bad_window(window);

    return local_days{date} + hours{field[3]} + minutes{field[4]} + seconds{field[5]} +
           microseconds{fraction};
}

epoch_time parse_line_time(std::string_view line) {
    try {
        return parse_epoch_time(time_window(line));
    } catch (const epoch_time_error&) {
        const std::string_view field = line.substr(std::min(line.size(), window_begin), window_size + fine_size);
        throw epoch_time_error(invalid_time_message(field));
    }
}

std::string format_epoch_time(epoch_time t) {
    const local_days day_start = floor<days>(t);
    const year_month_day date{day_start};
    const hh_mm_ss<microseconds> time{t - day_start};

    std::array<char, 40> buf{};
    std::snprintf(buf.data(), buf.size(), "%04d %02u %02u %02d %02d %02d.%06lld",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()),
                  static_cast<long long>(time.subseconds().count()));
    std::string s(buf.data(), window_size);  // four decimals stay

    // Zero-padded fields become blank-padded, the reverse of the reading.
    replace_pairs(s, " 0", "  ");
    return s;
}

epoch_time add_milliseconds(epoch_time t, std::int64_t ms) {
    // Ten thousand years are about 3.2e14 ms; anything larger can only leave
    // the calendar, and would overflow the microsecond count first.
    constexpr std::int64_t limit = 400'000'000'000'000;
    if (ms > limit || ms < -limit)
        throw epoch_time_error("time shift of " + std::to_string(ms) + " ms is out of range");
    const epoch_time shifted = t + milliseconds{ms};
    if (!in_range(shifted))
        throw epoch_time_error("time shift of " + std::to_string(ms) +
                               " ms leaves the years 1 to 9999");
    return shifted;
}

std::string time_mark_line(fine_epoch_time t) {
    const epoch_time window = floor<microseconds>(t);
    if (!in_range(window)) throw epoch_time_error("a time mark leaves the years 1 to 9999");
    // The window ends at the 100 us digit; the fine digits carry the rest.
    const auto fine = (t - floor<duration<std::int64_t, std::ratio<1, 10'000>>>(t)).count();
    std::array<char, 8> fine_text{};
    std::snprintf(fine_text.data(), fine_text.size(), "%03lld", static_cast<long long>(fine));
    std::string line = "> ";
    line.append(format_epoch_time(window));
    line.append(fine_text.data(), fine_size);
    line.append("  5  0");
    return line;
}

std::string shift_mark_line(std::string_view line, std::int64_t ms) {
    const epoch_time t = add_milliseconds(parse_line_time(line), ms);
    std::string shifted;
    shifted.reserve(line.size());
    shifted.append(line.substr(0, window_begin));
    shifted.append(format_epoch_time(t));
    shifted.append(line.substr(fine_begin));
    return shifted;
}

}  // namespace rnxmark
