// A flight's observation file: a RINEX 3 header, one epoch a second from
// 10:00:00 on 2026-06-01 to a second past the last mark, and a valid time
// mark at each of the given times (seconds after 10:00:00, to 0.1 us).
#pragma once

#include <string>
#include <vector>

namespace rnxmark::testing {

std::string flight_file(const std::vector<double>& mark_seconds, int hour = 10);

// Marks every `interval` seconds from `first` on.
std::vector<double> steady_marks(int count, double interval = 2.0, double first = 5.25);

}  // namespace rnxmark::testing
