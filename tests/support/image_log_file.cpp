/*
 * Builds image log lines and RINEX observation text as strings, writing nothing to disk. A log
 * line takes its number, seconds, week and status from the photo and fixed text for the rest. The
 * observation text is rinex_header followed by one two-line record per epoch, whose date and clock
 * time are split from a millisecond time point.
 */
#include "image_log_file.h"

#include <cstdio>

namespace rnxmark::testing {

const std::string rinex_header =
    "     3.04           OBSERVATION DATA    M                   RINEX VERSION / TYPE\n"
    "UAV-PPK-01                                                  MARKER NAME\n"
    "                                                            END OF HEADER\n";

std::string image_log_line(const log_photo& p) {
    // Offsets, position and standard deviations as a drone writes them; a
    // run must never read them.
    return std::to_string(p.number) + "\t" + p.seconds + "\t[" + std::to_string(p.week) +
           "]\t   101,N\t   107,E\t   129,V\t22.77995359,Lat\t114.10089118,Lon\t139.231,Ellh\t"
           "0.002967, 0.003104, 0.007622\t" +
           std::to_string(p.status) + ",Q";
}

std::string image_log_text(const std::vector<log_photo>& photos) {
    std::string text;
    for (const log_photo& p : photos) text += image_log_line(p) + "\n";
    return text;
}

std::string rinex_without_marks(std::chrono::sys_time<std::chrono::milliseconds> first, int epochs,
                                std::chrono::milliseconds step) {
    using namespace std::chrono;
    std::string text = rinex_header;
    for (int i = 0; i < epochs; ++i) {
        const sys_time<milliseconds> t = first + i * step;
        // Flooring to the day leaves the time since midnight, so steps past midnight move the date
        // on: 23:59:59.500 plus one second becomes 00:00:00.500 of the next day.
        const sys_days day = floor<days>(t);
        const year_month_day date{day};
        const hh_mm_ss<milliseconds> time{t - day};
        char line[96];
        // The three millisecond digits and four literal zeros make seven decimals: 250 ms is
        // written as .2500000.
        std::snprintf(line, sizeof line, "> %04d %02u %02u %02d %02d %02d.%03d0000  0  1\nG01  20669383.%03d 6\n",
                      static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                      static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                      static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()),
                      static_cast<int>(time.subseconds().count()), i % 1000);
        text += line;
    }
    return text;
}

}  // namespace rnxmark::testing
