// From the antenna's phase centre, where the solution puts the drone, to the
// camera: an offset fixed in the drone's frame (forward, right, down).
#pragma once

#include <optional>
#include <string>

#include "positions/geodesy.h"
#include "positions/solution_epoch.h"

namespace rnxmark {

struct antenna_offset {
    double forward = 0, right = 0, down = 0;  // metres
};

// The drone's attitude as the photos record it (the XMP flight or gimbal
// angles drones write), in degrees: yaw clockwise from north, pitch nose up,
// roll right wing down.
struct attitude {
    double yaw = 0, pitch = 0, roll = 0;
};

enum class offset_applied : std::uint8_t {
    none,       // no offset asked
    full,       // turned by the photo's attitude
    down_only,  // level flight assumed: the down part, the rest in the accuracy
};
std::string_view offset_applied_name(offset_applied a);

struct camera_position {
    geodetic_position position;
    double sdn = 0, sde = 0;  // the horizontal spread, grown where the offset's direction is unknown
    offset_applied applied = offset_applied::none;
};

// The camera's position from the antenna's. With the attitude the whole
// offset is turned into north/east/down; without it only its down part is
// applied, and the length of its horizontal part, whose direction is then
// unknown, is added to sd north and sd east in full (a bound, not a scatter).
camera_position camera_from_antenna(const geodetic_position& antenna, double sdn, double sde,
                                    const antenna_offset& offset, const std::optional<attitude>& angles);

// A warning when the solution's antenna already carries a height (dU not 0)
// and an offset is applied too: the height would count twice.
std::optional<std::string> offset_counted_twice(const solution_header& header, const antenna_offset& offset);

}  // namespace rnxmark
