/*
 * Writes a small RINEX observation file as text, one epoch a second with the marks as event
 * records between them, and counts such marks in a text. steady_marks and lined_marks make mark
 * times in the form flight_file takes.
 */
#include "flight_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rnxmark::testing {
namespace {

// Time is in tenths of a microsecond: 52500000 at hour 10 gives 10 00 05.2500000. The hour does
// not roll over into the next day.
std::string epoch_line(int hour, long long tenth_us, const char* flag_and_count) {
    const long long whole = tenth_us / 10000000;
    char line[80];
    std::snprintf(line, sizeof line, "> 2026 06 01 %02lld %02lld %02lld.%07lld  %s\n", hour + whole / 3600,
                  whole / 60 % 60, whole % 60, tenth_us % 10000000, flag_and_count);
    return line;
}

}  // namespace

std::string flight_file(const std::vector<double>& mark_seconds, int hour) {
    std::string text =
        "     3.04           OBSERVATION DATA    M                   RINEX VERSION / TYPE\n"
        "rnxmark tests                           20260601 100000 UTC PGM / RUN BY / DATE\n"
        "                                                            END OF HEADER\n";
    std::vector<long long> marks;
    for (const double s : mark_seconds) marks.push_back(std::llround(s * 1e7));
    std::sort(marks.begin(), marks.end());
    // Runs one second past the last mark's, so that an epoch follows each mark; without marks
    // there is a single epoch.
    const long long last = marks.empty() ? 0 : marks.back() / 10000000 + 1;
    std::size_t next = 0;
    for (long long second = 0; second <= last; ++second) {
        text += epoch_line(hour, second * 10000000, "0  1");
        text += "G01  20000000.000\n";
        for (; next < marks.size() && marks[next] < (second + 1) * 10000000; ++next)
            text += epoch_line(hour, marks[next], "5  0");
    }
    return text;
}

std::vector<double> steady_marks(int count, double interval, double first) {
    std::vector<double> t;
    for (int i = 0; i < count; ++i) t.push_back(first + i * interval);
    return t;
}

std::vector<double> lined_marks(int lines, int per_line) {
    std::vector<double> t;
    double at = 5.25;
    // The inner loop has already added 2 after the last shot, so the next line starts 17 seconds
    // after it: lines of three start at 5.25 and 26.25.
    for (int line = 0; line < lines; ++line, at += 17.0 - 2.0)
        for (int shot = 0; shot < per_line; ++shot, at += 2.0) t.push_back(at);
    return t;
}

std::size_t valid_marks_in(const std::string& rinex) {
    std::size_t marks = 0;
    // Written with the platform's line ends: LF, or CR LF on Windows.
    for (std::size_t at = 0; (at = rinex.find("  5  0", at)) != std::string::npos; ++at)
        if (at + 6 < rinex.size() && (rinex[at + 6] == '\n' || rinex[at + 6] == '\r')) ++marks;
    return marks;
}

}  // namespace rnxmark::testing
