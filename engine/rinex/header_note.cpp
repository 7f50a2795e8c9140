/*
 * Formats the mend record and the run's local time as text, and reads the environment variable
 * that can replace the clock. note_time_text asks source_date_epoch first, so a malformed value
 * throws there before any time is formatted.
 */
#include "rinex/header_note.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "files/platform.h"
#include "run_error.h"

namespace rnxmark {
namespace {

// 9999-12-31 00:00:00 UTC: a day short of the end, so that no time zone
// takes the local date past the year 9999.
constexpr long long last_seconds = 253402214400;

}  // namespace

std::optional<std::time_t> source_date_epoch() {
    const char* text = std::getenv("SOURCE_DATE_EPOCH");
    if (!text || !*text) return std::nullopt;
    long long seconds = 0;
    const char* end = text + std::char_traits<char>::length(text);
    const auto [stop, error] = std::from_chars(text, end, seconds);
    // from_chars skips no blanks and reports overflow as an error, and stop != end refuses
    // anything after the digits: "12 " and "1e9" both fail.
    if (error != std::errc{} || stop != end || seconds < 0 || seconds > last_seconds)
        throw run_error("SOURCE_DATE_EPOCH " + quoted_name(text) + " is no number of seconds from 1970 to the year 9999");
    return static_cast<std::time_t>(seconds);
}

std::string mend_note(std::size_t made, std::int64_t largest_bound_us, std::size_t left_out) {
    constexpr std::size_t comment_column = 60;
    std::array<char, 96> text{};
    std::snprintf(text.data(), text.size(), "event mend:         made %zu (<= %.1f ms), left out %zu", made,
                  static_cast<double>(largest_bound_us) / 1e3, left_out);
    std::string note(text.data());
    // Pads or cuts the text to exactly 60 characters, so that the label starts in column 61, where
    // has_label and is_header_record look for it.
    note.resize(comment_column, ' ');
    return note + "COMMENT";
}

std::string note_time_text() {
    const std::time_t now = source_date_epoch().value_or(
        std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()));
    const std::tm parts = platform::local_time(now);
    std::array<char, 64> text{};
    const std::size_t n = std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M:%S", &parts);
    return std::string(text.data(), n);
}

}  // namespace rnxmark
