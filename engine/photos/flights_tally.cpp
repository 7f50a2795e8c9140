/*
 * Gathers the photo indexes of each flight in a set, so a photo shared by two flights counts once;
 * the subtraction needs every report to be of the same folder.
 */
#include "photos/flights_tally.h"

namespace rnxmark {

void flights_tally::add(const marks_report& report) {
    if (!report.photos) return;
    for (const std::size_t p : report.photos->photos_of_flight()) in_flights_.insert(p);
}

std::optional<std::string> flights_tally::outside_line(const photo_folder& folder) const {
    const std::size_t outside = folder.photos.size() - in_flights_.size();
    if (outside == 0) return std::nullopt;
    return "photos outside every flight: " + std::to_string(outside);
}

}  // namespace rnxmark
