// Image logs as drones write them beside their RINEX files, and RINEX files
// without time marks for them to go with, for the tests to write their own.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace rnxmark::testing {

struct log_photo {
    std::uint64_t number = 0;
    std::string seconds;  // of the GPS week, as the log writes them: "282401.669089"
    std::int64_t week = 0;
    int status = 50;      // 50: fixed
};

// One photo's line, its fields separated by tabs, without a line end.
std::string image_log_line(const log_photo& photo);
// Every photo's line, each ended by LF.
std::string image_log_text(const std::vector<log_photo>& photos);

// A RINEX 3 observation file of three header lines and `epochs` epochs of
// one satellite, `step` apart from `first`, zero-padded as receivers write
// them; no time mark.
std::string rinex_without_marks(std::chrono::sys_time<std::chrono::milliseconds> first, int epochs,
                                std::chrono::milliseconds step);

// The header rinex_without_marks writes.
extern const std::string rinex_header;

}  // namespace rnxmark::testing
