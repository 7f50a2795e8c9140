#include "rinex/offset_text.h"

#include "rinex/epoch_time.h"

#include <charconv>
#include <cmath>
#include <string>

namespace rnxmark {
namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

std::size_t count_digits(std::string_view s, std::size_t pos) {
    std::size_t n = 0;
    while (pos + n < s.size() && is_digit(s[pos + n])) ++n;
    return n;
}

// digits [. digits] | . digits, then an optional exponent; a point or an
// exponent must be there, or it would have been an integer.
bool is_decimal_number(std::string_view s) {
    std::size_t pos = 0;
    const std::size_t whole = count_digits(s, pos);
    pos += whole;
    bool point = false;
    std::size_t fraction = 0;
    if (pos < s.size() && s[pos] == '.') {
        point = true;
        ++pos;
        fraction = count_digits(s, pos);
        pos += fraction;
    }
    if (whole + fraction == 0) return false;
    bool exponent = false;
    if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
        ++pos;
        if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) ++pos;
        const std::size_t digits = count_digits(s, pos);
        if (digits == 0) return false;
        pos += digits;
        exponent = true;
    }
    return pos == s.size() && (point || exponent);
}

}  // namespace

namespace {

struct offset_reading {
    std::int64_t ms = 0;
    bool truncated = false;  // a fraction of a millisecond was dropped
};

std::optional<offset_reading> read_offset(std::string_view text) {
    std::string_view s = trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;

    if (count_digits(s, 0) == s.size()) {
        // Digits alone are decimal, leading zeros included. Reading them with
        // the sign in front keeps the most negative value in range.
        std::string signed_digits;
        if (negative) signed_digits.push_back('-');
        signed_digits.append(s);
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(
            signed_digits.data(), signed_digits.data() + signed_digits.size(), value);
        if (error != std::errc{} || end != signed_digits.data() + signed_digits.size())
            return std::nullopt;
        return offset_reading{value, false};
    }

    if (!is_decimal_number(s)) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    const double whole = std::trunc(negative ? -value : value);
    // Both bounds are exact in double: -2^63 fits, 2^63 does not.
    if (!(whole >= -9223372036854775808.0 && whole < 9223372036854775808.0)) return std::nullopt;
    return offset_reading{static_cast<std::int64_t>(whole), whole != (negative ? -value : value)};
}

}  // namespace

std::optional<std::int64_t> parse_offset(std::string_view text) {
    const std::optional<offset_reading> r = read_offset(text);
    if (!r) return std::nullopt;
    return r->ms;
}

bool offset_was_truncated(std::string_view text) {
    const std::optional<offset_reading> r = read_offset(text);
    return r && r->truncated;
}

std::string_view offset_as_typed(std::string_view text) { return trim(text); }

bool is_number_beyond_offsets(std::string_view text) {
    std::string_view s = trim(text);
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
    const bool digits = !s.empty() && count_digits(s, 0) == s.size();
    if (!digits && !is_decimal_number(s)) return false;
    // Well formed, so only its size keeps it from being an offset.
    return !read_offset(text);
}

}  // namespace rnxmark
