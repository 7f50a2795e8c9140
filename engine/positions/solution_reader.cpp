/*
 * Reads a PPK solution as text and hands out its epochs in GPS time, with degrees, ellipsoidal
 * height and north/east/up spreads whichever coordinate form the columns use. Constructing the
 * reader takes in the header and holds back the first epoch line; each next() then parses one line
 * and checks its time against the ones before. Lines are views into one refilled buffer, so they
 * last only until the next is asked for. What does not read is thrown as a solution_error with its
 * line number. On top of the reader, one function keeps only the epochs around given marks and
 * another keeps them all, both returned in ascending time.
 */
#include "positions/solution_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include "positions/geodesy.h"
#include "rinex/gps_week.h"
#include "rinex/leap_seconds.h"
#include "rinex/time_text.h"
#include "run_error.h"

namespace rnxmark {
namespace {

using namespace std::chrono;

constexpr std::int64_t ticks_per_second = 10'000'000;  // of 0.1 us
constexpr std::int64_t seconds_per_week = 7 * 24 * 3600;
// Bounds the list that check_order searches for every epoch, so a file with irregular times cannot
// make it grow without end.
constexpr std::size_t most_step_kinds = 32;
// Time and the columns after the coordinates: Q, ns, three sigmas, three
// cross terms, age and ratio.
constexpr std::size_t time_fields = 2;
constexpr std::size_t fields_after_coordinates = 10;

bool is_separator(char c) { return c == ' ' || c == '\t' || c == ','; }

// Any run of blanks, tabs and commas separates fields: the calendar time
// holds a blank whatever the file's separator, so it is two fields in any.
std::vector<std::string_view> fields_of(std::string_view line, std::size_t reserve = 0) {
    // The fields are views into `line` and live no longer than its bytes. Separators in a row
    // yield no empty field, so an empty column shows up as a missing one in the count.
    std::vector<std::string_view> fields;
    fields.reserve(reserve);
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && is_separator(line[at])) ++at;
        const std::size_t start = at;
        while (at < line.size() && !is_separator(line[at])) ++at;
        if (at > start) fields.push_back(line.substr(start, at - start));
    }
    return fields;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A field as a message shows it, quoted and cut short.
std::string shown(std::string_view field) {
    constexpr std::size_t longest = 40;
    return quoted_name(field.substr(0, longest)) + (field.size() > longest ? "..." : "");
}

// The whole field must be used up, so "1.5m" is refused. from_chars ignores the locale but does
// accept "nan" and "inf", which the isfinite test turns away.
std::optional<double> number(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Digits only: from_chars would take a minus for a signed type, so it is refused first. A value
// too large for 64 bits comes back as an error and is refused as well.
std::optional<std::int64_t> whole(std::string_view text) {
    std::int64_t value = 0;
    if (text.empty() || text.front() == '-') return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "42.1234567890": whole seconds and the decimals, rounded to 0.1 us, and
// how many decimals were written.
struct seconds_field {
    std::int64_t ticks = 0;
    int decimals = 0;
};
// Only a general bound is set here, which also keeps the multiplication into ticks far from
// overflow. The callers set the tighter one, a minute or a week.
std::optional<seconds_field> seconds_of(std::string_view text) {
    const std::size_t point = text.find('.');
    const std::optional<std::int64_t> s = whole(text.substr(0, point));
    if (!s || *s > seconds_per_week) return std::nullopt;
    seconds_field f{*s * ticks_per_second, 0};
    if (point == std::string_view::npos) return f;
    const std::string_view decimals = text.substr(point + 1);
    if (decimals.empty() || decimals.size() > 12) return std::nullopt;
    std::int64_t fraction = 0;
    // Seven digits make a tick count and the eighth rounds it: ".12345678" gives 1234567, then
    // 1234568. Digits after that change nothing but must still be digits. ".99999995" rounds to
    // 10000000 ticks, which the addition below carries into the next second.
    for (std::size_t d = 0; d < decimals.size(); ++d) {
        const char c = decimals[d];
        if (c < '0' || c > '9') return std::nullopt;
        if (d < 7) fraction = fraction * 10 + (c - '0');
        if (d == 7 && c >= '5') ++fraction;  // rounded to the tick
    }
    // Short fractions are filled up to ticks: ".5" is 5, then 5000000.
    for (std::size_t d = decimals.size(); d < 7; ++d) fraction *= 10;
    f.ticks += fraction;
    // The count as written, even above seven, since the pairing of times depends on the precision
    // the file shows.
    f.decimals = static_cast<int>(decimals.size());
    return f;
}

struct time_field {
    fine_epoch_time time{};
    int decimals = 0;
};

// "2020/12/24" "21:28:42.000", or "2137" "422922.000" (GPS week, seconds).
std::optional<time_field> time_of(std::string_view first, std::string_view second, std::string& why) {
    // A slash tells a calendar date from a GPS week; nothing in the header is asked.
    if (first.find('/') != std::string_view::npos) {
        // The comma operator stores the reason before the empty result is returned; epoch_of puts
        // it into its message.
        if (first.size() != 10 || first[4] != '/' || first[7] != '/') return why = "a date as YYYY/MM/DD", std::nullopt;
        const auto y = whole(first.substr(0, 4)), mo = whole(first.substr(5, 2)), d = whole(first.substr(8, 2));
        if (!y || !mo || !d) return why = "a date as YYYY/MM/DD", std::nullopt;
        const year_month_day date{year{static_cast<int>(*y)}, month{static_cast<unsigned>(*mo)},
                                  day{static_cast<unsigned>(*d)}};
        // The digits alone would let 2021/02/30 through.
        if (!date.ok()) return why = "a date that exists", std::nullopt;
        // The length is tested first because the fixed positions after it are read without another
        // check.
        if (second.size() < 8 || second[2] != ':' || second[5] != ':') return why = "a time as HH:MM:SS", std::nullopt;
        const auto h = whole(second.substr(0, 2)), mi = whole(second.substr(3, 2));
        const auto s = seconds_of(second.substr(6));
        if (!h || !mi || !s || *h > 23 || *mi > 59 || s->ticks >= 60 * ticks_per_second)
            return why = "a time of day as HH:MM:SS", std::nullopt;
        // This is still the file's own time system; epoch_of adds the leap seconds when that is
        // UTC.
        return time_field{local_days{date} + hours{*h} + minutes{*mi} + tenths_of_us{s->ticks}, s->decimals};
    }
    const auto week = whole(first);
    const auto s = seconds_of(second);
    // A date written without slashes, such as 20201224, arrives here as a week and is refused by
    // the bound.
    if (!week || *week > 9999) return why = "a GPS week (or a date as YYYY/MM/DD)", std::nullopt;
    // seconds_of lets 604800 itself pass, but that second belongs to the next week.
    if (!s || s->ticks >= seconds_per_week * ticks_per_second) return why = "seconds of the GPS week", std::nullopt;
    return time_field{gps_calendar_time(*week, tenths_of_us{s->ticks}), s->decimals};
}

// "-33" "51" "35.90000": the degrees carry the sign, also a "-0".
std::optional<double> dms_of(std::string_view d, std::string_view m, std::string_view s) {
    // The sign is taken off and put back on the sum, because minutes and seconds count away from
    // zero too: "-33" "51" "35.9" is -(33 + 0.85 + 0.009972) = -33.859972. As a whole number "-0"
    // would lose its sign.
    const bool negative = d.starts_with('-');
    const auto degrees = whole(negative ? d.substr(1) : d);
    const auto minutes = whole(m);
    const auto seconds = number(s);
    if (!degrees || !minutes || !seconds || *minutes >= 60 || *seconds < 0 || *seconds >= 60) return std::nullopt;
    const double value = static_cast<double>(*degrees) + static_cast<double>(*minutes) / 60.0 + *seconds / 3600.0;
    return negative ? -value : value;
}

// "% pos mode  : Kinematic": the key and the value, when the line is one.
std::optional<std::pair<std::string_view, std::string_view>> header_fact(std::string_view line) {
    // Drops the '%', so the line must not be empty; read_header has tested for that character. The
    // split is at the first colon, and later ones stay in the value.
    line.remove_prefix(1);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    return std::pair{trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1))};
}

// "HXCCGX601A       NONE ( 0.0000  0.0000  0.0000)"
std::optional<solution_antenna> antenna_of(std::string_view value) {
    const std::size_t open = value.find('(');
    // Without a '(' the search starts at npos and finds nothing, so one test below covers both
    // brackets.
    const std::size_t close = value.find(')', open);
    if (open == std::string_view::npos || close == std::string_view::npos) return std::nullopt;
    const std::vector<std::string_view> d = fields_of(value.substr(open + 1, close - open - 1));
    if (d.size() != 3) return std::nullopt;
    const auto de = number(d[0]), dn = number(d[1]), du = number(d[2]);
    if (!de || !dn || !du) return std::nullopt;
    return solution_antenna{std::string(trimmed(value.substr(0, open))), *de, *dn, *du};
}

}  // namespace

solution_quality worse_quality(solution_quality a, solution_quality b) {
    // none is 0 in the enum, so the maximum alone would rank it as the best.
    if (a == solution_quality::none || b == solution_quality::none) return solution_quality::none;
    return std::max(a, b);
}

std::string_view quality_name(solution_quality q) {
    switch (q) {
        case solution_quality::fix: return "fix";
        case solution_quality::float_: return "float";
        case solution_quality::sbas: return "sbas";
        case solution_quality::dgps: return "dgps";
        case solution_quality::single: return "single";
        case solution_quality::ppp: return "ppp";
        case solution_quality::none: break;
    }
    return "none";
}

// A line of 0 means the complaint is about the file as a whole, and the message then names no
// line.
solution_error::solution_error(const std::filesystem::path& file, std::uint64_t line, const std::string& reason)
    : run_error(cannot_read(file, (line ? "line " + std::to_string(line) + ": " : std::string()) + reason)),
      line(line) {}

// A refill happens only with at most longest_line bytes left over, so a full block always fits
// behind them.
solution_reader::solution_reader(const byte_source& input, stop_request stop)
    : input_(input), stop_(stop), buffer_(block_size + longest_line) {
    read_header();
}

// Does not return. Callers count on that: they use an optional's value directly after a failed
// test has called this.
void solution_reader::fail(const std::string& reason) const { throw solution_error(input_.path(), line_, reason); }

// The next line without its end; false at the end of the file.
bool solution_reader::next_line(std::string_view& line) {
    // Goes round until a line end is in the buffer or no more can come. A refill moves the bytes,
    // which ends the life of the view handed out before.
    for (;;) {
        const char* start = buffer_.data() + begin_;
        const std::size_t size = end_ - begin_;
        const char* end = static_cast<const char*>(std::memchr(start, '\n', size));
        // Without a line end there are two ways out: the file is over and the rest is its last
        // line, or the rest is already too long and goes on as a line for the checks below to
        // refuse.
        if (!end && (eof_ || size > longest_line)) {
            if (size == 0) return false;
            ++line_;
            end = start + size;  // the last line, without its end
        } else if (!end) {
            // Asked once per block read, not once per line.
            stop_.check();
            // The unfinished line goes to the front so that the new block continues it; the two
            // ranges may overlap, hence memmove.
            std::memmove(buffer_.data(), start, size);
            begin_ = 0;
            end_ = size;
            const std::size_t got = input_.read_at(offset_, buffer_.data() + end_, block_size);
            // Only a read of no bytes counts as the end. A short read just leads to another round.
            if (got == 0) eof_ = true;
            offset_ += got;
            end_ += got;
            continue;
        } else {
            ++line_;
        }
        line = std::string_view(start, static_cast<std::size_t>(end - start));
        // Steps over the line end too, except after a last line that has none, where begin_ would
        // pass end_.
        begin_ += line.size() + (begin_ + line.size() < end_ ? 1 : 0);
        if (line.ends_with('\r')) line.remove_suffix(1);
        // Binary bytes are looked for first: a binary file has few line
        // ends, and its first "line" is long for that reason.
        for (const char c : line.substr(0, longest_line)) {
            // Taken as unsigned, so bytes from 0x80 up, as in UTF-8 names, are let through instead
            // of looking like negative control codes. The '\r' of a Windows line end is already
            // gone here.
            const auto u = static_cast<unsigned char>(c);
            if ((u < 0x20 && c != '\t') || u == 0x7F) fail("holds binary bytes: this is no solution file");
        }
        if (line.size() > longest_line)
            fail("longer than " + std::to_string(longest_line) + " bytes: this is no solution file");
        // With the byte order mark left in place the first line would not start with '%' and would
        // be taken for an epoch.
        if (line_ == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
        return true;
    }
}

void solution_reader::read_header() {
    if (input_.size() == 0) fail("the file is empty");
    bool columns_seen = false;
    std::string_view line;
    while (next_line(line)) {
        if (trimmed(line).empty()) continue;
        if (!line.starts_with('%')) {
            if (!columns_seen)
                fail("no column line (\"%  GPST  latitude(deg) ...\") before the first epoch: this is no solution "
                     "file, or one written without its header");
            // Kept for the first next(), because the view ends with the buffer's next refill.
            // line_ already counts this line, so messages about it name the right one.
            pending_ = line;
            has_pending_ = true;
            break;
        }
        // Has to come before the split at the colon, since a line with a colon is done with at the
        // `continue` below.
        if (line.find("/geodetic") != std::string_view::npos)
            fail("heights above the geoid (\"geodetic\"): compute the solution with ellipsoidal heights");
        if (const auto fact = header_fact(line)) {
            const auto [key, value] = *fact;
            // Keys not listed here are passed over without complaint.
            if (key == "program") header_.program = value;
            else if (key == "pos mode") header_.pos_mode = value;
            else if (key == "solution") header_.solution = value;
            else if (key == "elev mask") header_.elevation_mask = value;
            else if (key == "antenna1") {
                header_.antenna1 = antenna_of(value);
                if (!header_.antenna1) fail("the antenna1 line " + shown(value) + " has no \"( dE dN dU)\"");
            }
            continue;
        }
        // A line without a colon is either the column line, known by its time label, or a remark
        // to skip.
        const std::vector<std::string_view> names = fields_of(line.substr(1));
        if (names.empty() || (names[0] != "GPST" && names[0] != "UTC" && names[0] != "JST")) continue;
        if (names[0] == "JST") fail("times in JST: write the solution's times in GPST or UTC");
        header_.time_system = names[0] == "UTC" ? solution_time_system::utc : solution_time_system::gpst;
        // The coordinates follow the time's label (and any label of its
        // second field).
        std::size_t at = 1;
        while (at < names.size() && !names[at].starts_with("latitude") && !names[at].starts_with("x-ecef") &&
               !names[at].starts_with("e-baseline"))
            ++at;
        if (at == names.size()) fail("the column line names no latitude, x-ecef or baseline column");
        std::size_t coordinate_fields = 3;
        if (names[at].starts_with("e-baseline"))
            fail("east/north/up baselines are relative to the base, not positions: write the solution as "
                 "latitude/longitude or ECEF x/y/z");
        if (names[at] == "latitude(deg)") header_.coordinates = solution_coordinates::degrees;
        else if (names[at] == "latitude(d'\")") {
            header_.coordinates = solution_coordinates::degrees_minutes_seconds;
            // The header still names three columns, but the rows hold seven fields: three for
            // latitude, three for longitude and the height.
            coordinate_fields = 7;
        } else if (names[at] == "x-ecef(m)") header_.coordinates = solution_coordinates::ecef;
        else fail("the coordinate column " + shown(names[at]) + " is none this reader knows");
        // Counts names, not fields, so it is 3 in the degrees-minutes-seconds form too.
        const std::size_t after = at + 3;
        // The size is tested first, which keeps the indexes after it in range. From `after` on, Q
        // is 0, ns 1, the sigmas and cross terms 2 to 7, age 8 and ratio 9.
        if (names.size() < after + fields_after_coordinates || names[after] != "Q" || names[after + 1] != "ns" ||
            !names[after + 2].starts_with("sd") || !names[after + 8].starts_with("age") ||
            !names[after + 9].starts_with("ratio"))
            fail("the column line has no \"Q ns\", three sigmas, three cross terms, \"age(s)\" and \"ratio\" after "
                 "the coordinates");
        const std::size_t velocity_fields = names.size() - (after + fields_after_coordinates);
        header_.velocities = velocity_fields > 0;
        // The exact count a row must have: 2 + 3 + 10 = 15 for degrees or ECEF, 19 for
        // degrees-minutes-seconds, plus any velocities. Those are counted but not read.
        fields_ = time_fields + coordinate_fields + fields_after_coordinates + velocity_fields;
        columns_seen = true;
    }
    // Reached without an epoch line, the message depends on whether the column line was there.
    if (!has_pending_) fail(columns_seen ? "the file holds no position" : "this is no solution file: no column line");
}

solution_epoch solution_reader::epoch_of(std::string_view line, int* decimals) const {
    const std::vector<std::string_view> f = fields_of(line, fields_);
    // An exact match is what allows every f[i] below without a bounds check, and it catches a last
    // line cut off in mid-write.
    if (f.size() != fields_)
        fail(std::to_string(f.size()) + " fields where the column line names " + std::to_string(fields_) +
             (f.size() < fields_ ? " (a line cut short?)" : ""));
    std::string why;
    const std::optional<time_field> t = time_of(f[0], f[1], why);
    // Shows the line from its start to the end of the second field, so both parts of the time
    // appear as written.
    if (!t) fail("the time " + shown(line.substr(0, static_cast<std::size_t>(f[1].end() - line.begin()))) +
                 " does not read: expected " + why);
    solution_epoch e;
    e.line = line_;
    e.time = t->time;
    // GPS time runs ahead of UTC by the leap seconds since 1980. In December 2020 that was 18 s,
    // so 21:28:42 UTC becomes 21:29:00.
    if (header_.time_system == solution_time_system::utc)
        e.time += seconds{known_leap_seconds_at_utc(floor<microseconds>(t->time))};

    if (decimals) *decimals = t->decimals;
    const auto field_number = [&](std::size_t i, const char* what) {
        const std::optional<double> v = number(f[i]);
        if (!v) fail("the " + std::string(what) + " " + shown(f[i]) + " is no number");
        return *v;
    };
    // From here on i is the next unread field; each coordinate form leaves it at Q.
    std::size_t i = time_fields;
    std::array<double, 3> xyz{};
    if (header_.coordinates == solution_coordinates::degrees_minutes_seconds) {
        const auto lat = dms_of(f[2], f[3], f[4]), lon = dms_of(f[5], f[6], f[7]);
        if (!lat) fail("the latitude " + shown(std::string(f[2]) + " " + std::string(f[3]) + " " + std::string(f[4])) +
                       " is no degrees, minutes and seconds");
        if (!lon) fail("the longitude " + shown(std::string(f[5]) + " " + std::string(f[6]) + " " + std::string(f[7])) +
                       " is no degrees, minutes and seconds");
        e.latitude = *lat;
        e.longitude = *lon;
        // Two time fields and six of degrees, minutes and seconds come before the height.
        i = 8;
        e.height = field_number(i++, "height");
    } else if (header_.coordinates == solution_coordinates::degrees) {
        e.latitude = field_number(i, "latitude");
        e.longitude = field_number(i + 1, "longitude");
        e.height = field_number(i + 2, "height");
        i += 3;
    } else {
        xyz = {field_number(i, "x"), field_number(i + 1, "y"), field_number(i + 2, "z")};
        i += 3;
    }
    const std::optional<std::int64_t> q = whole(f[i]);
    // The bound keeps the cast within the enum's values; a minus sign was already refused by
    // whole().
    if (!q || *q > 6) fail("the quality Q " + shown(f[i]) + " is none of 0-6");
    e.quality = static_cast<solution_quality>(*q);
    const std::optional<std::int64_t> ns = whole(f[i + 1]);
    if (!ns || *ns > 999) fail("the number of satellites " + shown(f[i + 1]) + " does not read");
    e.satellites = static_cast<int>(*ns);
    i += 2;
    // Three sigmas, then three cross terms, in the order xx, yy, zz, xy, yz, zx of covariance, or
    // north, east, up and their pairs. Only the sigmas must not be negative; a cross term's sign
    // carries meaning.
    double sd[6];
    for (int k = 0; k < 6; ++k) {
        sd[k] = field_number(i + k, k < 3 ? "standard deviation" : "cross term");
        if (k < 3 && sd[k] < 0) fail("the standard deviation " + shown(f[i + k]) + " is negative");
    }
    e.age = field_number(i + 6, "age");
    e.ratio = field_number(i + 7, "ratio");

    if (header_.coordinates == solution_coordinates::ecef) {
        // Here the sigmas lie along x, y and z. They are squared into variances, since a rotation
        // works on covariances and not on their roots.
        const covariance covariance_xyz{sd[0] * sd[0],
                             sd[1] * sd[1],
                             sd[2] * sd[2],
                             covariance_of_signed_root(sd[3]),
                             covariance_of_signed_root(sd[4]),
                             covariance_of_signed_root(sd[5])};
        // Below the deepest mine or beyond the geostationary orbit is no
        // place a camera flies; the geodesy is not asked about them.
        const double r = std::sqrt(xyz[0] * xyz[0] + xyz[1] * xyz[1] + xyz[2] * xyz[2]);
        // The bounds are 6000 km and 50000 km from the centre. A row of zeros in place of a
        // position is refused here as well.
        if (r < 6.0e6 || r > 5.0e7) fail("the ECEF position is " + std::to_string(std::lround(r)) + " m from the earth's centre: no place on or above it");
        const geodetic_fix g = geodetic_fix_from_ecef(xyz, covariance_xyz);
        e.latitude = g.position.latitude;
        e.longitude = g.position.longitude;
        e.height = g.position.height;
        // Terms rounded in the file can turn into a variance slightly below zero, whose root would
        // be NaN; it counts as zero.
        e.sdn = std::sqrt(std::max(0.0, g.neu.xx));
        e.sde = std::sqrt(std::max(0.0, g.neu.yy));
        e.sdu = std::sqrt(std::max(0.0, g.neu.zz));
        e.sdne = signed_root_of_covariance(g.neu.xy);
        e.sdeu = signed_root_of_covariance(g.neu.yz);
        e.sdun = signed_root_of_covariance(g.neu.zx);
    } else {
        if (e.latitude < -90 || e.latitude > 90) fail("the latitude " + shown(f[2]) + " is beyond +-90 degrees");
        if (e.longitude < -180 || e.longitude > 360) fail("the longitude is beyond -180 to 360 degrees");
        // Files may count longitude from 0 to 360; 359.5 becomes -0.5, so what leaves here lies
        // within -180 to 180.
        if (e.longitude > 180) e.longitude -= 360;
        e.sdn = sd[0], e.sde = sd[1], e.sdu = sd[2], e.sdne = sd[3], e.sdeu = sd[4], e.sdun = sd[5];
    }
    return e;
}

void solution_reader::check_order(const solution_epoch& e) {
    // The first epoch has nothing to be compared with; it only sets last_time_.
    if (epochs_read_ > 0) {
        const tenths_of_us step = e.time - last_time_;
        const int sign = step.count() > 0 ? 1 : step.count() < 0 ? -1 : 0;
        // The first step that is not zero sets the direction for the whole file, since a backward
        // solution runs down in time. Repeated times are let through and neither set it nor count
        // as a step.
        if (direction_ == 0) direction_ = sign;
        if (sign != 0 && sign != direction_)
            fail("the time " + time_text(e.time) + " goes " + (sign < 0 ? "back" : "forward") +
                 " where the epochs before went the other way");
        if (sign != 0) {
            // The size without its sign, so a backward file gives the same interval as a forward
            // one.
            const tenths_of_us size = sign > 0 ? step : -step;
            auto kind = std::find_if(steps_.begin(), steps_.end(), [&](const auto& s) { return s.first == size; });
            if (kind != steps_.end()) ++kind->second;
            else if (steps_.size() < most_step_kinds) steps_.emplace_back(size, 1);
        }
    }
    last_time_ = e.time;
    ++epochs_read_;
}

bool solution_reader::next(solution_epoch& epoch) {
    std::string_view line;
    // The line held back by read_header goes first, or the first epoch would be lost.
    if (has_pending_) {
        has_pending_ = false;
        // The header's read counted the lines up to this one; a copy of it
        // is read as it stands.
        const std::string first = std::move(pending_);
        pending_.clear();
        // Only this first epoch fills in header_.time_decimals, so the header is complete only
        // after one call of next().
        epoch = epoch_of(first, &header_.time_decimals);
        check_order(epoch);
        return true;
    }
    while (next_line(line)) {
        if (trimmed(line).empty()) continue;
        // Past the first epoch a '%' line is an error, because fields_ and the coordinate form
        // were set by the header above.
        if (line.starts_with('%')) fail("a header line among the epochs: two solutions in one file?");
        epoch = epoch_of(line);
        check_order(epoch);
        return true;
    }
    return false;
}

// The most frequent step, so gaps do not count for much: 500 steps of 0.2 s and 3 of 0.4 s give
// 0.2 s. On a tie the one seen first wins. With fewer than two different times it is 0, and
// join_track then interpolates nothing.
tenths_of_us solution_reader::usual_interval() const {
    const auto most = std::max_element(steps_.begin(), steps_.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == steps_.end() ? tenths_of_us{0} : most->first;
}

// Goes through the file once and holds only the neighbours of the marks in memory. The marks must
// be ascending, since they are used up from one end.
kept_track read_track_near(const byte_source& input, const std::vector<fine_epoch_time>& marks, stop_request stop) {
    solution_reader reader(input, stop);
    kept_track kept;
    solution_epoch e, previous;
    bool has_previous = false;
    // Each mark lies at or after its earlier epoch and before its later
    // one. Forward in time, a mark below the new epoch lies between it and
    // the one before; backward, a mark at or above it. Marks are taken from
    // the end the file's direction meets first.
    std::size_t low = 0, high = marks.size();  // marks [low, high) not yet placed
    // Lines count from 1, so 0 matches no epoch. Neighbouring marks often share an epoch, and
    // comparing with the last line kept stores it once.
    std::uint64_t kept_line = 0;
    const auto keep = [&](const solution_epoch& epoch) {
        if (kept_line != epoch.line) kept.epochs.push_back(epoch);
        kept_line = epoch.line;
    };
    int direction = 0;
    const auto place = [&](const solution_epoch& later_in_file, bool keep_previous) {
        // Forward, with epochs at 10.0 and 10.2, a mark at 10.1 is taken when 10.2 arrives, and
        // both are kept. A mark at exactly 10.0 is not below 10.0, so it waits for 10.2 too.
        bool any = false;
        if (direction > 0)
            while (low < high && marks[low] < later_in_file.time) ++low, any = true;
        else
            while (low < high && marks[high - 1] >= later_in_file.time) --high, any = true;
        // The earlier line goes in first, so kept.epochs stays in file order and one reversal at
        // the end is enough.
        if (any && keep_previous) keep(previous);
        if (any) keep(later_in_file);
    };
    while (reader.next(e)) {
        // The direction is known only at the second distinct time, so marks outside the first
        // epoch are dealt with here, before the new epoch takes its own.
        if (has_previous && direction == 0 && e.time != previous.time) {
            direction = e.time > previous.time ? 1 : -1;
            // The marks beyond the first epoch, on the side the file comes
            // from, have it as their one neighbour.
            place(previous, false);
        }
        if (direction != 0) place(e, true);
        // Only after both calls of place, which still need the epoch before this one.
        previous = e;
        has_previous = true;
    }
    // Marks beyond the last epoch have it as their one neighbour.
    if (has_previous && low < high) keep(previous);
    // Read after the loop: the time's decimals come with the first epoch and the usual interval
    // from all of them.
    kept.header = reader.header();
    kept.interval = reader.usual_interval();
    kept.epochs_read = reader.epochs_read();
    // join_track searches the epochs by bisection and needs them ascending.
    if (direction < 0) std::reverse(kept.epochs.begin(), kept.epochs.end());
    return kept;
}

whole_solution read_whole_solution(const byte_source& input, stop_request stop) {
    solution_reader reader(input, stop);
    whole_solution whole;
    solution_epoch e;
    while (reader.next(e)) whole.epochs.push_back(e);
    // Copied after the epochs, as its time_decimals is set by the first of them.
    whole.header = reader.header();
    // Comparing the two ends is enough, because check_order has refused any file that changes
    // direction on the way.
    if (whole.epochs.size() > 1 && whole.epochs.front().time > whole.epochs.back().time)
        std::reverse(whole.epochs.begin(), whole.epochs.end());
    return whole;
}

}  // namespace rnxmark
