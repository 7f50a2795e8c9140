/*
 * Shifts a position from the antenna to the camera by a body-fixed offset, turned by the attitude
 * when there is one, and words a warning when a height may be applied twice.
 */
#include "positions/antenna_offset.h"

#include <cmath>
#include <numbers>

#include "positions/decimal_text.h"

namespace rnxmark {

std::string_view offset_applied_name(offset_applied a) {
    switch (a) {
        case offset_applied::full: return "full";
        case offset_applied::down_only: return "down only";
        case offset_applied::none: break;
    }
    return "none";
}

camera_position camera_from_antenna(const geodetic_position& antenna, double sdn, double sde,
                                    const antenna_offset& o, const std::optional<attitude>& angles) {
    camera_position c{antenna, sdn, sde, offset_applied::none};
    if (o.forward == 0 && o.right == 0 && o.down == 0) return c;
    if (!angles) {
        const double horizontal = std::hypot(o.forward, o.right);
        // The last argument of moved_by points up, hence the minus.
        c.position = moved_by(antenna, 0, 0, -o.down);
        // Without a heading the horizontal part could point anywhere, so its length widens both
        // deviations instead: forward 0.3 and right 0.4 add 0.5 to each.
        c.sdn += horizontal;
        c.sde += horizontal;
        c.applied = offset_applied::down_only;
        return c;
    }
    // Body (forward, right, down) to north/east/down: yaw, then pitch, then
    // roll, the aerospace order.
    constexpr double r = std::numbers::pi / 180.0;
    const double cy = std::cos(angles->yaw * r), sy = std::sin(angles->yaw * r);
    const double cp = std::cos(angles->pitch * r), sp = std::sin(angles->pitch * r);
    const double cr = std::cos(angles->roll * r), sr = std::sin(angles->roll * r);
    // With yaw 90 and no pitch or roll, forward 1 gives north 0 and east 1.
    const double north = cy * cp * o.forward + (cy * sp * sr - sy * cr) * o.right + (cy * sp * cr + sy * sr) * o.down;
    const double east = sy * cp * o.forward + (sy * sp * sr + cy * cr) * o.right + (sy * sp * cr - cy * sr) * o.down;
    const double down = -sp * o.forward + cp * sr * o.right + cp * cr * o.down;
    c.position = moved_by(antenna, north, east, -down);
    c.applied = offset_applied::full;
    return c;
}

std::optional<std::string> offset_counted_twice(const solution_header& header, const antenna_offset& offset) {
    // Exact zeros mean that no offset was given, and a height on one side alone is no conflict.
    // The result is only a message; no position is changed.
    if (!header.antenna1 || header.antenna1->du == 0 || (offset.forward == 0 && offset.right == 0 && offset.down == 0))
        return std::nullopt;
    return "the solution's antenna1 already carries a height (dU " + decimal_text(header.antenna1->du, 4) +
           " m) and an antenna offset is applied too: the height would count twice";
}

}  // namespace rnxmark
