/*
 * Turns the text of an image log into a list of photos with their exposure times. Each line that
 * is not blank is split into fields, the fields are read into one photo, and that photo is
 * compared with the one before it. The first line that breaks a rule ends the read with an
 * image_log_error, so a caller gets the whole log or nothing. The helpers share no state; the line
 * number is handed down to them for their messages.
 */
#include "image_log/image_log.h"

#include <optional>

#include "files/line_ends.h"

namespace rnxmark {
namespace {

using namespace std::chrono;

constexpr std::int64_t seconds_per_week = 7 * 24 * 3600;
constexpr std::int64_t ticks_per_second = 10'000'000;  // of 0.1 us
constexpr std::size_t most_decimals = 7;               // 0.1 us, as a mark line holds
constexpr int fixed_status = 50;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// A field as a message shows it: a log is ASCII, and a broken one must not
// put control characters or half a character on the operator's screen.
std::string shown(std::string_view field) {
    constexpr std::size_t longest = 40;
    std::string text = "\"";
    // Holds whether char is signed or not: a byte above 0x7F is either negative or greater than
    // '~', and becomes '?' both ways.
    for (const char c : field.substr(0, longest)) text.push_back(c >= ' ' && c <= '~' ? c : '?');
    if (field.size() > longest) text += "...";
    return text + "\"";
}

// A run of digits, no sign, that fits; nothing when there is anything else.
std::optional<std::uint64_t> whole_number(std::string_view text, std::size_t most_digits) {
    // The digit limit is what keeps the sum below from overflowing: callers ask for 18 digits at
    // most, and 64 bits hold any number of 19.
    if (text.empty() || text.size() > most_digits) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (!is_digit(c)) return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

// The fields are views into the line, so they last only as long as the text behind it.
std::vector<std::string_view> fields_of(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && is_blank(line[at])) ++at;
        const std::size_t start = at;
        while (at < line.size() && !is_blank(line[at])) ++at;
        // Blanks at the end of a line leave an empty run here, which is no field; a blank line
        // thus gives no fields at all.
        if (at > start) fields.push_back(line.substr(start, at - start));
    }
    return fields;
}

// "282401.669089": seconds of the week, with up to seven decimals.
tenths_of_us time_of_week(std::string_view field, std::uint64_t line) {
    const std::size_t point = field.find('.');
    const std::string_view whole = field.substr(0, point);
    const std::string_view decimals = point == std::string_view::npos ? std::string_view{} : field.substr(point + 1);
    const std::optional<std::uint64_t> s = whole_number(whole, 6);
    const std::optional<std::uint64_t> fraction = whole_number(decimals, most_decimals);
    // A time without a point is a whole second, but a point with nothing after it, as in
    // "282401.", is refused.
    if (!s || (point != std::string_view::npos && !fraction))
        throw image_log_error(line, "the seconds of the week " + shown(field) + " do not read");
    if (*s >= static_cast<std::uint64_t>(seconds_per_week))
        throw image_log_error(line, "the seconds of the week " + shown(field) + " are more than a week");
    std::int64_t ticks = fraction.value_or(0);
    // Scales the decimals to 0.1 us by the places they lack: "669089" has six, so one step makes
    // it 6690890, and "5" becomes 5000000.
    for (std::size_t d = decimals.size(); d < most_decimals; ++d) ticks *= 10;
    return tenths_of_us{static_cast<std::int64_t>(*s) * ticks_per_second + ticks};
}

// "[2404]": the full GPS week, not the one that rolls over at 1024.
std::int64_t gps_week(const std::vector<std::string_view>& fields, std::uint64_t line) {
    if (fields.size() < 3 || !fields[2].starts_with('['))
        throw image_log_error(line, "no GPS week in brackets after the seconds of the week");
    const std::string_view field = fields[2];
    // A lone "[" fails the test for the closing bracket, so the length minus two cannot wrap
    // round; "[]" leaves no digits and does not read.
    const std::optional<std::uint64_t> week =
        field.ends_with(']') ? whole_number(field.substr(1, field.size() - 2), 6) : std::nullopt;
    if (!week) throw image_log_error(line, "the GPS week " + shown(field) + " does not read");
    return static_cast<std::int64_t>(*week);
}

// The last field ending in ",Q" holds the status; a log without one says
// nothing of a fixed solution.
bool fixed_solution(const std::vector<std::string_view>& fields) {
    // Searched from the end, and the first match decides: "50,Q" is fixed, while a status that
    // does not read counts as not fixed instead of failing the line.
    for (auto f = fields.rbegin(); f != fields.rend(); ++f) {
        if (!f->ends_with(",Q")) continue;
        const std::optional<std::uint64_t> status = whole_number(f->substr(0, f->size() - 2), 3);
        return status && *status == fixed_status;
    }
    return false;
}

// Needs at least one field, which the caller ensures by skipping blank lines; the fields after it
// are checked before they are used.
logged_photo photo_of(const std::vector<std::string_view>& fields, std::uint64_t line) {
    const std::optional<std::uint64_t> number = whole_number(fields[0], 18);
    if (!number) throw image_log_error(line, "the photo number " + shown(fields[0]) + " does not read");
    if (fields.size() < 2) throw image_log_error(line, "no seconds of the week after the photo number");
    const tenths_of_us of_week = time_of_week(fields[1], line);
    const std::int64_t week = gps_week(fields, line);
    const fine_epoch_time time = gps_calendar_time(week, of_week);
    // Six digits of week reach far past this year, so the limit is tested on the calendar time.
    if (year_month_day{floor<days>(time)}.year() > year{9999})
        throw image_log_error(line, "the GPS week " + std::to_string(week) + " lies beyond the year 9999");
    return {*number, time, fixed_solution(fields), line};
}

// Comparing neighbours is enough to keep the whole list ascending. Gaps in the numbers pass, and
// so do two photos with the same time.
void check_order(const logged_photo& before, const logged_photo& p) {
    if (p.number == before.number)
        throw image_log_error(p.line, "photo " + std::to_string(p.number) + " again, after line " +
                                          std::to_string(before.line));
    if (p.number < before.number)
        throw image_log_error(p.line, "photo " + std::to_string(p.number) + " after photo " +
                                          std::to_string(before.number) + " (line " + std::to_string(before.line) +
                                          "): photo numbers must go up");
    if (p.time < before.time)
        throw image_log_error(p.line, "photo " + std::to_string(p.number) + " was taken before photo " +
                                          std::to_string(before.number) + " (line " + std::to_string(before.line) +
                                          "): times must not go back");
}

}  // namespace

image_log read_image_log(std::string_view text) {
    // An editor may have put a byte order mark in front.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    image_log log;
    std::uint64_t line = 0;
    while (!text.empty()) {
        // Counted before blank lines are skipped, so that messages give the line an editor shows.
        ++line;
        const line_at_start found = first_line(text);
        const std::string_view line_text = found.text;
        text.remove_prefix(found.next);
        const std::vector<std::string_view> fields = fields_of(line_text);
        if (fields.empty()) continue;

        const logged_photo p = photo_of(fields, line);
        if (!log.photos.empty()) check_order(log.photos.back(), p);
        if (!p.fixed) ++log.not_fixed;
        log.photos.push_back(p);
    }
    return log;
}

}  // namespace rnxmark
