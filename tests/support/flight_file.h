// A flight's observation file: a RINEX 3 header, one epoch a second from
// 10:00:00 on 2026-06-01 to a second past the last mark, and a valid time
// mark at each of the given times (seconds after 10:00:00, to 0.1 us).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace rnxmark::testing {

std::string flight_file(const std::vector<double>& mark_seconds, int hour = 10);

// Marks every `interval` seconds from `first` on.
std::vector<double> steady_marks(int count, double interval = 2.0, double first = 5.25);

// A survey's shots: lines of `per_line` shots 2 s apart with a 17 s turn
// between lines. Unlike steady marks, they tell the camera's clock from the
// clocks one shot off, which a mend needs to be sure.
std::vector<double> lined_marks(int lines, int per_line);

// How many valid time marks an observation file written from flight_file
// holds (a mended output among them).
std::size_t valid_marks_in(const std::string& rinex);

}  // namespace rnxmark::testing
