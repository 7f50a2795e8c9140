// What a PPK solution file says: its header's facts and, per epoch, a
// position on WGS84 with its one-sigma spread in north/east/up, however the
// file wrote it (degrees, degrees-minutes-seconds or ECEF; GPST or UTC).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rinex/epoch_time.h"

namespace rnxmark {

// The Q column. Larger is worse, and none (no solution) worst of all: the
// order the solution's own numbers give, which `worse_quality` follows.
enum class solution_quality : std::uint8_t { none = 0, fix = 1, float_ = 2, sbas = 3, dgps = 4, single = 5, ppp = 6 };

solution_quality worse_quality(solution_quality a, solution_quality b);
// "fix", "float", "sbas", "dgps", "single", "ppp", "none".
std::string_view quality_name(solution_quality q);

struct solution_epoch {
    fine_epoch_time time{};  // GPS time, whatever the file's time system
    double latitude = 0;     // degrees, WGS84
    double longitude = 0;    // degrees, WGS84
    double height = 0;       // metres above the WGS84 ellipsoid
    solution_quality quality = solution_quality::none;
    int satellites = 0;
    // One sigma in metres, and the cross terms as the solution writes them:
    // the square root of the covariance's size, with its sign.
    double sdn = 0, sde = 0, sdu = 0;
    double sdne = 0, sdeu = 0, sdun = 0;
    double age = 0;    // seconds
    double ratio = 0;  // the ambiguity ratio test's factor
    std::uint64_t line = 0;  // in the file, from 1
};

enum class solution_coordinates : std::uint8_t { degrees, degrees_minutes_seconds, ecef };
enum class solution_time_system : std::uint8_t { gpst, utc };

// The antenna the solution was computed for, and its offset from the
// marker (metres east, north, up) that the solution already applied.
struct solution_antenna {
    std::string type;
    double de = 0, dn = 0, du = 0;
};

struct solution_header {
    std::string program;   // "RTKPOST ver.2.4.3 b34"
    std::string pos_mode;  // "Kinematic"
    std::string solution;  // "Forward", "Backward", "Combined"
    std::string elevation_mask;
    std::optional<solution_antenna> antenna1;
    solution_time_system time_system = solution_time_system::gpst;
    solution_coordinates coordinates = solution_coordinates::degrees;
    bool velocities = false;       // the column line names velocity columns after the ratio
    int time_decimals = 0;         // of the first epoch's time: half its last decimal pairs times
};

}  // namespace rnxmark
