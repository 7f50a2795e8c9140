// The EXIF GPS IFD's position tags as the reader finds them, and the
// position they give: GPSLatitudeRef/GPSLatitude, GPSLongitudeRef/
// GPSLongitude (degrees, minutes, seconds as three rationals),
// GPSAltitudeRef/GPSAltitude, GPSTimeStamp and GPSDateStamp.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "photos/photo_position.h"
#include "rinex/epoch_time.h"

namespace rnxmark {

struct exif_rational {
    std::int64_t numerator = 0;
    std::int64_t denominator = 1;
};

using exif_rationals = std::array<exif_rational, 3>;

// One tag of the IFD: whether it is there, and its value when it reads as
// the tag's type and count say.
template <typename Value>
struct exif_gps_tag {
    bool present = false;
    std::optional<Value> value{};
};

struct exif_gps_tags {
    exif_gps_tag<std::string_view> latitude_ref, longitude_ref;
    exif_gps_tag<exif_rationals> latitude, longitude;
    exif_gps_tag<std::uint32_t> altitude_ref;
    exif_gps_tag<exif_rational> altitude;
    exif_gps_tag<exif_rationals> time_stamp;
    std::optional<epoch_time> date{};  // GPSDateStamp's day, at midnight, when it reads
};

// The position the tags give, or why none: no latitude and no longitude
// tag is no position and no fault. An altitude or a time that does not
// read is left out of a position that does.
position_reading position_of(const exif_gps_tags& tags);

}  // namespace rnxmark
