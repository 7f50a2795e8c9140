#include "photos/photo_position.h"

#include <cmath>

namespace rnxmark {

position_fault position_fault_of(double latitude, double longitude) {
    if (!std::isfinite(latitude) || !std::isfinite(longitude)) return position_fault::out_of_range;
    // Cameras without a fix fill the tags with zeros; the Gulf of Guinea
    // is no place a flight's photos are taken.
    if (latitude == 0 && longitude == 0) return position_fault::zero_filled;
    if (std::abs(latitude) > 90 || std::abs(longitude) > 180) return position_fault::out_of_range;
    return position_fault::none;
}

position_reading judged(const photo_position& position) {
    const position_fault fault = position_fault_of(position.latitude, position.longitude);
    if (fault != position_fault::none) return {std::nullopt, fault};
    return {position, position_fault::none};
}

photo_place place_of(const position_reading& exif_gps, const position_reading& drone_xmp,
                     const photo_attitude& attitude) {
    photo_place place;
    place.attitude = attitude;
    // Where both give a position, the XMP's: drones write it as decimal
    // degrees to a centimetre or better, while some drones' firmware has
    // written the EXIF rationals truncated. Where one source has a fault
    // (a drone that left its EXIF GPS tags empty or zeroed), the other's
    // position still stands: each source is judged on its own.
    if (drone_xmp.position) {
        place.position = drone_xmp.position;
    } else if (exif_gps.position) {
        place.position = exif_gps.position;
    } else {
        place.fault = exif_gps.fault != position_fault::none ? exif_gps.fault : drone_xmp.fault;
    }
    // The fix's time is only in the EXIF: it stays with the XMP's position
    // too, being the same shot's.
    if (place.position && place.position->source == position_source::drone_xmp && exif_gps.position) {
        place.position->gps_time_of_day = exif_gps.position->gps_time_of_day;
        place.position->gps_time = exif_gps.position->gps_time;
    }
    return place;
}

}  // namespace rnxmark
