#include "photos/exif_gps.h"

#include <cmath>

namespace rnxmark {
namespace {

// A rational's value; none for x/0 with x not 0. Cameras without a fix
// write 0/0, which is read as the 0 it stands for.
std::optional<double> value_of(const exif_rational& r) {
    if (r.denominator == 0) return r.numerator == 0 ? std::optional<double>(0.0) : std::nullopt;
    return static_cast<double>(r.numerator) / static_cast<double>(r.denominator);
}

struct degrees {
    std::optional<double> value;  // none: does not read
    bool in_range = true;         // minutes and seconds below 60, nothing negative
};

degrees degrees_of(const exif_rationals& dms) {
    const std::optional<double> d = value_of(dms[0]), m = value_of(dms[1]), s = value_of(dms[2]);
    if (!d || !m || !s) return {};
    return {*d + *m / 60 + *s / 3600, *d >= 0 && *m >= 0 && *m < 60 && *s >= 0 && *s < 60};
}

// "N"/"S", "E"/"W": the sign, or none for any other letter or text.
std::optional<int> sign_of(const exif_gps_tag<std::string_view>& ref, char positive, char negative) {
    if (!ref.value || ref.value->size() != 1) return std::nullopt;
    if ((*ref.value)[0] == positive) return 1;
    if ((*ref.value)[0] == negative) return -1;
    return std::nullopt;
}

std::optional<std::chrono::microseconds> time_of_day_of(const exif_rationals& hms) {
    const std::optional<double> h = value_of(hms[0]), m = value_of(hms[1]), s = value_of(hms[2]);
    if (!h || !m || !s || *h < 0 || *h >= 24 || *m < 0 || *m >= 60 || *s < 0 || *s >= 61) return std::nullopt;
    const double us = std::round(((*h * 60 + *m) * 60 + *s) * 1e6);
    return std::chrono::microseconds{static_cast<std::int64_t>(us)};
}

}  // namespace

position_reading position_of(const exif_gps_tags& tags) {
    if (!tags.latitude.present && !tags.longitude.present) return {};
    if (!tags.latitude.value || !tags.longitude.value) return {std::nullopt, position_fault::unreadable};
    const degrees lat = degrees_of(*tags.latitude.value), lon = degrees_of(*tags.longitude.value);
    if (!lat.value || !lon.value) return {std::nullopt, position_fault::unreadable};
    // Zeros before the letters: a camera without a fix leaves the letters
    // blank as often as not.
    if (*lat.value == 0 && *lon.value == 0) return {std::nullopt, position_fault::zero_filled};
    const std::optional<int> lat_sign = sign_of(tags.latitude_ref, 'N', 'S');
    const std::optional<int> lon_sign = sign_of(tags.longitude_ref, 'E', 'W');
    if (!lat_sign || !lon_sign) return {std::nullopt, position_fault::bad_reference};
    if (!lat.in_range || !lon.in_range) return {std::nullopt, position_fault::out_of_range};

    photo_position p;
    p.latitude = *lat_sign * *lat.value;
    p.longitude = *lon_sign * *lon.value;
    p.source = position_source::exif_gps;
    // No reference tag is 0, above sea level; one that is neither 0 nor 1
    // leaves the altitude out, its side unknown.
    const std::uint32_t alt_ref = tags.altitude_ref.present ? tags.altitude_ref.value.value_or(2) : 0;
    if (tags.altitude.value && alt_ref <= 1) {
        const std::optional<double> metres = value_of(*tags.altitude.value);
        if (metres && *metres >= 0) p.altitude = alt_ref == 1 ? -*metres : *metres;
    }
    p.altitude_from = altitude_reference::sea_level;
    if (tags.time_stamp.value) p.gps_time_of_day = time_of_day_of(*tags.time_stamp.value);
    if (p.gps_time_of_day && tags.date) p.gps_time = *tags.date + *p.gps_time_of_day;
    return judged(p);
}

}  // namespace rnxmark
