// Where a photo says it was taken, and how it was turned: the drone's own
// GNSS position from the EXIF GPS tags or from the XMP that drones write
// (good to a few metres), and the flight's and the gimbal's yaw, pitch and
// roll from that XMP. Plain data, and the one rule each source's position
// is judged by.
#pragma once

#include <chrono>
#include <optional>

#include "rinex/epoch_time.h"

namespace rnxmark {

// What an altitude is counted from.
enum class altitude_reference {
    sea_level,       // EXIF GPSAltitude with its GPSAltitudeRef (0 above, 1 below)
    drone_absolute,  // DJI's AbsoluteAltitude, whose datum the XMP does not name
};

enum class position_source { exif_gps, drone_xmp };

// Why a photo whose tags speak of a position gives none. A position with a
// fault is never returned: the caller counts it and leaves it out.
enum class position_fault {
    none,           // a position, or no position tags at all
    zero_filled,    // latitude and longitude both 0: written without a fix
    bad_reference,  // a latitude reference not N or S, a longitude one not E or W
    out_of_range,   // beyond +-90 / +-180, or minutes or seconds of 60 or more
    unreadable,     // a tag of the wrong type or size, one half of the pair, x/0
};

struct photo_position {
    double latitude = 0;   // degrees, north positive
    double longitude = 0;  // degrees, east positive
    std::optional<double> altitude{};  // metres, negative below its reference
    altitude_reference altitude_from = altitude_reference::sea_level;
    position_source source = position_source::exif_gps;
    // The fix's own time (EXIF GPSTimeStamp, UTC): its time of day, and the
    // whole time when GPSDateStamp gives the day as well.
    std::optional<std::chrono::microseconds> gps_time_of_day{};
    std::optional<epoch_time> gps_time{};
};

// Degrees; DJI's signs: yaw clockwise from north, pitch up, roll right.
struct yaw_pitch_roll {
    double yaw = 0;
    double pitch = 0;
    double roll = 0;
};

struct photo_attitude {
    std::optional<yaw_pitch_roll> flight{};  // the aircraft's
    std::optional<yaw_pitch_roll> gimbal{};  // the camera's gimbal
};

// One source's answer: a position, or why not (none: the source has no
// position tags).
struct position_reading {
    std::optional<photo_position> position{};
    position_fault fault = position_fault::none;
};

// What a photo's head says of its place.
struct photo_place {
    std::optional<photo_position> position{};
    position_fault fault = position_fault::none;  // why there is no position
    photo_attitude attitude{};
};

// The fault of a latitude and longitude in signed degrees, none when they
// are a position: both sources are judged by it.
position_fault position_fault_of(double latitude, double longitude);

// A source's position, judged: the position when it has no fault.
position_reading judged(const photo_position& position);

// The place from the EXIF GPS tags and the drone's XMP, each judged on its
// own (see the choice in photo_position.cpp).
photo_place place_of(const position_reading& exif_gps, const position_reading& drone_xmp,
                     const photo_attitude& attitude);

}  // namespace rnxmark
