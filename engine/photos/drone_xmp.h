// What DJI's drones write of a shot in its XMP packet (the namespace
// http://www.dji.com/drone-dji/1.0/): GpsLatitude, GpsLongitude (older
// firmware spells it GpsLongtitude), AbsoluteAltitude, and the flight's and
// the gimbal's YawDegree, PitchDegree and RollDegree, each as an attribute
// of rdf:Description or as an element, signed with + or -.
#pragma once

#include <string_view>

#include "photos/photo_position.h"

namespace rnxmark {

struct drone_xmp {
    position_reading position{};  // source drone_xmp, altitude from drone_absolute
    photo_attitude attitude{};
};

// Any text is safe to give; it is gone over once, and what does not read
// as those tags gives nothing (a position tag that is there but does not
// read is the unreadable fault).
drone_xmp read_drone_xmp(std::string_view packet);

}  // namespace rnxmark
