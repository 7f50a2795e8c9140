/*
 * Builds one list of shot times for the card from both flights' marks, then writes the card and
 * the two flight files.
 */
#include "two_flights.h"

#include <vector>

#include "exif_photo.h"
#include "flight_file.h"
#include "temp_folder.h"

namespace rnxmark::testing {

two_flights_one_card write_two_flights_one_card(const std::filesystem::path& folder, int morning_marks,
                                                int afternoon_marks) {
    const std::vector<double> morning = steady_marks(morning_marks, 2.0);
    const std::vector<double> afternoon = steady_marks(afternoon_marks, 3.0);
    std::vector<double> shots = morning;
    // Afternoon times count from 14:00 but the card's from 10:00, hence the 4 hours: a mark at 6 s
    // becomes a shot at 14406 s.
    for (const double t : afternoon) shots.push_back(t + 4 * 3600);
    shots.push_back(9 * 3600);  // the test shot on the ground
    const two_flights_one_card day{folder / "a.obs", folder / "b.obs", folder / "card"};
    write_card(day.card, shots);
    write_file(day.morning, flight_file(morning));
    write_file(day.afternoon, flight_file(afternoon, 14));
    return day;
}

}  // namespace rnxmark::testing
