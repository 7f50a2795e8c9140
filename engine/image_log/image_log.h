// The image log that drones without flag-5 marks write beside their RINEX
// file: one line per photo, its number, its exposure time as GPS seconds of
// the week and the GPS week in brackets, then offsets, a position, its
// standard deviations and the solution status (",Q"; 50 is fixed):
//
//   1	282401.669089	[2404]	   101,N	...	0.002967, 0.003104, 0.007622	50,Q
//
// Fields are separated by tabs, but hand-edited logs have runs of blanks, so
// any run of blanks and tabs separates them. Only the number, the time and
// the status are read; the positions are never looked at.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "rinex/epoch_time.h"
#include "rinex/gps_week.h"

namespace rnxmark {

// One photo line of the log (a photos folder's photo is `photo`, photo_folder.h).
struct logged_photo {
    std::uint64_t number = 0;
    fine_epoch_time time{};     // the exposure, in GPS time
    bool fixed = false;         // the status says a fixed solution
    std::uint64_t line = 0;     // in the log, from 1
};

struct image_log {
    std::vector<logged_photo> photos;  // in the log's order: numbers and times ascending
    std::size_t not_fixed = 0;  // photos whose status is missing or not fixed
};

// A line that is no photo line, or one that breaks the order.
struct image_log_error : std::runtime_error {
    image_log_error(std::uint64_t line, const std::string& reason)
        : std::runtime_error("line " + std::to_string(line) + ": " + reason), line(line) {}
    std::uint64_t line;
};

// Every line that is not blank must be a photo line; photo numbers must go
// up and times must not go back. Line ends may be LF, CR LF or CR.
image_log read_image_log(std::string_view text);

}  // namespace rnxmark
